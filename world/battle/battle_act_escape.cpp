// Kind 5, the escape, and kinds 6 and 8, the pet change: the unit shakes in place, then leaves or
// gives its slot to the new pet.
#include "world/battle/battle_actions.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_float_texts.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_play.h"
#include "world/battle/battle_state.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

namespace {

constexpr int32_t kShakeFrames = 16;
constexpr int32_t kFailedX = 620, kFailedY = 650;
constexpr uint32_t kFailedMs = 2000;
constexpr uint32_t kCharacterIds = 0x40000000;  // ids from here on are pets and monsters

// Sixteen display frames of x = start + d and start - d in turn, d = i + i / 2; x put back.
BattleTask shake(int32_t slot) {
  FIGHT_UNIT& u = fight_units[slot];
  const int32_t start = u.x;
  const BattleOnExit back([&u, start] { u.x = start; });
  for (int32_t i = 0; i < kShakeFrames; ++i) {
    const int32_t d = i + i / 2;
    u.x = i % 2 == 0 ? start + d : start - d;
    if (co_await battle_play_wait(0)) break;
  }
}

void leave(int32_t slot) {
  fight_units[slot].in_use = 0;
  fight_units[slot].visible = 0;
}

// The slot whose unit the change replaces: a character's pet stands in the slot after it; a pet
// changes itself. -1: none.
int32_t change_slot(const BATTLE_PLAYING& a) {
  const int32_t actor = battle_find_unit(a.actor_id);
  if (actor < 0) return -1;
  const int32_t slot = a.actor_id < kCharacterIds ? actor + 1 : actor;
  return slot < FIGHT_UNITS ? slot : -1;
}

void change_pet(const BATTLE_PLAYING& a, int32_t slot) {
  if (battle_slot_in_use(slot)) battle_free_unit(slot);
  if (a.target_id != 0) {
    battle_create_unit(a.data.new_unit, slot);
    if (battle_slot_in_use(slot)) fight_units[slot].pose = FIGHT_POSE_STAND;
  }
  battle_turn.camera_target_x = battle_default_camera.centre_x;
  battle_turn.camera_target_y = battle_default_camera.centre_y;
  battle_turn.camera_target_view = battle_default_camera.view;
  battle_turn.camera_follow = 1;
}

}  // namespace

BattleTask battle_act_escape(const BATTLE_PLAYING& a) {
  const int32_t actor = battle_find_unit(a.actor_id);
  if (actor < 0) co_return;
  co_await shake(actor);
  fight_units[actor].pose = FIGHT_POSE_STAND;
  if (a.extra != 0) {
    // A character takes its pet along; a pet, or a monster in the last slot, leaves alone.
    leave(actor);
    if (actor % 2 == 0 && actor + 1 < FIGHT_UNITS) leave(actor + 1);
  } else {
    battle_add_float_text(kFailedX, kFailedY, 0, 1, kFailedMs, "R");
  }
  co_await battle_camera_back();
}

BattleTask battle_act_change_pet_of(const BATTLE_PLAYING& a) {
  const int32_t slot = change_slot(a);
  if (slot < 0) co_return;
  if (battle_slot_in_use(slot)) co_await shake(slot);
  change_pet(a, slot);
}

void battle_act_change_pet() {
  const BATTLE_TURN& t = battle_turn;
  const BATTLE_PLAYING a{t.action_kind, t.action_actor, t.action_target, t.action_extra, battle_action_data};
  const int32_t slot = change_slot(a);
  if (slot >= 0) change_pet(a, slot);
}
