// The target-pick modes the attack, give and trade buttons and keys start.
#pragma once
#include <cstdint>

#include "ui/game_screen/pick_mode.h"

constexpr int32_t HUD_PICK_ATTACK = PICK_ATTACK, HUD_PICK_GIVE = PICK_GIVE, HUD_PICK_TRADE = PICK_TRADE;

// Starts the mode with its cursor unless the own stall is open or the player is a
// party member; true when it started.
bool hud_start_pick_mode(int32_t mode);
// The scene character's card (its id and looks in the chat log).
void hud_show_char_info(int32_t index);
