/*
 * Holds the area map's click point and walk target, which start at -1 (none) and return to -1 on
 * each module reset.
 */
#include "base/state/area_map_state.h"

#include "core/reset/module_resets.h"

int32_t area_map_click_x = -1, area_map_click_y = -1;
int32_t area_map_walk_x = -1, area_map_walk_y = -1;

MODULE_RESET("area map state", [] {
  area_map_click_x = area_map_click_y = -1;
  area_map_walk_x = area_map_walk_y = -1;
});
