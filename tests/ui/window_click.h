// A click in an open window of the game screen, as the tests of the windows make it: a press that
// raises the window (the window list uses that event up), then the event with a key (its scan-code
// byte, the key-code byte beside it as the keyboard gives it), each one frame of the normal list.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "base/game/frame_input.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "tests/ui/game_screen_fixture.h"

namespace ui_test {

inline void windowEventAt(WindowKind kind, int32_t x, int32_t y, uint8_t event, uint8_t scan = 0) {
  int32_t r[4];
  uint32_t state = 0;
  ASSERT_EQ(window_get_rect(window_slots[kind], r, &state, 0), 0) << "the window is not open";
  for (const uint8_t e : {uint8_t{244}, event}) {
    frame_input.raw_mouse_x = frame_input.mouse_x = r[0] + x;
    frame_input.raw_mouse_y = frame_input.mouse_y = r[1] + y;
    frame_input.event_code = e;
    frame_input.scan_code = e == event ? scan : 0;
    frame_input.key_code = keyCodeOf(frame_input.scan_code);
    window_lists_run(0);
  }
}

}  // namespace ui_test
