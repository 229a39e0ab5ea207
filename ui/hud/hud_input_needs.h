// What hud_input asks of the windows, the item drag, the stall and the map picking, gathered in
// one place so the input's steps read plainly.
#pragma once
#include <cstdint>

struct BITMAP16;

// The frame's drawing target (the back bitmap).
BITMAP16* hud_target();
// A bank, the own stall or a stall browse window is open: scene characters take no clicks.
bool hud_trade_windows_open();
// The own stall is open.
bool hud_own_stall_running();
// Shows the own stall's set-up window again.
void hud_stall_show_setup();
// A normal-list window overlaps the left panel.
bool hud_window_covers_left_panel();
// The bag's item-use cursor (lock mode) is on.
bool hud_item_use_cursor();
// An item being dragged is dropped on the scene; true when one was.
bool hud_item_drop(uint8_t event);
// The player walks towards a clicked point.
bool hud_walking_by_mouse();
void hud_walk_stop();
// The map picking's click handlers (the frame's event; the character or unit of PICK_CHAR_INDEX).
void hud_ground_click(int32_t x, int32_t y);
void hud_scene_char_click();
void hud_battle_unit_click();
