/*
 * Holds the map's extra media slots; its reset empties every slot and the battle effect table.
 */
#include "world/scene/extra_media.h"

#include "core/reset/module_resets.h"
#include "world/battle/battle_effects.h"

EXTRA_MEDIA_SLOT extra_media_slots[EXTRA_MEDIA_SLOTS] = {};

void extra_media_reset() {
  // Both handles are -1; step, place, time, playing and loop are 0; the slot is free.
  constexpr EXTRA_MEDIA_SLOT kEmpty{{-1, -1}, 0, 0, 0, 0, 0, 0, 1};
  for (EXTRA_MEDIA_SLOT& s : extra_media_slots) s = kEmpty;
  battle_effects_clear();
}

MODULE_RESET("extra media", extra_media_reset);
