// The game screen's pending link request: a clicked chat line's sender and attachment word,
// which the notices step turns into a details request on the chat link.
#pragma once
#include <cstdint>

struct LINK_REQUEST_STATE {
  uint32_t value;  // the line's sender
  uint32_t flag;   // the line's attachment word; 0: nothing to ask
};
extern LINK_REQUEST_STATE link_request_state;
