/*
 * Keeps a fixed array of effect slots, each an animation with a media handle, map position,
 * command text and layer. Reset frees every slot at startup and on module reset, and
 * release_flagged drops media whose entry is marked for release. The per-layer draws walk the
 * slots in index order and run each shown slot's command at its screen position, advancing the
 * animation at most once per SCENE_FRAME_MS.
 */
#include "world/scene/scene_effects.h"

#include <cstring>

#include "core/reset/module_resets.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/scene_view_origin.h"
#include "graphics/mda/mda.h"
#include "plat/tier0.h"
#include "world/scene/scene_draw.h"

SCENE_EFFECT scene_effects[SCENE_EFFECT_SLOTS];

void scene_effects_reset() {
  for (SCENE_EFFECT& s : scene_effects) {
    s = {};
    s.handle = -1;
    s.index = -1;
    std::strcpy(s.command, "MainCommand0");
  }
}

void scene_effects_release_flagged() {
  for (SCENE_EFFECT& s : scene_effects) {
    if (s.handle < 0) continue;
    const int32_t entry = mda_find_by_id(s.handle);
    if (entry >= 0 && mda_table.entries[entry].release_flag != 0) {
      mda_object_release(&s.handle);
      s.shown = 0;
    }
  }
}

bool scene_effect_in_view(int32_t slot) {
  if (slot < 0 || slot >= SCENE_EFFECT_SLOTS) return false;
  const SCENE_EFFECT& s = scene_effects[slot];
  // 64-bit sums keep large positions or origins from overflowing before the comparison.
  const int64_t left = int64_t{s.x} - s.origin_x - scene_view_origin.x;
  const int64_t top = int64_t{s.y} - s.origin_y - scene_view_origin.y;
  return left < 800 && top < 600 && left + s.width > 0 && top + s.height > 0;
}

void scene_draw_effect_slot(int32_t slot, BITMAP16* target) {
  if (slot < 0 || slot >= SCENE_EFFECT_SLOTS) return;
  SCENE_EFFECT& s = scene_effects[slot];
  if (!s.shown || s.handle < 0) return;
  uint32_t flags = 0;
  if (s.additive) flags |= MDA_ADDITIVE;
  if (s.loop) flags |= MDA_LOOP;
  const uint32_t now = plat::tier0::msTime();
  // The signed difference stays correct when the millisecond clock wraps.
  if (static_cast<int32_t>(now - s.frame_time) >= 0) {
    flags |= MDA_ADVANCE;
    s.frame_time = now + SCENE_FRAME_MS;
  }
  char command[SCENE_EFFECT_COMMAND_SIZE];
  // The command is copied and terminated first because the run may change the slot.
  std::memcpy(command, s.command, sizeof command);
  command[SCENE_EFFECT_COMMAND_SIZE - 1] = '\0';
  const int32_t handle = s.handle;
  const int32_t result = scene_media_run(handle, command, s.x - scene_view_origin.x, s.y - scene_view_origin.y, target,
                                         flags, 0, nullptr);
  // The slot may have been given to another animation while the command ran.
  SCENE_EFFECT& now_slot = scene_effects[slot];
  // Only a result of 3 for the same handle ends the animation; looping ones are marked finished
  // but keep showing.
  if (result != 3 || now_slot.handle != handle) return;
  now_slot.finished = 1;
  if (now_slot.loop) return;
  if (now_slot.free_when_done) mda_object_release(&now_slot.handle);
  now_slot.shown = 0;
}

namespace {

void draw_layer(uint32_t layer, BITMAP16* target) {
  for (int32_t i = 0; i < SCENE_EFFECT_SLOTS; ++i)
    if (scene_effects[i].layer == layer) scene_draw_effect_slot(i, target);
}

}  // namespace

void scene_draw_effect_slots_behind(BITMAP16* target) { draw_layer(SCENE_EFFECT_BEHIND, target); }
void scene_draw_effect_slots_front(BITMAP16* target) { draw_layer(SCENE_EFFECT_FRONT, target); }

MODULE_RESET("scene effects", scene_effects_reset);
// Runs the reset during static initialisation so that the slots start free.
static const bool k_started = (scene_effects_reset(), true);
