/*
 * Answers whether an item's definition carries the mailable flag.
 */
#include "base/common/item_flags.h"
#include "base/items/item_def.h"

bool item_flag_check(uint32_t item_id) {
  const ITEM_DEF* def = item_find_def(item_id);
  return def && (item_def_flags(*def) & ITEM_FLAG_MAILABLE) != 0;
}
