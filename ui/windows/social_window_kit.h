// What the chat and friend windows share: their background frames of "system\mapmenu.mda",
// buttons with a hover and a pressed look, the fields drawn inside a window, and the common
// steps of their input (looks, drag outside the buttons, close by right click or Escape).
#pragma once
#include <cstdint>
#include <span>

#include "base/windows/window_contract.h"
#include "engine/edit/edit_box.h"

struct SOCIAL_BUTTON {
  WINDOW_HIT_RECT rect;
  int32_t hover, pressed;  // MainCommand numbers; -1 none
  const char* file;        // null: "system\\mapbutton.mda"
  int32_t look_x, look_y;  // where the looks go; -1: the rectangle's corner
  uint32_t flags;          // draw flags of the pressed look (2 when 0)
};

// The window's rectangle over its background frame (a fallback when the art lacks it).
WINDOW_RECT social_window_rect(int32_t frame);
// The box at a rectangle relative to the window's corner, drawn.
void social_window_draw_box(CEditBox* box, const CTL_RECT& relative, const WINDOW_RECT& w);
// The input steps before the action: the hovered button's look (pressed on 242 and 244), a drag
// started on 242 outside the buttons. The button under the mouse, or -1.
int32_t social_window_input_begin(const WINDOW_RECT& w, std::span<const SOCIAL_BUTTON> buttons);
// Right click anywhere or Escape.
bool social_window_close_event();
// The sound of a click: button01 for a close, button02 for scrolling, button03 for the others.
void social_window_click_sound(int32_t kind);
enum : int32_t { SOCIAL_SOUND_CLOSE = 1, SOCIAL_SOUND_SCROLL = 2, SOCIAL_SOUND_BUTTON = 3 };
