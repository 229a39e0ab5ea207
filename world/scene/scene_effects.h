// The map scene's 50 effect slots (the battle's effect layout): animations placed on the map,
// drawn behind the characters, sorted with them by y, or in front.
#pragma once
#include <cstdint>

struct BITMAP16;

constexpr int SCENE_EFFECT_SLOTS = 50;
constexpr int SCENE_EFFECT_COMMAND_SIZE = 256;

enum SCENE_EFFECT_LAYER : uint32_t { SCENE_EFFECT_BEHIND = 0, SCENE_EFFECT_SORTED = 1, SCENE_EFFECT_FRONT = 2 };

struct SCENE_EFFECT {
  int32_t handle;                             // media handle, -1 free
  int32_t index;                              // the handle's index in the media table when placed
  int32_t x, y;                               // map position
  int32_t width, height, origin_x, origin_y;  // the first frame's size and origin
  uint8_t shown;                              // in use: drawn
  uint8_t loop;                               // repeats and never finishes
  uint8_t finished;                           // the command has ended
  uint8_t free_when_done;                     // release the media and free the slot at the end
  uint8_t additive;
  uint32_t layer;  // SCENE_EFFECT_LAYER
  char command[SCENE_EFFECT_COMMAND_SIZE];
  uint32_t frame_time;  // next frame advance
};

extern SCENE_EFFECT scene_effects[SCENE_EFFECT_SLOTS];

// Every slot free: handle -1, shown 0, "MainCommand0".
void scene_effects_reset();
// Releases the media of every slot whose entry is flagged for release.
void scene_effects_release_flagged();
// True when the slot's box (position - origin, frame size) meets the 800 x 600 view.
bool scene_effect_in_view(int32_t slot);

void scene_draw_effect_slot(int32_t slot, BITMAP16* target);
void scene_draw_effect_slots_behind(BITMAP16* target);
void scene_draw_effect_slots_front(BITMAP16* target);
