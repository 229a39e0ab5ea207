// The battle item windows of the player and the pet, until their module lands: the toggles record
// their calls.
#pragma once

void item_toggle_battle_window();
void item_toggle_battle_pet_window();
