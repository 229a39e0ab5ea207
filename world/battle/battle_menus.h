// The command panel's selection windows of the player and the pet (skills, items, the creature
// window): removed and their window slots -1.
#pragma once

void battle_close_player_menus();
void battle_close_pet_menus();
