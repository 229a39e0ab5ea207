/*
 * Checks the player's slot, and the own pet's slot from battle_own_pet_slot, against range and
 * fight_units' in_use flag.
 */
#include "world/battle/battle_sides.h"

#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

int32_t battle_player_unit() {
  const int32_t s = battle_turn.player_slot;
  return s >= 0 && s < FIGHT_UNITS && fight_units[s].in_use ? s : -1;
}

int32_t battle_pet_unit() {
  const int32_t s = battle_own_pet_slot();
  return s >= 0 && fight_units[s].in_use ? s : -1;
}
