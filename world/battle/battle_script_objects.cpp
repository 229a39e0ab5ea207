/*
 * Holds the area-script objects, which the module reset and battle_play_reset both empty.
 */
#include "world/battle/battle_script_objects.h"

#include "core/reset/module_resets.h"

std::vector<BATTLE_SCRIPT_OBJECT> battle_script_objects;

MODULE_RESET("battle script objects", [] { battle_script_objects.clear(); });
