/*
 * Keeps the one scene view rectangle in file-local storage, handed out by reference; the module
 * reset sets it back to all zero.
 */
#include "base/state/view_rect.h"

#include "core/reset/module_resets.h"

namespace {
SCENE_VIEW_RECT g_view_rect;
}

SCENE_VIEW_RECT& scene_view_rect() { return g_view_rect; }

void scene_view_rect_reset() { g_view_rect = SCENE_VIEW_RECT{}; }

MODULE_RESET("scene view rect", scene_view_rect_reset);
