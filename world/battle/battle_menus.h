// The battle command panel's selection windows of the player and the pet (skills, items, pets).
#pragma once

// Closes the player's selection windows; until the command panel is built the call is recorded.
void battle_close_player_menus();
// The same for the pet's.
void battle_close_pet_menus();
