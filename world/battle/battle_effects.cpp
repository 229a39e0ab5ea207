/*
 * Holds the battle's 20 effect slots and plays them. A slot is free while its media_id is
 * negative. battle_add_effect loads a file into the first free slot, and battle_effect_set fills
 * in the position, the size from the media's first frame, the flags and the command. Each drawn
 * frame, battle_draw_effect runs one step of the slot's command through battle_media_run at the
 * camera position. When a non-looping command ends, the slot is either freed or hidden. draw_layer
 * runs the back and front layers.
 */
#include "world/battle/battle_effects.h"

#include <cstdio>

#include "base/game/frame_input.h"
#include "core/reset/module_resets.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/img256.h"
#include "graphics/mda/mda.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_draw.h"

BATTLE_EFFECT battle_effects[BATTLE_EFFECT_SLOTS];

namespace {

// Position for the reset run in battle_add_effect, so that the step it draws lands off the visible
// field.
constexpr int32_t kOffScreen = -9999;
constexpr uint32_t kStepMs = 45;
constexpr uint32_t kSortedStepMs = 30;  // effects among the units step faster
// The battle_media_run result that ends a non-looping effect.
constexpr int32_t kEnded = 3;

MODULE_RESET("battle effects", battle_effects_clear);

// Slots run in index order, so a lower slot is drawn first and a higher slot of the same layer
// covers it.
void draw_layer(uint32_t layer, BITMAP16* target) {
  for (int32_t i = 0; i < BATTLE_EFFECT_SLOTS; ++i)
    if (battle_effects[i].layer == layer) battle_draw_effect(i, target);
}

}  // namespace

// Slots start shown even though they are free; battle_draw_effect still skips them because of the
// negative media_id.
void battle_effects_clear() {
  for (BATTLE_EFFECT& e : battle_effects) {
    e = BATTLE_EFFECT{};
    e.media_id = e.media_index = -1;
    e.shown = 1;
  }
}

int32_t battle_effect_free_slot() {
  for (int32_t i = 0; i < BATTLE_EFFECT_SLOTS; ++i)
    if (battle_effects[i].media_id < 0) return i;
  return -1;
}

int32_t battle_add_effect(const char* path, int32_t x, int32_t y, uint8_t loop, uint8_t free_when_done,
                          uint8_t additive, uint32_t layer, const char* command) {
  const int32_t slot = battle_effect_free_slot();
  // When the load fails, the slot found here stays free, because nothing is written to it until
  // battle_effect_set.
  if (slot < 0 || !path) return -2;
  int32_t media = -1;
  if (mda_load_file(path, &media) != 0 || media < 0) return -2;
  // Runs the first step of MainCommand0 once before the slot is filled, whatever command the slot
  // will then use.
  mda_run_command(media, "MainCommand0", kOffScreen, kOffScreen, screen_back, MDA_FIRST_STEP, 0, 0, 0);
  battle_effect_set(slot, media, x, y, loop, free_when_done, additive, layer, command);
  return slot;
}

void battle_effect_set(int32_t slot, int32_t media, int32_t x, int32_t y, uint8_t loop, uint8_t free_when_done,
                       uint8_t additive, uint32_t layer, const char* command) {
  if (slot < 0 || slot >= BATTLE_EFFECT_SLOTS) return;
  BATTLE_EFFECT& e = battle_effects[slot];
  // Wipes the slot first, so mirrored and every other field not set below start at zero.
  e = BATTLE_EFFECT{};
  e.media_id = media;
  e.media_index = mda_find_by_id(media);
  e.x = x;
  e.y = y;
  e.width = e.height = e.origin_x = e.origin_y = 1;
  // Without a media index or a valid first frame, the width, height and origin stay 1.
  const Img256Frame* first = e.media_index >= 0 ? mda_frame_image(e.media_index, 0) : nullptr;
  if (first && first->valid()) {
    e.width = first->width();
    e.height = first->height();
    e.origin_x = first->hot_x();
    e.origin_y = first->hot_y();
  }
  e.loop = loop;
  e.free_when_done = free_when_done;
  e.additive = additive;
  e.layer = layer;
  std::snprintf(e.command, sizeof e.command, "%s", command ? command : "MainCommand0");
  e.shown = 1;
  e.finished = 0;
  // The timer starts at the current clock, so the first draw already advances a frame.
  e.frame_timer = frame_input.frame_time;
}

void battle_free_effects() {
  // Releases only the slots that hold media; the clear then sets every handle back to -1.
  for (BATTLE_EFFECT& e : battle_effects)
    if (e.media_id >= 0) mda_object_release(&e.media_id);
  battle_effects_clear();
}

void battle_draw_effect(int32_t slot, BITMAP16* target) {
  if (slot < 0 || slot >= BATTLE_EFFECT_SLOTS) return;
  BATTLE_EFFECT& e = battle_effects[slot];
  // Also skips a slot whose handle is no longer in the media table, for example after it was
  // released elsewhere.
  if (!e.shown || e.media_id < 0 || mda_find_by_id(e.media_id) < 0) return;
  uint32_t mode = e.additive ? static_cast<uint32_t>(MDA_ADDITIVE) : 1u;
  if (e.loop) mode |= MDA_LOOP;
  const uint32_t now = frame_input.frame_time;
  // The signed difference keeps the test right across clock wrap. With frame_timer 1000 and now
  // 1010, the difference is 10, so the frame advances and the next step falls at 1055 (or 1040 for
  // the sorted layer). Between steps the media is drawn without advancing.
  if (static_cast<int32_t>(now - e.frame_timer) >= 0) {
    mode |= MDA_ADVANCE;
    e.frame_timer = now + (e.layer == BATTLE_LAYER_SORTED ? kSortedStepMs : kStepMs);
  }
  const int32_t result = battle_media_run(e.media_id, e.command, battle_camera_screen_x(e.x),
                                          battle_camera_screen_y(e.y), target, mode,
                                          battle_view(battle_camera.view).zoom, 0);
  // A looping effect wraps and never finishes.
  if (result != kEnded || e.loop) return;
  // A slot that is freed here is found again by battle_effect_free_slot. A slot that is only
  // hidden keeps its media and stays taken until battle_free_effects.
  e.finished = 1;
  if (e.free_when_done) {
    mda_object_release(&e.media_id);
    e.media_id = e.media_index = -1;
  } else {
    e.shown = 0;
  }
}

void battle_draw_effects_back(BITMAP16* target) { draw_layer(BATTLE_LAYER_BACK, target); }
void battle_draw_effects_front(BITMAP16* target) { draw_layer(BATTLE_LAYER_FRONT, target); }
