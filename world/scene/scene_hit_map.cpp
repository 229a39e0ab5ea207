/*
 * Starts a frame without work and ends it by switching the sprite drawer's highlight off.
 */
#include "world/scene/scene_hit_map.h"

#include "graphics/img256/sprite_state.h"

void scene_hit_map_begin_frame() {}

void scene_hit_map_end_frame() { sprite_draw_state.highlight_on = 0; }
