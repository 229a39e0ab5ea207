// Three small windows that choose one item of the current bag page: for the character's battle
// command, for the pet's battle command, and for using an item on the current pet outside
// battle. They share one layout, drawing and input; only what the choice does differs.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

// The layout (relative to the corner).
constexpr int32_t BATTLE_ITEMS_SLOT_X = 26, BATTLE_ITEMS_SLOT_Y = 56, BATTLE_ITEMS_CELL = 40, BATTLE_ITEMS_ICON = 32;
constexpr int32_t BATTLE_ITEMS_CLOSE = 0, BATTLE_ITEMS_USE = 1, BATTLE_ITEMS_SLOT = 100;

// Toggles: the character's and the pet's battle item windows (the battle command panel) and the
// pet item use window (the HUD; not while the own stall is open).
void item_toggle_battle_window();
void item_toggle_battle_pet_window();
void item_toggle_pet_use_window();
// Every close of each says so on the debugger output.
void battle_items_window_closed(WindowCloseBy by);
void battle_pet_items_window_closed(WindowCloseBy by);
void pet_item_use_window_closed(WindowCloseBy by);

// The control under a point relative to the window, -1 none.
int32_t battle_items_hit(int32_t x, int32_t y);
// The name colour (an index of the scene's colour table) of a battle unit's type byte.
int32_t battle_items_name_colour(uint32_t type);
