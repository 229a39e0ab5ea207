// The character and pet windows' art and text: pictures are frames of "system\mapmenu.mda"
// (a frame's own place and size are the window's rectangle), buttons commands of
// "system\mapbutton.mda" (flags 2), texts after the style code "~Z1".
#pragma once
#include <cstdint>

#include "base/windows/window_contract.h"

// The input events and the key these windows answer.
constexpr uint8_t EVENT_HOVER = 0, EVENT_LEFT_PRESS = 241, EVENT_LEFT_HELD = 242, EVENT_LEFT_RELEASE = 245,
                  EVENT_RIGHT_RELEASE = 248;
constexpr uint8_t KEY_ESCAPE = 155;

// The frame's rectangle, or the fallback when the art has no such frame.
WINDOW_RECT char_window_rect(int32_t frame, const WINDOW_RECT& fallback);
// The frame drawn with its top-left corner at (x, y).
void char_window_picture(int32_t frame, int32_t x, int32_t y);
// "MainCommand<n>" of the file at (x, y) with the flags; nothing when the file lacks it.
void char_window_command(const char* file, int32_t n, int32_t x, int32_t y, uint32_t flags);
// "MainCommand<n>" of "system\mapbutton.mda" with flags 2.
void char_window_button(int32_t n, int32_t x, int32_t y);
// The text at (x, y) after "~Z1" in the current colour; nothing for null or empty.
void char_window_text(int32_t x, int32_t y, const char* text);
// The window's rectangle while its draw callback runs; false: nothing to draw.
bool char_window_current_rect(WINDOW_RECT* out);
