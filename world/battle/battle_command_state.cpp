/*
 * Holds the single shared command-state record and empties it on module reset.
 */
#include "world/battle/battle_command_state.h"

#include "core/reset/module_resets.h"

BATTLE_COMMAND_STATE battle_command_state{};

MODULE_RESET("battle command state", [] { battle_command_state = BATTLE_COMMAND_STATE{}; });
