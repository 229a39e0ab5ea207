// An effect slot's look keeps its table entry but stops playing: its frames are dropped, and
// the entry's release later frees the rest.
#include "graphics/mda/mda_drop_frames.h"
#include "world/scene/scene_effects.h"
#include "world/scene/scene_helpers.h"

void scene_clear_slot_mda_frames(int32_t slot) {
  if (slot < 0 || slot >= SCENE_EFFECT_SLOTS) return;
  if (scene_effects[slot].handle < 0) return;
  mda_drop_frames(scene_effects[slot].handle);
}
