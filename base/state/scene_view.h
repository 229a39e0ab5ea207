// The map scene's words that the frame step reads, kept here so it reads them directly; the world's
// scene writes them.
#pragma once
#include <cstdint>

// 0 to 14; each level shows 16 by 12 pixels less of the 800 x 600 scene, centred.
extern int32_t scene_zoom_level;
// Non-zero while the player is in a scene (set and cleared by the scene entry and leave).
extern int32_t scene_in_scene;
