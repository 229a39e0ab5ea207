#include "items/common/item_owner.h"

#include "core/reset/module_resets.h"

ITEM_OWNER item_owner = {};

static const ModuleReset k_reset("item owner", [] { item_owner = ITEM_OWNER{}; });
