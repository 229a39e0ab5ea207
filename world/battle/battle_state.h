// What the client core's battle handlers keep for the battle beside its units: the per-kind
// data of the pending action, the onlooker flag, the skill-usage gain and the map position kept
// across the battle.
#pragma once
#include <cstdint>

#include "world/battle/battle_records.h"

// The battle's lists hold one entry per fight unit.
constexpr int32_t BATTLE_LIST_SIZE = 20;

// One strike of kinds 0 and 1.
struct BATTLE_HIT {
  int32_t damage;
  int32_t shown;    // shown above the actor afterwards
  int32_t counter;  // counter-attack damage, 0 none
};
// One target of the area skills (kinds 100 and 101).
struct BATTLE_AREA_TARGET {
  uint32_t id;
  int32_t damage;
  int32_t drain;
};

// What the 0xc0006 parser keeps of the pending action for its player, emptied before each
// message so that no action reads an earlier one's values.
struct BATTLE_ACTION_DATA {
  // Kinds 0 and 1: the hits and the guarding unit (0 none). Four values (t = 1) make one hit;
  // kind 0 plays only the first (none: damage 0).
  int32_t hit_count;
  BATTLE_HIT hits[BATTLE_LIST_SIZE];
  uint32_t guard_id;
  // Kinds 2 and 3: words 1 and 2 of the one 12-byte record, else 0.
  int32_t damage, drain;
  // Kinds 6 and 8: the new pet's unit.
  BATTLE_UNIT_RECORD new_unit;
  // Kinds 100 and 101: the targets of the 12-byte records.
  int32_t target_count;
  BATTLE_AREA_TARGET targets[BATTLE_LIST_SIZE];
  // Kind 102: the unit ids of the targets.
  int32_t id_count;
  uint32_t target_ids[BATTLE_LIST_SIZE];
};
extern BATTLE_ACTION_DATA battle_action_data;

struct BATTLE_CORE_STATE {
  uint8_t spectating;              // the player watches (or fights in) a battle others join
  int32_t skill_usage_gain;        // shown as a notice line at the battle's end
  int32_t kept_map_x, kept_map_y;  // the player's map position when the battle started
};
extern BATTLE_CORE_STATE battle_core_state;
