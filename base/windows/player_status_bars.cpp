/*
 * Holds the two server-set status bar values, zeroed at start and by every module reset.
 */
#include "base/windows/player_status_bars.h"

#include "core/reset/module_resets.h"

PLAYER_STATUS_BARS player_status_bars = {0, 0};

void player_status_bars_reset() { player_status_bars = {0, 0}; }

MODULE_RESET("status bars", player_status_bars_reset);
