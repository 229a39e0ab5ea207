/*
 * Defines the game screen state, which is zeroed at start and again by its reset function through
 * the module reset.
 */
#include "base/state/game_screen_state.h"

#include "core/reset/module_resets.h"

GAME_SCREEN_STATE game_screen_state = {0, 0, 0, 0};

void game_screen_state_reset() { game_screen_state = {0, 0, 0, 0}; }

MODULE_RESET("game screen state", game_screen_state_reset);
