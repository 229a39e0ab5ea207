#include "world/battle/battle_actions.h"

#include "client/common/seam_calls.h"
#include "client/requests/requests.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_taunt.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

namespace {

constexpr int32_t kFirstEnemySlot = 10;

const char* name_of(int32_t slot) { return slot >= 0 ? fight_units[slot].name : ""; }

// Monsters and their kin answer an action with a taunt now and then.
bool taunting_type(uint32_t type) {
  const uint32_t t = type & 0xff;
  return t == 2 || t == 3 || t == 5 || t == 6;
}

}  // namespace

void battle_log_action(int32_t kind, int32_t actor, int32_t target) {
  const char* a = name_of(actor);
  const char* t = name_of(target);
  switch (kind) {
    case 0:
    case 1: battle_log_linef("~C4%s~C0 used Physical Attack upon~C1%s~C0 ", a, t); break;
    case 2:
    case 3:
    case 7:
    case 100:
    case 101:
    case 102: battle_log_linef("~C4%s~C0 used Skill upon~C1%s~C0 ", a, t); break;
    case 4:
      if (actor == target) {
        battle_log_linef("~C4%s~C0 used item", a);
      } else {
        battle_log_linef("~C4%s~C0 used item upon~C1%s~C0 ", a, t);
      }
      break;
    case 5: battle_log_linef("~C4%s~C0 is preparing to escape!!!", a); break;
    default: break;  // pet changes and the capture write their own or none
  }
}

void battle_play_action(BITMAP16* /*target*/) {
  BATTLE_TURN& t = battle_turn;
  if (!t.action_pending) return;
  t.action_pending = 0;
  const int32_t actor = battle_find_unit(t.action_actor);
  if (actor < 0) {
    req_battle_action_done();  // the server waits for the answer all the same
    return;
  }
  const int32_t target = battle_find_unit(t.action_target);
  battle_log_action(static_cast<uint8_t>(t.action_kind), actor, target);
  battle_reset_unit_after_action(actor);
  if (target >= 0) battle_reset_unit_after_action(target);
  req_battle_action_done();
  if (actor >= kFirstEnemySlot && taunting_type(fight_units[actor].type)) battle_say_taunt();
}

void battle_act_change_pet(int32_t immediate) { seam_call("battle_act_change_pet", immediate); }
