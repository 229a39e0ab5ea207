/*
 * Defines the replaying flag, which module reset sets back to 0.
 */
#include "base/game/replay_state.h"

#include "core/reset/module_resets.h"

uint8_t replaying = 0;

MODULE_RESET("replaying", [] { replaying = 0; });
