/*
 * Defines the shared bag page, which starts at 0 and is reset to 0.
 */
#include "base/items/bag_page.h"

#include "core/reset/module_resets.h"

int32_t bag_page = 0;

MODULE_RESET("bag page", [] { bag_page = 0; });
