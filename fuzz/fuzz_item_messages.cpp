// Message sequences over the item replies (group 0x07, the details of chat links and the shop's
// results) through the real dispatcher, each followed by one frame of the buy or the sell window
// when the sequence opened one: any payload and any count leave the containers consistent.
//
// Input: as fuzz/fuzz_dispatch.h gives it; a switch bit 2 opens the buy window, bit 3 the sell
// window before the messages.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "base/net/net_msg_table.h"
#include "base/windows/modal_box.h"
#include "fuzz/fuzz_dispatch.h"
#include "items/handlers/items_handlers.h"
#include "items/windows/shop_windows.h"

namespace {

constexpr net_msg::Handler kItemHandlers[] = {
    item_on_list,         item_on_slots_update, item_on_drop_result,  item_on_move,
    item_on_use_result,   item_on_gold_change,  item_on_give_result,  item_on_equip_result,
    item_on_container_list, item_on_details,    shop_on_goods_list,   item_on_slot_update,
    item_on_swap,         item_on_gold_ingot_balance, item_on_silver_ingot_balance, item_on_silver_ingot_delta,
    shop_on_buy_result,   shop_on_sell_result,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint32_t> rows = [] {
    fuzz_dispatch::setUp("item_messages");
    std::vector<uint32_t> ids;
    for (const NET_MSG_ROW& row : net_msg_table())
      if (std::find(std::begin(kItemHandlers), std::end(kItemHandlers), row.handler) != std::end(kItemHandlers))
        ids.push_back(static_cast<uint32_t>(row.id));
    if (ids.empty()) std::abort();
    return ids;
  }();
  if (size > 0 && (data[0] & 4)) shop_open_buy_window();
  if (size > 0 && (data[0] & 8)) shop_open_sell_window();
  try {
    if (MODAL_BOX_HANDLER) MODAL_BOX_HANDLER();
  } catch (...) {
  }
  return fuzz_dispatch::runInput(data, size, rows);
}
