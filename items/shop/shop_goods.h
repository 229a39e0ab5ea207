// The NPC shop's goods as the 0x7000e reply lists them: up to 24 rows shaped like item slots.
#pragma once
#include <cstdint>

#include "base/items/item_slot.h"

constexpr int32_t SHOP_GOODS_ROWS = 24;

struct SHOP_GOODS {
  uint8_t loaded;
  int32_t selected;  // goods row 0-23, -1 none
  int32_t amount;    // units to buy
  int32_t total;     // unit price x amount, for drawing
  ITEM_SLOT rows[SHOP_GOODS_ROWS];
};
extern SHOP_GOODS shop_goods;

// Not loaded, every row empty, nothing selected (the buy window's opening clears it).
void shop_goods_clear();
