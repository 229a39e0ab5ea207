/*
 * Holds the flag the game main task keeps at 1 while it runs; a module reset zeroes it.
 */
#include "client/game/game_running.h"

#include "core/reset/module_resets.h"

int32_t game_running = 0;

MODULE_RESET("game running", [] { game_running = 0; });
