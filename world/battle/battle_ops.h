// The operations on the fight units that the battle messages, the action players and the battle
// entry call: create, free, reset, find the first live unit, take values and statuses, queue an
// action, and reset the battle state record.
#pragma once
#include <cstdint>

#include "world/battle/battle_records.h"

// Fills the free slot from the record's sixteen values and loads its look; a used slot or a look
// that cannot be loaded shows a box and changes nothing.
void battle_create_unit(const BATTLE_UNIT_RECORD& record, int32_t slot);
// Clears the slot and releases its look unless another unit wears it; slots outside 0..19 are
// ignored.
void battle_free_unit(int32_t slot);
// Every slot free; asks for the skill and quest lists until they have arrived.
void battle_reset_units();
// Stores the action as the one the battle plays next.
void battle_queue_action(const BATTLE_ACTION& action);
// Takes the record's values as the unit's server copy and shown values.
void battle_update_unit_stats(const BATTLE_UNIT_STATS& record);
// Applies a status change to a unit and floats its value.
void battle_apply_unit_status(const BATTLE_UNIT_STATUS& record);
// The shown values back from the server copy after an action, down poses by type.
void battle_reset_unit_after_action(int32_t slot);
// Side 0: slots 0-9, any other: 10-19; the id of the first in-use unit that is neither down nor
// untargetable, 0 when none.
uint32_t battle_first_live_unit_id(int32_t side);
// The state record at battle entry: the player's and pet's slots, countdowns, the pending and
// playing action, camera, float texts, danger and praise.
void battle_reset_state();
