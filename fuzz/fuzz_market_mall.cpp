// Message sequences over the ingot market, the item mall, the gear window and the character-state
// messages through the real dispatcher, each message followed by one frame of whatever window is
// open (the three modal market windows, the orders window, the mall, the gear window) with the
// input's own mouse event: any payload, count or click order leaves the lists, the gear state and
// the windows consistent.
//
// Input: one byte opening windows (bit 0 the sell-order window, 1 the buy-order window, 2 the
// market, 3 the orders window, 4 the mall, 5 the gear window), then up to 64 steps: a message as
// fuzz/fuzz_dispatch.h reads it, then one frame: u8 event code, u16 x, u16 y.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "base/game/frame_input.h"
#include "base/net/net_msg_table.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_manager.h"
#include "fuzz/fuzz_dispatch.h"
#include "items/common/market_state.h"
#include "items/handlers/items_handlers.h"
#include "items/windows/gear_window.h"
#include "items/windows/mall_window.h"
#include "items/windows/market_orders_window.h"
#include "items/windows/market_windows.h"

namespace {

constexpr net_msg::Handler kHandlers[] = {
    market_on_list_1,      market_on_list_2,       market_on_trade_result, market_on_order_result,
    market_on_order_list,  mall_on_goods_list,     mall_on_purchase_result, gear_on_result,
    gear_on_open,          timed_state_on_start,   timed_state_on_end,      scene_on_char_value,
    item_on_gold_change,   item_on_gold_ingot_balance, item_on_silver_ingot_balance, item_on_list,
};

void frame(plat::ByteReader& in) {
  frame_input.event_code = in.u8();
  frame_input.raw_mouse_x = frame_input.mouse_x = in.u16() % 800;
  frame_input.raw_mouse_y = frame_input.mouse_y = in.u16() % 600;
  frame_input.frame_time += 700;  // the gear result's roll ends within a few frames
  window_lists_run(0);
  if (MODAL_BOX_HANDLER) MODAL_BOX_HANDLER();
  // The lists are only ever within their bounds.
  if (market.offers.count > MARKET_LIST_ROWS || market.bids.count > MARKET_LIST_ROWS) std::abort();
  if (mall.selected >= mall.shown.count || mall.page < 0) {
    if (mall.selected >= 0) std::abort();
  }
  if (gear.state > GEAR_SHOWN) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint32_t> rows = [] {
    fuzz_dispatch::setUp("market_mall");
    std::vector<uint32_t> ids;
    for (const NET_MSG_ROW& row : net_msg_table())
      if (std::find(std::begin(kHandlers), std::end(kHandlers), row.handler) != std::end(kHandlers))
        ids.push_back(static_cast<uint32_t>(row.id));
    if (ids.empty()) std::abort();
    return ids;
  }();
  return fuzz_dispatch::runGuarded(data, size, [](plat::ByteReader& in) {
    const uint8_t open = in.u8();
    if (open & 1) market_open_sell_window();
    if (open & 2) market_open_buy_window();
    if (open & 4) market_open_window();
    if (open & 8) market_orders_toggle();
    if (open & 16) mall_toggle_window();
    if (open & 32) gear_close_window();
    for (int i = 0; i < fuzz_dispatch::kMaxMessages && !in.empty(); ++i) {
      const fuzz_dispatch::Message m = fuzz_dispatch::readMessage(in, rows);
      const uint8_t* payload = m.payload.block.get();
      uint8_t none = 0;
      if (m.payload.length == 0 && !(m.form & 0x20)) payload = &none;
      net_dispatch_message(m.id, m.arg, payload, static_cast<uint32_t>(m.payload.length), (m.form & 0x40) != 0);
      frame(in);
    }
  });
}
