/*
 * Holds the shared own-character record, which the module reset zeroes.
 */
#include "items/common/item_owner.h"

#include "core/reset/module_resets.h"

ITEM_OWNER item_owner = {};

MODULE_RESET("item owner", [] { item_owner = ITEM_OWNER{}; });
