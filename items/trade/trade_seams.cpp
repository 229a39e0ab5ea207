/*
 * Holds the shared trade window values, zeroed on each module reset.
 */
#include "items/trade/trade_seams.h"

#include "core/reset/module_resets.h"

TRADE_SEAMS trade_seams = {0, 0, 0};

static const ModuleReset k_reset("trade seams", [] { trade_seams = {0, 0, 0}; });
