// The character-state messages: the own character's kind-0 timed state (30 minutes) and the
// kept value of any character on the map.
#include "base/game/frame_input.h"
#include "base/items/timed_state.h"
#include "items/handlers/items_handlers.h"
#include "plat/platform.h"
#include "world/scene/scene_chars.h"

namespace {
constexpr uint32_t TIMED_STATE_KIND = 0;
constexpr uint32_t TIMED_STATE_MS = 1800000;
}  // namespace

// The own character is recognised by its scene index; an absent one (any negative index) never
// matches, so a foreign id cannot start the own state while the player is off the map.
void timed_state_on_start(uint32_t, int32_t id, net_msg::Payload) {
  const int32_t index = scene_find_char(static_cast<uint32_t>(id));
  const int32_t own = frame_input.own_scene_index;
  if (index < 0 || own < 0 || index != own) return;
  own_timed_state_flag = 1;
  const int32_t at = timed_state_find(TIMED_STATE_KIND);
  if (at >= 0) {
    timed_states.data[at].start = frame_input.frame_time;
  } else {
    timed_states.append({TIMED_STATE_KIND, frame_input.frame_time, TIMED_STATE_MS});
  }
  plat::get().debugOut("timed on");
}

void timed_state_on_end(uint32_t, int32_t id, net_msg::Payload) {
  if (static_cast<uint32_t>(id) != frame_input.own_char_id) return;
  own_timed_state_flag = 0;
  timed_state_remove(TIMED_STATE_KIND);
  plat::get().debugOut("timed off");
}

void scene_on_char_value(uint32_t, int32_t id, net_msg::Payload payload) {
  const uint32_t value = payload.u32(0);
  const int32_t index = scene_find_char(static_cast<uint32_t>(id));
  if (index >= 0) scene_chars.data[index].icon = static_cast<int32_t>(value);
}
