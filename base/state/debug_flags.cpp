/*
 * Defines the seven debug flag bytes, which the module reset clears.
 */
#include "base/state/debug_flags.h"

#include "core/reset/module_resets.h"

uint8_t debug_flags[DEBUG_FLAGS] = {};

MODULE_RESET("debug flags", [] {
  for (uint8_t& f : debug_flags) f = 0;
});
