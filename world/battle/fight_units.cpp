/*
 * Owns the battle's unit and onlooker arrays and the in-battle flag, and answers the battle's
 * questions about them: the slot of an in-use unit by id, a pose's animation group, the command
 * countdown of a timing class and the rank clamped to bag pages. The module reset empties every
 * unit and onlooker record and clears the flag.
 */
#include "world/battle/fight_units.h"

#include "core/reset/module_resets.h"

FIGHT_UNIT fight_units[FIGHT_UNITS];
SPECTATOR_SLOT spectator_slots[SPECTATOR_SLOTS];
int32_t in_battle_flag = 0;

const FIGHT_PLACE FIGHT_HOME_PLACES[FIGHT_UNITS] = {
    {1080, 680}, {980, 680},  {1030, 750}, {930, 750}, {1130, 610}, {1030, 610}, {980, 820},
    {880, 820},  {1180, 540}, {1080, 540}, {540, 680}, {640, 680},  {490, 750},  {590, 750},
    {590, 610},  {690, 610},  {440, 820},  {540, 820}, {640, 540},  {740, 540},
};

int32_t fight_pose_group(uint32_t pose) {
  switch (pose) {
    case FIGHT_POSE_STAND: return 0;
    case FIGHT_POSE_ATTACK1: return 1;
    case FIGHT_POSE_ATTACK2: return 2;
    case FIGHT_POSE_ATTACK3: return 3;
    case FIGHT_POSE_CAST: return 4;
    case FIGHT_POSE_USE: return 5;
    case FIGHT_POSE_DOWN: return 6;
    default: return -1;
  }
}

uint32_t battle_countdown_limit(uint32_t timing_class) {
  // Class 7 gives 3000 + 80 x 7 = 3560 ms; class 25 is clamped to 19 and gives 4520 ms.
  const uint32_t c = timing_class < FIGHT_TIMING_CLASSES ? timing_class : FIGHT_TIMING_CLASSES - 1;
  return 3000 + 80 * c;
}

uint8_t fight_unit_rank_pages(const FIGHT_UNIT& u) { return u.rank > 3 ? 3 : u.rank; }

int32_t battle_find_unit(uint32_t id) {
  for (int32_t i = 0; i < FIGHT_UNITS; ++i) {
    // A cleared slot has id 0, so without the in_use test a lookup of id 0 would find a free slot.
    if (fight_units[i].in_use && fight_units[i].id == id) return i;
  }
  return -1;
}

bool battle_slot_in_use(int32_t slot) { return slot >= 0 && slot < FIGHT_UNITS && fight_units[slot].in_use != 0; }

void battle_clear_spectators() {
  for (SPECTATOR_SLOT& s : spectator_slots) s = SPECTATOR_SLOT{};
}

void fight_units_clear() {
  for (FIGHT_UNIT& u : fight_units) u = FIGHT_UNIT{};
  // Emptying the units also empties the onlookers, so no onlooker outlives the unit records.
  battle_clear_spectators();
}

MODULE_RESET("fight units", [] {
  fight_units_clear();
  in_battle_flag = 0;
});
