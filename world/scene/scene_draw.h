// The map scene's frame: the view that follows the player, the depth-sorted characters, map
// objects and effect slots with their labels and signs, and the debug overlay.
#pragma once
#include <cstdint>

struct BITMAP16;

// Every media command the scene draws goes through this (mda_run_command with the palette table
// set first); tests record the calls and the benchmark puts a null drawer in.
using SceneMediaRun = int32_t (*)(int32_t handle, const char* command, int32_t x, int32_t y, BITMAP16* target,
                                  uint32_t flags, int32_t step, const uint8_t* palette);
extern SceneMediaRun scene_media_run;
int32_t scene_media_run_default(int32_t handle, const char* command, int32_t x, int32_t y, BITMAP16* target,
                                uint32_t flags, int32_t step, const uint8_t* palette);

// Moves the view origin towards the player (one pixel short until within one) and loads the
// background pages its corners need.
void scene_update_view();
// Builds, sorts and draws the depth list, the labels, the effect passes and the map effects.
void scene_draw_sorted(BITMAP16* target);
void scene_draw_char(int32_t index, BITMAP16* target);
void scene_draw_char_label(int32_t index, BITMAP16* target);
void scene_draw_map_object(int32_t index, BITMAP16* target);
// Outlines of the marked cells, region numbers and names, object names, as the debug switches say.
void map_debug_overlay(BITMAP16* target);
// Releases the character's look unless another character wears the same one.
void scene_release_char_look(int32_t index);

// The screen position is at most this far outside the 800 x 600 view to be drawn.
constexpr int32_t SCENE_CULL_MARGIN = 20;
constexpr uint32_t SCENE_FRAME_MS = 40;  // frame advance and hover blink

// "map_npc_mda_error handle", once per run (a window that does not stop the frame).
void scene_look_error_once();
