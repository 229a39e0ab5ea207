#include "world/battle/battle_actions.h"

#include "client/common/seam_calls.h"
#include "client/requests/requests.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

void battle_play_action(BITMAP16* /*target*/) {
  BATTLE_TURN& t = battle_turn;
  if (!t.action_pending) return;
  t.action_pending = 0;
  const int32_t actor = battle_find_unit(t.action_actor);
  if (actor < 0) return;
  battle_reset_unit_after_action(actor);
  const int32_t target = battle_find_unit(t.action_target);
  if (target >= 0) battle_reset_unit_after_action(target);
  req_battle_action_done();
}

void battle_act_change_pet(int32_t immediate) { seam_call("battle_act_change_pet", immediate); }
