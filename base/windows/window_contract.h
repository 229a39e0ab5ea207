// The steps every in-game window's toggle and input callback share, so that each callback reads
// as: begin, hit-test, act on the event, close itself or start a drag, end. Every close here runs
// the kind's closed function (base/windows/window_kinds.h), whichever road took the window.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/windows/window_kinds.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"

// The kind's window rectangle (x1 and y1 exclusive) as its toggle opens it.
struct WINDOW_RECT {
  int32_t x0, y0, x1, y1;
};

// Open kind closes: removed, slot -1, its closed function run (Toggle); false. Closed kind opens:
// added with the rectangle, callbacks, user word and list, its id stored in the slot; true.
bool window_toggle(WindowKind kind, const WINDOW_RECT& rect, WindowCallback draw, WindowCallback input, uint32_t user,
                   uint8_t topmost);
// True while the own stall's window is open: the toggles of the attribute, bag, pet item use,
// give and party windows then do nothing.
bool window_own_stall_open();

// The first steps of an input callback: false (do nothing) outside a callback, while this window
// is dragged, or when its rectangle cannot be read; else its rectangle in rect_out.
bool window_input_begin(WINDOW_RECT* rect_out, uint8_t topmost = 0);

// A control's rectangle relative to the window, and what a hit on it returns.
struct WINDOW_HIT_RECT {
  int32_t x0, y0, x1, y1;
  int32_t id;
};
// A window's controls; the edge rule belongs to the table: right and bottom edges outside unless
// inclusive.
struct WINDOW_HIT_TABLE {
  std::span<const WINDOW_HIT_RECT> rects;
  bool inclusive = false;
};
// The id of the first control holding the point (relative to the window), or -1.
int32_t window_hit(const WINDOW_HIT_TABLE& table, int32_t x, int32_t y);

// Starts dragging the window whose callback runs: the grab offset is the mouse minus the
// rectangle's top-left corner.
void window_start_drag(const WINDOW_RECT& rect, uint8_t topmost = 0);

// The list a window lives in (0 the plain one, 1 the topmost): a slot names an id, whichever
// list holds it.
uint8_t window_list_of(int32_t id);

// Closes the window whose callback runs: close request, the kind's slot -1, its closed function
// run (Own).
void window_close_self(WindowKind kind);
// Closes the kind's open window from anywhere: removed from whichever list holds it (marked while
// a run is on), slot -1, its closed function run with the road. Nothing while it is closed.
void window_close_kind(WindowKind kind, WindowCloseBy by);
// The last step: this frame's event and key go no further.
void window_input_end();
