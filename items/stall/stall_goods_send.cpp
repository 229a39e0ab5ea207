/*
 * Sends the player's own stall to the server. It gathers up to stall_prices.count goods records:
 * first each priced, non-empty slot of the current bag page, then each priced pet. The stall name
 * goes in front of the records.
 */
#include <algorithm>
#include <cstring>

#include "base/chat/chat_log.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/net/net_link.h"
#include "items/stall/stall_prices.h"
#include "items/stall/stall_setup.h"
#include "items/trade/trade_records.h"
#include "plat/bytes.h"

namespace {
constexpr uint32_t MSG_STALL_OPEN = 0x120001;
constexpr uint32_t KIND_ITEM = 11, KIND_PET = 12;
}  // namespace

bool stall_goods_send() {
  // An out-of-range bag page is clamped into the valid pages.
  const int32_t page = std::clamp(bag_page, 0, ITEM_BAG_PAGES - 1);
  const ITEM_BAG_PAGE& p = item_containers().pages[page];
  const int32_t count = stall_prices.count;
  plat::ByteWriter records;
  int32_t found = 0;
  for (int32_t slot = 0; slot < ITEM_BAG_SLOTS && found < count; ++slot) {
    if (stall_prices.price[slot] <= 0 || p.slots[slot].id == -1) continue;
    // An item is sent by its slot number across all pages. For example, slot 3 on page 2 is 3 + 2
    // × ITEM_BAG_SLOTS.
    plat::writeFields(records,
                      STALL_GOODS_RECORD{static_cast<uint32_t>(slot + page * ITEM_BAG_SLOTS), KIND_ITEM,
                                         static_cast<uint32_t>(stall_prices.price[slot])},
                      STALL_GOODS_RECORD_WALK);
    ++found;
  }
  // Pets fill whatever the count leaves after items, since the count includes priced pets too.
  for (int32_t pet = 0; pet < PET_COUNT && found < count; ++pet) {
    if (own_stall.pet_price[pet] <= 0 || pet_table[pet].id == 0) continue;
    plat::writeFields(records,
                      STALL_GOODS_RECORD{pet_table[pet].id, KIND_PET, static_cast<uint32_t>(own_stall.pet_price[pet])},
                      STALL_GOODS_RECORD_WALK);
    ++found;
  }
  // Finding fewer goods than the count, or having a count of zero or less, logs the error and
  // sends nothing; the caller keeps the stall closed.
  if (found < count || count <= 0) {
    chat_log_add(7, 0, "", "goods number error", 0);
    return false;
  }
  plat::ByteWriter w;
  uint8_t name[STALL_NAME_USED] = {};
  // The name is cut to STALL_NAME_USED bytes, and the zeroed buffer pads any shorter name.
  std::memcpy(name, own_stall.name, std::min<size_t>(std::strlen(own_stall.name), STALL_NAME_USED));
  w.bytes(name, STALL_NAME_USED);
  w.bytes(records.data().data(), records.size());
  // The record count goes in the message's integer argument, ahead of the name and records.
  net_send_world(MSG_STALL_OPEN, count, w.data().data(), static_cast<uint32_t>(w.size()));
  return true;
}
