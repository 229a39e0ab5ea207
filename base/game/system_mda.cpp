#include "base/game/system_mda.h"

#include "core/reset/module_resets.h"

int32_t system_mda = -1;

static const ModuleReset k_reset("system mda", [] { system_mda = -1; });
