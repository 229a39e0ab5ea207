/*
 * Defines the pending chat-link message and clears its value and flags on every module reset.
 */
#include "base/chat/chat_link_queue.h"

#include "core/reset/module_resets.h"

CHAT_LINK_QUEUE chat_link_queue;

void chat_link_queue_reset() { chat_link_queue = CHAT_LINK_QUEUE{}; }

MODULE_RESET("chat link queue", chat_link_queue_reset);
