// The NPC shop's goods (0x7000e): up to 24 rows; rows of an earlier list beyond the new count
// stay.
#include <vector>

#include "items/handlers/items_handlers.h"
#include "items/shop/shop_goods.h"

void shop_on_goods_list(uint32_t, int32_t count, net_msg::Payload payload) {
  if (payload.empty()) return;
  plat::ByteReader r = payload.records(count, ITEM_SLOT_SIZE);
  const int32_t rows = count < SHOP_GOODS_ROWS ? count : SHOP_GOODS_ROWS;
  std::vector<ITEM_SLOT> read;
  for (int32_t i = 0; i < rows; ++i) read.push_back(item_slot_read(r));
  for (int32_t i = 0; i < rows; ++i) shop_goods.rows[i] = read[static_cast<size_t>(i)];
  shop_goods.loaded = 1;
}
