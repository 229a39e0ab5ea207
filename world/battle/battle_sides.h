// The player's and its pet's fight units as the command choices use them: in use, and the pet on
// the player's side.
#pragma once
#include <cstdint>

// The player's fight unit (0..19) when it is in use, else -1.
int32_t battle_player_unit();
// The pet's fight unit when it is in use on the player's side, else -1.
int32_t battle_pet_unit();
