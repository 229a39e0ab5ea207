/*
 * Defines the game screen's chat-window-hidden flag; the module reset returns it to 0.
 */
#include "social/windows/chat/chat_window_hidden.h"

#include "core/reset/module_resets.h"

uint8_t chat_window_hidden = 0;

MODULE_RESET("chat window hidden", [] { chat_window_hidden = 0; });
