/*
 * Holds the one shared money record, which the module reset zeroes.
 */
#include "items/common/item_money.h"

#include "core/reset/module_resets.h"

ITEM_MONEY item_money = {};

MODULE_RESET("item money", [] { item_money = ITEM_MONEY{}; });
