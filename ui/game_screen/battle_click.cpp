#include "ui/game_screen/battle_click.h"

#include "base/game/frame_input.h"
#include "base/net/net_link.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_sides.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/hud/hud_state.h"

namespace {

constexpr uint32_t kMsgUnitLeaving = 0x130004;
constexpr uint8_t kCodeAttack = 0;
constexpr uint32_t kFlagShown = 0x8000;
constexpr uint32_t kFlagLeaving = 0x80000;
constexpr uint8_t kRemovalLeaving = 2;

// The side's target becomes the unit; a side without a chosen command attacks, unless the click
// was on its own unit.
void target(int32_t who, int32_t actor_slot, int32_t slot) {
  const FIGHT_UNIT& actor = fight_units[actor_slot];
  if (battle_commands.side[who].current.code == BATTLE_CODE_NONE && slot != actor_slot)
    battle_command_store(who, kCodeAttack, actor.id);
  battle_commands.side[who].current.target = fight_units[slot].id;
}

void left_release(int32_t slot) {
  const int32_t player = battle_player_unit();
  if (player < 0) return;
  const int32_t pet = battle_pet_unit();
  if (battle_turn.player_turn == 0) {
    if (pet < 0) return;
    target(BATTLE_WHO_PET, pet, slot);
    battle_turn.player_turn = 1;
    return;
  }
  target(BATTLE_WHO_PLAYER, player, slot);
  FIGHT_UNIT& u = fight_units[slot];
  const uint32_t both = kFlagShown | kFlagLeaving;
  if (u.removal == kRemovalLeaving && (u.flags & both) == both) {
    u.flags &= ~kFlagLeaving;  // told once
    net_send_world(kMsgUnitLeaving, static_cast<int32_t>(u.id), nullptr, 0);
  }
  if (pet >= 0) battle_turn.player_turn = 0;
}

void right_release() {
  if (battle_turn.player_turn == 1) {
    if (battle_pet_unit() >= 0) battle_turn.player_turn = 0;
  } else if (battle_player_unit() >= 0) {
    battle_turn.player_turn = 1;
  }
}

}  // namespace

void battle_click_unit() {
  // The slot under the mouse may have emptied in a nested frame since the HUD read it.
  const int32_t slot = PICK_CHAR_INDEX;
  if (slot < 0 || slot >= FIGHT_UNITS || !fight_units[slot].in_use) return;
  switch (frame_input.event_code) {
    case 245: left_release(slot); break;
    case 248: right_release(); break;
    default: break;
  }
}
