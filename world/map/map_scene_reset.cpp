/*
 * Releases what the scene holds for the current map: effect handles whose table entry is flagged,
 * then speech bubbles, sounds and the walk route.
 */
#include "world/map/map_scene_reset.h"

#include "base/sound/sound_front.h"
#include "graphics/mda/mda.h"
#include "world/scene/chat_bubbles.h"
#include "world/scene/extra_media.h"
#include "world/scene/scene_effects.h"
#include "world/scene/scene_walk_path.h"

void map_release_flagged_effects() {
  for (EXTRA_MEDIA_SLOT& slot : extra_media_slots) {
    for (int32_t& handle : slot.handles) {
      if (handle == -1) continue;
      const int32_t entry = mda_find_by_id(handle);
      // Unflagged entries and ids not found keep their handles.
      if (entry >= 0 && mda_table.entries.data[entry].release_flag != 0) mda_object_release(&handle);
    }
  }
  scene_effects_release_flagged();
}

void map_scene_reset_effects() {
  map_release_flagged_effects();
  chat_bubbles_clear();
  sound_stop_all();
  scene_walk_route_clear();
}
