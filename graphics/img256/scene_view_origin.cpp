/*
 * Defines the scene view origin, set back to 0, 0 by its module reset.
 */
#include "graphics/img256/scene_view_origin.h"

#include "core/reset/module_resets.h"

SCENE_VIEW_ORIGIN scene_view_origin = {0, 0};

MODULE_RESET("scene view origin", [] { scene_view_origin = {0, 0}; });
