/*
 * Holds the interaction target id; the module reset restores 0, meaning none.
 */
#include "base/windows/interaction_target.h"

#include "core/reset/module_resets.h"

uint32_t interaction_target_id = 0;

MODULE_RESET("interaction target", [] { interaction_target_id = 0; });
