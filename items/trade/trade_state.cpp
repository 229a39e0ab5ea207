/*
 * Defines the shared trade state and zeroes it on each module reset.
 */
#include "items/trade/trade_state.h"

#include "core/reset/module_resets.h"

TRADE_STATE trade_state = {0, 0, 0};

MODULE_RESET("trade state", [] { trade_state = {0, 0, 0}; });
