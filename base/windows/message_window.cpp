// Pop-up message windows: 100 slots, the cascade, and the input callback.
#include <cstring>
#include <string_view>

#include "base/game/frame_input.h"
#include "base/windows/message_box.h"
#include "base/windows/window_manager.h"
#include "core/reset/module_resets.h"
#include "engine/input/input.h"
#include "plat/cp936.h"

MESSAGE_SLOT message_slots[MESSAGE_SLOTS] = {};
int32_t message_cascade_x = 0;
int32_t message_cascade_y = 0;

void message_slots_clear() { std::memset(message_slots, 0, sizeof message_slots); }

void message_window_open(const char* text) {
  if (!text) return;
  bool any = false;
  // The cascade restarts at the centre only when no pop-up is open.
  for (const MESSAGE_SLOT& s : message_slots) any |= s.in_use != 0;
  if (!any) message_cascade_x = message_cascade_y = 0;

  const int32_t width = message_box_width(text);
  // Centred on x = 400 plus the cascade; e.g. width 92 at cascade 24 gives x = 24 - 46 + 400 =
  // 378.
  const int32_t x = message_cascade_x - width / 2 + 400;
  const int32_t y = message_cascade_y + MESSAGE_BOX_Y;
  message_cascade_x += 12;
  message_cascade_y += 12;
  // y passes 300 first: in an unbroken run the 26th pop-up uses offset 300, the step to 312 resets
  // both, and the 27th starts at 0.
  if (message_cascade_x > 400 || message_cascade_y > 300) message_cascade_x = message_cascade_y = 0;

  int index = -1;
  for (int i = 0; i < MESSAGE_SLOTS; ++i) {
    if (!message_slots[i].in_use) {
      index = i;
      break;
    }
  }
  // With all 100 slots taken, the text falls back to a blocking modal box.
  if (index < 0) {
    show_message_box(text, 1);
    return;
  }
  MESSAGE_SLOT& s = message_slots[index];
  s.x = x;
  s.y = y;
  s.width = width;
  s.height = MESSAGE_BOX_HEIGHT;
  // Longer texts are cut on a character boundary.
  const std::string_view t(text);
  const size_t n = plat::cp936::fitLength(t, MESSAGE_TEXT_SIZE - 1);
  std::memcpy(s.text, t.data(), n);
  s.text[n] = '\0';
  const int32_t id = window_add(x, y, x + width, y + MESSAGE_BOX_HEIGHT, message_window_draw, message_window_input, 0,
                                1);
  s.window_id = static_cast<uint32_t>(id);
  // The slot index becomes the window's stored value, so both callbacks find the slot from
  // window_current_id.
  window_set_rect(id, nullptr, static_cast<uint32_t>(index), 1);
  s.in_use = 1;
  s.open_time = frame_input.frame_time;
}

void message_window_input() {
  const int32_t id = window_current_id;
  int32_t rect[4];
  uint32_t slot = 0;
  if (window_get_rect(id, rect, &slot, 1) != 0 || slot >= MESSAGE_SLOTS) return;
  MESSAGE_SLOT& s = message_slots[slot];
  // A slot now held by another window is left alone.
  if (static_cast<int32_t>(s.window_id) != id) return;
  if (frame_input.event_code == 248) {
    input_clear_key();
    s.in_use = 0;
    window_request_close(id);
  } else if (frame_input.event_code == 242) {
    // The drag keeps the grab point's offset from the window's top-left corner.
    window_drag_start(id, 1, frame_input.raw_mouse_x - rect[0], frame_input.raw_mouse_y - rect[1]);
  }
  // Cleared in every case, so later handlers this frame see no event.
  frame_input.event_code = 0;
}

MODULE_RESET("message windows", [] {
  message_slots_clear();
  message_cascade_x = message_cascade_y = 0;
});
