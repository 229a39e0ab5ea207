/*
 * Defines the player record and its loaded flag, both zeroed on module reset.
 */
#include "ui/game_screen/player_record.h"

#include "core/reset/module_resets.h"

PLAYER_RECORD player_record{};
int32_t player_record_loaded = 0;

MODULE_RESET("player record", [] {
  player_record = PLAYER_RECORD{};
  player_record_loaded = 0;
});
