// The battle frame: the camera's part of the background, the units, effects and labels in depth
// order, the overlays and the target hint under the mouse.
#pragma once
#include <cstdint>

struct BITMAP16;

// Every media command the battle draws goes through this (mda_run_command); tests record the
// calls and the benchmark puts a null drawer in.
using BattleMediaRun = int32_t (*)(int32_t handle, const char* command, int32_t x, int32_t y, BITMAP16* target,
                                   uint32_t mode, int32_t zoom, int32_t step);
extern BattleMediaRun battle_media_run;
int32_t battle_media_run_default(int32_t handle, const char* command, int32_t x, int32_t y, BITMAP16* target,
                                 uint32_t mode, int32_t zoom, int32_t step);

// Draw modes of the battle.
constexpr uint32_t BATTLE_MODE_UNIT = 129;
constexpr uint32_t BATTLE_MODE_UNIT_HOVER = 4225;

// The darkening levels other parts of the game screen may set (0: off).
extern int32_t battle_darken_levels[2];
// The darkening colour: each level takes this much more off red, green and blue.
extern int32_t battle_darken_colour[3];

// under_mouse: the hit map's value at the mouse before the frame refilled it; the unit of that
// slot is drawn highlighted.
void battle_draw_unit(int32_t slot, BITMAP16* target, uint16_t under_mouse);
void battle_draw_unit_name(int32_t slot, BITMAP16* target);
// Layer-0 effects, the onlookers' names, then units, layer-1 effects and script objects by y, then
// layer-2 effects.
void battle_draw_depth_list(BITMAP16* target, uint16_t under_mouse);
