/*
 * The shop goods list, emptied by clear and by module reset.
 */
#include "items/shop/shop_goods.h"

#include "core/reset/module_resets.h"

SHOP_GOODS shop_goods;

void shop_goods_clear() {
  shop_goods.loaded = 0;
  shop_goods.selected = -1;
  shop_goods.amount = 0;
  shop_goods.total = 0;
  for (ITEM_SLOT& row : shop_goods.rows) row = ITEM_SLOT{};
}

MODULE_RESET("shop goods", shop_goods_clear);
