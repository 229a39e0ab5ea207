// The gold-ingot market's books as the server sends them: the best offers and bids, the
// player's own orders, the selection and scroll offsets the windows keep, and the order word and
// trade record waiting for their confirm box.
#pragma once
#include <cstdint>

#include "core/grow_array.h"
#include "plat/bytes.h"

constexpr int32_t MARKET_LIST_ROWS = 30;
constexpr int32_t MARKET_ROW_SIZE = 8;
constexpr int32_t MARKET_ORDER_SIZE = 12;
constexpr int32_t MARKET_NO_SELECTION = -1;
// A bid row's selection is 100 x (row + 1); offer rows are 0..99.
constexpr int32_t MARKET_BID_SELECTION = 100;

// A row of either list: the packed word holds units (bits 0..13), the unit price in 10,000 gold
// (bits 14..30) and the side (bit 31: a buy order).
struct MARKET_ROW {
  uint32_t order_id;
  uint32_t packed;
};
constexpr plat::FieldSpec MARKET_ROW_FIELDS[] = {{"order id", 0, 4}, {"packed", 4, 4}};
static_assert(plat::checkLayout(MARKET_ROW_FIELDS, MARKET_ROW_SIZE));
constexpr auto MARKET_ROW_WALK = [](auto& r, auto& v) {
  v.u32(r.order_id);
  v.u32(r.packed);
};
static_assert(plat::walkMatchesLayout<MARKET_ROW>(MARKET_ROW_FIELDS, MARKET_ROW_WALK));

inline int32_t market_row_units(uint32_t packed) { return static_cast<int32_t>(packed & 0x3FFFu); }
inline int32_t market_row_price(uint32_t packed) { return static_cast<int32_t>((packed >> 14) & 0x1FFFFu); }
inline bool market_row_buy(uint32_t packed) { return (packed & 0x80000000u) != 0; }

// One of the player's own orders; the last record of the list carries the two totals in its
// third word instead.
constexpr uint8_t MARKET_ORDER_BUY = 0x01, MARKET_ORDER_SELL = 0x02;
struct MARKET_ORDER {
  uint8_t flags;
  uint16_t units;
  uint16_t price;  // 10,000 gold
  uint32_t time;   // seconds since 1970
};
constexpr plat::FieldSpec MARKET_ORDER_FIELDS[] = {{"flags", 0, 1}, {"pad 1", 1, 1}, {"units", 2, 2},
                                                   {"price", 4, 2}, {"pad 6", 6, 2}, {"time", 8, 4}};
static_assert(plat::checkLayout(MARKET_ORDER_FIELDS, MARKET_ORDER_SIZE));
constexpr auto MARKET_ORDER_WALK = [](auto& r, auto& v) {
  v.u8(r.flags);
  v.zeros(1);
  v.u16(r.units);
  v.u16(r.price);
  v.zeros(2);
  v.u32(r.time);
};
static_assert(plat::walkMatchesLayout<MARKET_ORDER>(MARKET_ORDER_FIELDS, MARKET_ORDER_WALK));

struct MARKET_LIST {
  MARKET_ROW rows[MARKET_LIST_ROWS];
  uint16_t count;
  int32_t offset;  // the first shown row
};

// The orders window shows the buy orders while the view's high half is this, else the sells.
constexpr uint32_t MARKET_VIEW_BUY = 0x10000;

struct MARKET_STATE {
  MARKET_LIST offers, bids;
  int32_t selection;
  GrowArray<MARKET_ORDER> buy_orders, sell_orders;
  uint16_t total_high, total_low;
  uint32_t view;        // high half the list shown, low half its scroll offset
  uint32_t order_word;  // waits for market_send_order
  uint8_t trade[8];     // waits for market_send_trade
};
extern MARKET_STATE market;

// Everything empty, no selection.
void market_reset();
// The request senders the confirm boxes run: 0x180004 with the order word, 0x180003 with the
// trade record.
int market_send_order();
int market_send_trade();
