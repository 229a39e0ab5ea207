/*
 * Implements the shared window steps over the manager and the kind slots: toggles and closes keep
 * window_slots in step with the manager's lists, then run the kind's closed function, while the
 * input helpers work on window_current_id.
 */
#include "base/windows/window_contract.h"

#include "base/game/frame_input.h"
#include "engine/input/input.h"

uint8_t window_list_of(int32_t id) {
  int32_t rect[4];
  uint32_t state = 0;
  // An id found in the plain list gives 0; anything else, a topmost window or no window at all,
  // gives 1.
  return window_get_rect(id, rect, &state, 0) == 0 ? 0 : 1;
}

bool window_toggle(WindowKind kind, const WINDOW_RECT& rect, WindowCallback draw, WindowCallback input, uint32_t user,
                   uint8_t topmost) {
  int32_t& slot = window_slots[kind];
  if (slot >= 0) {
    window_remove(slot, topmost);
    slot = -1;
    window_kind_closed(kind, WindowCloseBy::Toggle);
    return false;
  }
  slot = window_add(rect.x0, rect.y0, rect.x1, rect.y1, draw, input, user, topmost);
  return true;
}

bool window_own_stall_open() { return window_slots[WindowKind::OwnStall] >= 0; }

bool window_input_begin(WINDOW_RECT* rect_out, uint8_t topmost) {
  // A dragged window gets no input, since window_drag_update moves it and uses up the frame's
  // mouse.
  if (window_current_id < 0 || window_current_id == window_drag.id) return false;
  int32_t r[4];
  uint32_t state = 0;
  if (window_get_rect(window_current_id, r, &state, topmost) != 0) return false;
  *rect_out = WINDOW_RECT{r[0], r[1], r[2], r[3]};
  return true;
}

int32_t window_hit(const WINDOW_HIT_TABLE& table, int32_t x, int32_t y) {
  const int32_t edge = table.inclusive ? 1 : 0;
  for (const WINDOW_HIT_RECT& r : table.rects) {
    // With inclusive set, the right and bottom edges count: a control spanning 0 to 10 then takes
    // x = 10, otherwise only up to 9.
    if (x >= r.x0 && y >= r.y0 && x < r.x1 + edge && y < r.y1 + edge) return r.id;
  }
  return -1;
}

void window_start_drag(const WINDOW_RECT& rect, uint8_t topmost) {
  window_drag_start(window_current_id, topmost, frame_input.raw_mouse_x - rect.x0, frame_input.raw_mouse_y - rect.y0);
}

void window_close_self(WindowKind kind) {
  window_request_close(window_current_id);
  // Only a request is made here, and the manager removes the window at the end of the run, but the
  // slot is freed at once.
  window_slots[kind] = -1;
  window_kind_closed(kind, WindowCloseBy::Own);
}

void window_close_kind(WindowKind kind, WindowCloseBy by) {
  int32_t& slot = window_slots[kind];
  if (slot < 0) return;
  window_remove(slot, window_list_of(slot));
  slot = -1;
  window_kind_closed(kind, by);
}

void window_input_end() {
  input_clear_key();
  frame_input.event_code = 0;
}
