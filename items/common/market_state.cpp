/*
 * Owns the shared market record, empties it on module reset, and sends the stored order word and
 * trade record as the two market requests.
 */
#include "items/common/market_state.h"

#include "base/net/net_link.h"
#include "core/reset/module_resets.h"

MARKET_STATE market;

namespace {
constexpr uint32_t MSG_MARKET_TRADE = 0x180003;
constexpr uint32_t MSG_MARKET_ORDER = 0x180004;
MODULE_RESET("ingot market", market_reset);
}  // namespace

void market_reset() {
  // The order lists are freed and the fixed lists zeroed. The selection becomes none rather than
  // 0, since 0 would name offer row 0.
  market.buy_orders.free();
  market.sell_orders.free();
  market.offers = MARKET_LIST{};
  market.bids = MARKET_LIST{};
  market.selection = MARKET_NO_SELECTION;
  market.total_high = market.total_low = 0;
  market.view = 0;
  market.order_word = 0;
  for (uint8_t& b : market.trade) b = 0;
}

int market_send_order() {
  plat::ByteWriter w;
  w.u32(market.order_word);
  return net_send_world(MSG_MARKET_ORDER, 0, w.data().data(), static_cast<uint32_t>(w.data().size()));
}

int market_send_trade() { return net_send_world(MSG_MARKET_TRADE, 0, market.trade, sizeof market.trade); }
