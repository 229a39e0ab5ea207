// Where the chat-log window and the message panel stand: the channel view and the private-message
// history draw inside them.
#pragma once
#include <cstdint>

struct PANEL_ORIGIN {
  int32_t x, y;
};

extern PANEL_ORIGIN chat_log_window_origin;
extern PANEL_ORIGIN message_panel_origin;
