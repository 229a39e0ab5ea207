// The battle's effect slots: media played on the battle field beside the units (skill effects,
// ground effects, the onlookers' figures), and the three drawers that run them.
#pragma once
#include <cstdint>

struct BITMAP16;

constexpr int BATTLE_EFFECT_SLOTS = 20;
constexpr int BATTLE_EFFECT_COMMAND_SIZE = 256;

// Where an effect is drawn: behind the units, sorted with them by y, or in front of them.
enum : uint32_t { BATTLE_LAYER_BACK = 0, BATTLE_LAYER_SORTED = 1, BATTLE_LAYER_FRONT = 2 };

struct BATTLE_EFFECT {
  int32_t media_id;                           // -1: free slot
  int32_t media_index;                        // the handle's index in the media table
  int32_t x, y;                               // field position
  int32_t width, height, origin_x, origin_y;  // of the media's first frame (1 each when it has none)
  uint8_t shown;                              // 1 while drawn
  uint8_t loop;                               // repeats and never finishes
  uint8_t finished;                           // the animation has ended
  uint8_t free_when_done;                     // release the media and free the slot at the end
  uint8_t additive;
  uint8_t mirrored;  // an onlooker on the far side
  uint32_t layer;
  char command[BATTLE_EFFECT_COMMAND_SIZE];
  uint32_t frame_timer;  // clock value of the next frame step
};
extern BATTLE_EFFECT battle_effects[BATTLE_EFFECT_SLOTS];

// Every slot free: handles -1, flags 0, shown 1 (also the start-up state).
void battle_effects_clear();
// The first slot without media, or -1.
int32_t battle_effect_free_slot();
// Loads the media file into the first free slot, resets its command and remembers the settings;
// the slot, or -2 when none is free or the file cannot be loaded. A command longer than the slot
// holds is cut.
int32_t battle_add_effect(const char* path, int32_t x, int32_t y, uint8_t loop, uint8_t free_when_done,
                          uint8_t additive, uint32_t layer, const char* command);
// Fills the slot with media already loaded, as battle_add_effect does (no reset of its command).
void battle_effect_set(int32_t slot, int32_t media, int32_t x, int32_t y, uint8_t loop, uint8_t free_when_done,
                       uint8_t additive, uint32_t layer, const char* command);
// Releases the media of the 20 slots and clears them.
void battle_free_effects();

// One step of a slot's command at its camera position (skipped when hidden or free).
void battle_draw_effect(int32_t slot, BITMAP16* target);
// The slots of layer 0, and of layer 2.
void battle_draw_effects_back(BITMAP16* target);
void battle_draw_effects_front(BITMAP16* target);
