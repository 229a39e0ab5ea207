// The nickname entry window for the character whose id the character select screen kept: the
// prompt, one field of 14 characters and the nickname request 0x30063. The window stays until
// Cancel or until the server's answer closes it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/windows/window_kinds.h"

constexpr uint32_t MSG_NICKNAME_SET = 0x30063;
constexpr size_t NICKNAME_PROMPT_SIZE = 128;
constexpr const char* NICKNAME_ASK = "Please enter a nickname!";

// The text at the top of the window.
extern char NICKNAME_PROMPT[NICKNAME_PROMPT_SIZE];

// Opens the window, or closes it when it is open.
void nickname_window_toggle();
// True while the window is open.
bool nickname_window_is_open();
void nickname_window_draw();
void nickname_window_input();
// Every close: the field leaves the edit list.
void nickname_window_closed(WindowCloseBy by);
