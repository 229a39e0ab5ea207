// The player's restore values.
#include "base/state/player_state.h"
#include "world/handlers/own_char_flags.h"
#include "world/handlers/world_handlers.h"
#include "world/scene/scene_chars.h"

namespace {

// Stores the value in the restore slot (0 for HP, 1 for MP) and flags the own scene character as
// restored.
void restore(int which, int32_t value) {
  player_state.restore[which] = value;
  own_char_flags_set(SCENE_FLAG_RESTORED);
}

}  // namespace

void restore_on_player_hp(uint32_t, int32_t value, net_msg::Payload) { restore(0, value); }

void restore_on_player_mp(uint32_t, int32_t value, net_msg::Payload) { restore(1, value); }
