// The chat-window-hidden flag of the game screen: 1 while the separate chat window is hidden and
// the chat panel inside the game screen shows the chat instead.
#pragma once
#include <cstdint>

extern uint8_t chat_window_hidden;
