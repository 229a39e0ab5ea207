// The gear window's opener and its result.
#include "base/game/frame_input.h"
#include "base/windows/message_box.h"
#include "items/handlers/items_handlers.h"
#include "items/windows/gear_window.h"

// value: kind << 28, first number << 24, second number in bits 0-23. The toggle runs between
// the clearing and the storing, so an open window closes and keeps nothing.
void gear_on_open(uint32_t, int32_t value, net_msg::Payload) {
  const uint32_t v = static_cast<uint32_t>(value);
  const uint8_t kind = static_cast<uint8_t>(v >> 28);
  gear = GEAR_STATE{};
  gear_close_window();
  gear.kind = kind >= 1 && kind <= 4 ? kind : 0;
  gear.first = static_cast<uint8_t>((v >> 24) & 0x0Fu);
  gear.second = v & 0xFFFFFFu;
}

// Exactly 24 bytes: six codes, then six values.
void gear_on_result(uint32_t, int32_t, net_msg::Payload payload) {
  if (payload.size() != GEAR_RESULT_SIZE) {
    show_system_message("data error", 0);
    return;
  }
  for (int32_t i = 0; i < GEAR_RESULTS; ++i) {
    gear.code[i] = payload.u16(2 * static_cast<size_t>(i));
    gear.value[i] = payload.u16(2 * GEAR_RESULTS + 2 * static_cast<size_t>(i));
  }
  gear.result_time = frame_input.frame_time;
  gear_set_state(GEAR_ROLLING);
}
