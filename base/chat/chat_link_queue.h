// A chat-link message waiting to go out: the separate chat window queues it and the notice step
// sends it once no modal box is open (only with its flag word set).
#pragma once
#include <cstdint>

struct CHAT_LINK_QUEUE {
  uint32_t value;  // the message's argument, 0 none
  uint32_t flags;  // sent as the 4-byte payload; a value without flags is dropped
};
extern CHAT_LINK_QUEUE chat_link_queue;

void chat_link_queue_reset();
