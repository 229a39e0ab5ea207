/*
 * Defines the system media handle, which module reset sets back to -1.
 */
#include "base/game/system_mda.h"

#include "core/reset/module_resets.h"

int32_t system_mda = -1;

MODULE_RESET("system mda", [] { system_mda = -1; });
