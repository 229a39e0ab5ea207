// The dragged window follows the pointer until the left button is released or the pointer moves
// with no button down; meanwhile nothing else sees the frame's mouse.
#include "base/game/frame_input.h"
#include "base/windows/window_manager.h"
#include "engine/input/input.h"

namespace {
constexpr uint8_t kMovedNoButton = 241;
constexpr uint8_t kLeftReleased = 245;
}  // namespace

void window_drag_update() {
  if (window_drag.id < 0) return;
  int32_t r[4];
  uint32_t state = 0;
  if (window_get_rect(window_drag.id, r, &state, window_drag.topmost) != 0) return;
  const int32_t w = r[2] - r[0], h = r[3] - r[1];
  const int32_t x0 = frame_input.raw_mouse_x - window_drag.offset_x;
  const int32_t y0 = frame_input.raw_mouse_y - window_drag.offset_y;
  const int32_t moved[4] = {x0, y0, x0 + w, y0 + h};
  window_set_rect(window_drag.id, moved, state, window_drag.topmost);
  const uint8_t event = frame_input.event_code;
  if (event == kMovedNoButton || event == kLeftReleased) {
    window_drag.id = -1;
    return;
  }
  input_clear_key();
  frame_input.event_code = 0;
}
