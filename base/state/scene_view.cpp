/*
 * Defines the zoom level and the in-scene word, both 0 at start and at each reset.
 */
#include "base/state/scene_view.h"

#include "core/reset/module_resets.h"

int32_t scene_zoom_level = 0;
int32_t scene_in_scene = 0;

MODULE_RESET("scene view", [] { scene_zoom_level = scene_in_scene = 0; });
