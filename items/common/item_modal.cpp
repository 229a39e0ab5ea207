/*
 * End-of-frame helpers for the modal item windows: a check of the own character's scene flags and
 * a reset of this frame's input.
 */
#include "items/common/item_modal.h"

#include <cstdint>

#include "base/game/frame_input.h"
#include "engine/input/input.h"
#include "world/scene/scene_chars.h"

namespace {
constexpr uint32_t OWN_STATE_CLOSES = 0x08;
}  // namespace

bool item_modal_own_state_closes() {
  const int32_t own = frame_input.own_scene_index;
  // An own index outside the scene table gives false.
  return own >= 0 && own < scene_chars.count && (scene_chars.data[own].flags & OWN_STATE_CLOSES) != 0;
}

void item_modal_input_end() {
  frame_input.event_code = 0;
  frame_input.key_code = 0;
  frame_input.scan_code = 0;
  input_clear_key();
  input_clear_keys();
}
