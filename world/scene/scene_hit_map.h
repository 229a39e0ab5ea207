// The scene's part in the screen's hit map: each frame it starts empty (0xFFFF) and the sprite
// drawer writes each drawn character's table index on its opaque pixels.
#pragma once

// Fills the hit map with 0xFFFF and hands it to the sprite drawer as its highlight bitmap.
void scene_hit_map_begin_frame();
// Turns the sprite drawer's highlight off again.
void scene_hit_map_end_frame();
