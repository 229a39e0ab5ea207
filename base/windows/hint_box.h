// The hint box that window input callbacks draw beside the mouse.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t HINT_TEXT_MAX = 128;

// The box's place and size, the caller's: hint_box_draw moves and sizes it each call, so callers
// pass a fresh one each frame.
struct HINT_RECT {
  int32_t x, y, w, h;
};

// Draws the emote-coded text (nothing for null, empty or more than 128 bytes) in a framed box
// standing on the mouse: with follow_mouse the mouse x is added to rect->x; rect->y becomes the
// mouse y minus the height. With an icon (icon_object >= 0) "MainCommand<icon_frame>" of that
// media object is drawn in the top-left corner and the text starts below it.
void hint_box_draw(const char* text, HINT_RECT* rect, uint8_t follow_mouse, int32_t icon_object, int32_t icon_frame);
