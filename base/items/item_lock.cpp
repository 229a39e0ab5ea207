/*
 * Holds the bag's item-lock mode flag, put back to 0 by the module reset.
 */
#include "base/items/item_lock.h"

#include "core/reset/module_resets.h"

uint8_t item_lock_mode = 0;

MODULE_RESET("item lock mode", [] { item_lock_mode = 0; });
