// The map windows: the area map (the small picture of the current map, walking by click), the
// NPC list beside it and the full-screen world map.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

// The pulse of the area map's markers: 250 at start, falling by 8 to below 10, rising by 8 to
// above 240, and so on; dir 0 while falling.
struct AREA_MAP_PULSE {
  uint8_t value;
  uint8_t rising;
};
extern AREA_MAP_PULSE area_map_pulse;

// The NPC list's first shown row and its selection (relative to the first shown row, -1 none).
extern int32_t npc_list_top, npc_list_selected;

// area_map_window_toggle and world_map_window_toggle: ui/window_control/window_toggles.h.
void npc_list_window_toggle();
// Every close: no selection.
void npc_list_window_closed(WindowCloseBy by);

// Plans the player's walk to the map point (map pixels) and starts it: the walk path emptied,
// planned from the player with the search limit 5, the walk-by-mouse flag cleared and, with a
// waypoint, the first flagged one sent at once.
void area_map_walk_to(int32_t x, int32_t y);

// The pulse's next value (the colour is taken before the move).
void area_map_pulse_step(AREA_MAP_PULSE* pulse);

void area_map_window_draw();
void area_map_window_input();
void npc_list_window_draw();
void npc_list_window_input();
void world_map_window_draw();
void world_map_window_input();
