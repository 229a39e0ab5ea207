// The ingot market's replies: the two lists, the trade and order results, and the own orders.
#include <vector>

#include "base/windows/message_box.h"
#include "items/common/market_state.h"
#include "items/handlers/items_handlers.h"

namespace {

// Both lists are replaced whole; rows past 30 are read (the count must fit the payload) but not
// kept.
void read_list(MARKET_LIST& list, int32_t count, net_msg::Payload payload) {
  const std::vector<MARKET_ROW> rows = payload.fieldRecords<MARKET_ROW>(count, MARKET_ROW_FIELDS, MARKET_ROW_WALK);
  const int32_t kept = count < MARKET_LIST_ROWS ? count : MARKET_LIST_ROWS;
  for (int32_t i = 0; i < kept; ++i) list.rows[i] = rows[static_cast<size_t>(i)];
  list.count = static_cast<uint16_t>(kept);
}

// The texts both results share.
const char* result_text(int32_t result) {
  switch (result) {
    case 0: return "Trade successfully!";
    case 1: return "Not enough gold";
    case 2: return "Not enough Gold-Ingots";
    case 3: return "The trade doesn\xA1\xAFt exsit!";
    case 4: return "Not enough quantity to trade";
    default: return nullptr;
  }
}

}  // namespace

void market_on_list_1(uint32_t, int32_t count, net_msg::Payload payload) { read_list(market.offers, count, payload); }

void market_on_list_2(uint32_t, int32_t count, net_msg::Payload payload) { read_list(market.bids, count, payload); }

void market_on_trade_result(uint32_t, int32_t result, net_msg::Payload) {
  if (const char* text = result_text(result)) show_system_message(text, 0);
}

void market_on_order_result(uint32_t, int32_t result, net_msg::Payload) {
  const char* text = result_text(result);
  if (result == 6) text = "Order is full, please wait";
  if (result == 7) text = "Too many orders, only more competitive order can be accepted";
  if (text) show_system_message(text, 0);
}

// L bytes: L / 12 - 1 orders, then a record whose third word holds the totals. A payload without
// that last record is dropped.
void market_on_order_list(uint32_t, int32_t, net_msg::Payload payload) {
  const int64_t records = payload.size() / MARKET_ORDER_SIZE;
  if (records < 1) throw plat::MalformedInput("order list", 0, MARKET_ORDER_SIZE, payload.size());
  const std::vector<MARKET_ORDER> orders = payload.fieldRecords<MARKET_ORDER>(records - 1, MARKET_ORDER_FIELDS,
                                                                              MARKET_ORDER_WALK);
  const uint32_t totals = payload.u32(static_cast<size_t>(records - 1) * MARKET_ORDER_SIZE + 8);
  market.buy_orders.free();
  market.sell_orders.free();
  for (const MARKET_ORDER& o : orders) {
    if (o.flags & MARKET_ORDER_BUY) market.buy_orders.append(o);
    if (o.flags & MARKET_ORDER_SELL) market.sell_orders.append(o);
  }
  market.total_high = static_cast<uint16_t>(totals >> 16);
  market.total_low = static_cast<uint16_t>(totals & 0xFFFFu);
}
