// The gold-ingot market: its three modal windows as the game main task runs them (one handler
// call a frame), the confirm boxes they open, the requests those send, and the replies.
#include <cstring>

#include "base/windows/confirm_box.h"
#include "base/windows/game_edit.h"
#include "base/windows/message_box.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_slots.h"
#include "engine/input/input.h"
#include "items/common/item_money.h"
#include "items/common/market_state.h"
#include "items/shop/macro_item_commands.h"
#include "items/windows/market_orders_window.h"
#include "items/windows/market_windows.h"
#include "social/macro/confirm_box_handler.h"
#include "tests/items/item_payloads.h"
#include "tests/ui/game_screen_fixture.h"
#include "world/scene/scene_chars.h"

namespace market_test {

using namespace item_test;
using ui_test::FrameIn;

constexpr uint8_t kLeftRelease = 245, kRightRelease = 248;
constexpr int32_t kMx = 245, kMy = 100;  // the market window's corner
constexpr int32_t kOx = 250, kOy = 100;  // the order windows'

std::string rows(std::initializer_list<MARKET_ROW> list) {
  plat::ByteWriter w;
  for (const MARKET_ROW& r : list) plat::writeFields(w, r, MARKET_ROW_WALK);
  return bytes(w);
}
uint32_t packed(int32_t units, int32_t price, bool buy = false) {
  return static_cast<uint32_t>(units) | (static_cast<uint32_t>(price) << 14) | (buy ? 0x80000000u : 0u);
}

class Market : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    item_money.pocket = 1000000;
    item_money.gold_ingots = 1000;
    item_money.loaded = 1;
  }
  static void frame(const FrameIn& in = {}) {
    input(in);
    if (MODAL_BOX_HANDLER) MODAL_BOX_HANDLER();
  }
  static void click(int32_t x, int32_t y, uint8_t event = kLeftRelease) { frame({.x = x, .y = y, .event = event}); }
  void openMarket() {
    macro_item_command(0x5d);
    dispatch(0x180001, 3, rows({{501, packed(5, 3)}, {502, packed(2, 4)}, {503, packed(9, 1)}}));
    dispatch(0x180002, 1, rows({{601, packed(4, 2, true)}}));
    frame();
    world->sends.clear();
  }
  // The market's units box set, a row chosen, Trade.
  void trade(int32_t selection, int32_t units) {
    market.selection = selection;
    edit_set_int(&market_units_box(), units);
    click(kMx + 60, kMy + 378);
  }
  void order(uint8_t command, int32_t units, int32_t price) {
    macro_item_command(command);
    frame();
    edit_set_int(&market_units_box(), units);
    edit_set_int(&market_price_box(), price);
    click(kOx + 80, kOy + 378);
  }
  // The newest pop-up's text; the pop-ups are cleared for the next one.
  std::string said() const {
    const std::vector<std::string> shown = popups();
    message_slots_clear();
    return shown.empty() ? "" : shown.back();
  }
  std::string question() const { return confirm_box.question; }
  // The confirm box's yes: the action it stored.
  static void yes() {
    ASSERT_TRUE(confirm_box.yes);
    confirm_box.yes();
  }
  std::string lastPayload() const {
    return world->sends.empty() ? "" : std::string(world->sends.back().payload.begin(), world->sends.back().payload.end());
  }
};

TEST_F(Market, TradeAgainstARow) {
  openMarket();
  EXPECT_EQ(MODAL_BOX_HANDLER, market_window_run);
  // A click on the second offer row selects row 1; on the first bid row 100.
  click(kMx + 100, kMy + 95);
  EXPECT_EQ(market.selection, 1);
  click(kMx + 100, kMy + 182);
  EXPECT_EQ(market.selection, 100);
  // Nothing chosen, or no units: refused before any request, the box back to 0.
  market.selection = -1;
  trade(-1, 2);
  EXPECT_EQ(said(), "Do not meet the requirements.");
  EXPECT_EQ(edit_get_int(&market_units_box()), 0);
  // More units than the row has.
  trade(0, 6);
  EXPECT_EQ(said(), "Demand number exceeds max number (6 > 5)");
  // Buying from an offer costs price x units x 10,000 gold.
  item_money.pocket = 59999;
  trade(0, 2);
  EXPECT_EQ(said(), "Gold can\xA1\xAFt be traded(60000 > 59999)");
  EXPECT_TRUE(world->sends.empty());
  item_money.pocket = 60000;
  trade(0, 2);
  EXPECT_EQ(MODAL_BOX_HANDLER, confirm_box_handler);  // the confirm box replaced the window
  char whole[MARKET_QUESTION_SIZE];
  market_trade_question(whole, 2, 3, 6, 10, 0);
  EXPECT_STREQ(whole,
               "2 units in total, unit price is 30 thousand price, total prices are 60 thousand gold, left 10 units, "
               "00 thousand gold.");
  EXPECT_EQ(question(), std::string(whole).substr(0, CONFIRM_QUESTION_MAX));
  yes();
  EXPECT_EQ(world->sends.back().id, 0x180003u);
  EXPECT_EQ(lastPayload(), i32s({501, 2}));
  // Selling into a bid needs units x 100 ingots; the record carries the row's side at bit 14.
  openMarket();
  item_money.gold_ingots = 299;
  trade(100, 3);
  EXPECT_EQ(said(), "Not enough Gold-Ingots, unable to trade (300 > 299)");
  item_money.gold_ingots = 300;
  trade(100, 3);
  yes();
  EXPECT_EQ(lastPayload(), i32s({601, 3 | 1 << 14}));
}

TEST_F(Market, Scrolling) {
  openMarket();
  // Down moves by 3 only while rows remain; it clears an offer selection, not a bid one.
  market.selection = 1;
  click(kMx + 280, kMy + 135);
  EXPECT_EQ(market.offers.offset, 0);  // 0 + 3 is not below 3 rows
  dispatch(0x180001, 4, rows({{1, packed(1, 1)}, {2, packed(1, 1)}, {3, packed(1, 1)}, {4, packed(1, 1)}}));
  market.selection = 100;
  click(kMx + 280, kMy + 135);
  EXPECT_EQ(market.offers.offset, 3);
  EXPECT_EQ(market.selection, 100);
  EXPECT_EQ(sounds("EFC\\button02.wav"), 2);
  // A shorter list puts an offset past its end back to 0 and clears that list's selection.
  market.selection = 0;
  dispatch(0x180001, 2, rows({{1, packed(1, 1)}, {2, packed(1, 1)}}));
  frame();
  EXPECT_EQ(market.offers.offset, 0);
  EXPECT_EQ(market.selection, -1);
  // Up stops at 0.
  click(kMx + 280, kMy + 112);
  EXPECT_EQ(market.offers.offset, 0);
}

TEST_F(Market, SellOrder) {
  // 1 unit at 1 needs 100 ingots and a handling charge of 100 gold.
  item_money.gold_ingots = 99;
  order(0x5b, 1, 1);
  EXPECT_EQ(said(), "Not enough Gold-Ingots, unable to trade (100 > 99)");
  EXPECT_EQ(edit_get_int(&market_units_box()), 0);
  EXPECT_EQ(edit_get_int(&market_price_box()), 0);
  item_money.gold_ingots = 100;
  item_money.pocket = 99;
  order(0x5b, 1, 1);
  EXPECT_EQ(said(), "Gold can\xA1\xAFt be traded(100 > 99)");
  item_money.pocket = 100;  // exactly the charge, in single precision
  order(0x5b, 1, 1);
  EXPECT_EQ(MODAL_BOX_HANDLER, confirm_box_handler);
  yes();
  EXPECT_EQ(world->sends.back().id, 0x180004u);
  EXPECT_EQ(lastPayload(), i32s({1 | 1 << 14}));
  // Either value below 1 is refused.
  order(0x5b, 0, 5);
  EXPECT_EQ(said(), "Do not meet the requirements.");
}

TEST_F(Market, BuyOrder) {
  // 1 x 1 needs 1.01 (x 10,000 gold), compared in single precision: exactly enough passes, a
  // gold less does not.
  item_money.pocket = 10099;
  order(0x5c, 1, 1);
  EXPECT_EQ(said(), "Gold can\xA1\xAFt be traded(10100 > 10099)");
  item_money.pocket = 10100;
  item_money.gold_ingots = 250;
  order(0x5c, 1, 1);
  EXPECT_EQ(MODAL_BOX_HANDLER, confirm_box_handler);
  yes();
  EXPECT_EQ(lastPayload(), i32s({static_cast<int32_t>(1u | 1u << 14 | 0x80000000u)}));
  char whole[MARKET_QUESTION_SIZE];
  market_order_question(whole, 2, 5, 10, 0.1, 2, 0);
  EXPECT_STREQ(whole,
               "2 units in total, unit price is 50 thousand gold, total prices are 100 thousand gold, pay 0.100 "
               "thousand gold handling charge,, left 2 units 00 thousand gold.");
  // The largest packed values overflow nothing in the texts (16383 x 131071 x 10,000).
  market_order_question(whole, 16383, 131071, int64_t{16383} * 131071, 21473161.93, 0, 0);
  EXPECT_NE(std::strstr(whole, "total prices are 21473361930 thousand"), nullptr);
  item_money.pocket = 0;
  order(0x5c, 16383, 10000);
  EXPECT_EQ(said(), "Gold can\xA1\xAFt be traded(2147483647 > 0)");
}

TEST_F(Market, Closing) {
  struct Case {
    const char* what;
    uint8_t command;
    FrameIn in;
  };
  const Case cases[] = {
      {"order close", 0x5b, {.x = kOx + 260, .y = kOy + 20, .event = kLeftRelease}},
      {"order cancel", 0x5c, {.x = kOx + 200, .y = kOy + 378, .event = kLeftRelease}},
      {"order right click", 0x5b, {.x = kOx + 20, .y = kOy + 200, .event = kRightRelease}},
      {"market close", 0x5d, {.x = kMx + 140, .y = kMy + 378, .event = kLeftRelease}},
      {"market cross", 0x5d, {.x = kMx + 285, .y = kMy + 20, .event = kLeftRelease}},
      {"market right click", 0x5d, {.x = kMx + 5, .y = kMy + 5, .event = kRightRelease}},
      {"order Escape", 0x5c, {.x = kOx + 20, .y = kOy + 200, .key = 27, .scan = 155}},
      {"market Escape", 0x5d, {.x = kMx + 5, .y = kMy + 5, .key = 27, .scan = 155}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    macro_item_command(c.command);
    ASSERT_NE(MODAL_BOX_HANDLER, nullptr);
    frame(c.in);
    EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
    EXPECT_EQ(frame_input.event_code, 0);
  }
  EXPECT_EQ(sounds("EFC\\button03.wav"), 8);
  // The own character's state bit 0x08 closes the market windows too.
  addPlayer();
  frame_input.own_scene_index = scene_find_char(scene_test::kPlayerId);
  scene_chars.data[frame_input.own_scene_index].flags = 0x08;
  for (uint8_t command : {0x5b, 0x5c, 0x5d}) {
    macro_item_command(command);
    frame();
    EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  }
}

TEST_F(Market, OrdersButtonAndWindow) {
  openMarket();
  click(kMx + 210, kMy + 378);
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  EXPECT_EQ(world->sends.back().id, 0x190006u);
  EXPECT_GE(window_slots[WindowKind::MarketOrders], 0);
  // The row's time: month 1 to 12, day, hour of the local time (tests run in UTC).
  char when[32];
  market_order_time_text(when, 1710428400);  // 2024-03-14 15:00 UTC
  EXPECT_STREQ(when, "3.14 15");
  market_orders_toggle();
  EXPECT_LT(window_slots[WindowKind::MarketOrders], 0);
}

using MarketMessages = Market;

// The replies: the lists, the results and the own orders.
TEST_F(MarketMessages, Replies) {
  // 31 rows keep 30; 0 empties.
  std::string many;
  for (uint32_t i = 0; i < 31; ++i) many += rows({{i, packed(1, 1)}});
  dispatch(0x180001, 31, many);
  EXPECT_EQ(market.offers.count, 30);
  EXPECT_EQ(market.offers.rows[29].order_id, 29u);
  dispatch(0x180001, 0);
  EXPECT_EQ(market.offers.count, 0);

  struct Result {
    uint32_t id;
    int32_t code;
    const char* text;  // null: nothing shown
  };
  const Result results[] = {
      {0x180003, 0, "Trade successfully!"},
      {0x180003, 1, "Not enough gold"},
      {0x180003, 2, "Not enough Gold-Ingots"},
      {0x180003, 3, "The trade doesn\xA1\xAFt exsit!"},
      {0x180003, 4, "Not enough quantity to trade"},
      {0x180003, 6, nullptr},
      {0x180004, 4, "Not enough quantity to trade"},
      {0x180004, 5, nullptr},
      {0x180004, 6, "Order is full, please wait"},
      {0x180004, 7, "Too many orders, only more competitive order can be accepted"},
      {0x180004, 8, nullptr},
  };
  for (const Result& r : results) {
    SCOPED_TRACE(r.code);
    message_slots_clear();
    dispatch(r.id, r.code);
    if (r.text) {
      EXPECT_EQ(popups(), std::vector<std::string>{r.text});
    } else {
      EXPECT_TRUE(popups().empty());
    }
  }

  // Own orders: n records, then the totals; both flags put a record in both lists.
  auto record = [](uint8_t flags, uint16_t units, uint16_t price, uint32_t time) {
    plat::ByteWriter w;
    plat::writeFields(w, MARKET_ORDER{flags, units, price, time}, MARKET_ORDER_WALK);
    return bytes(w);
  };
  const std::string totals = record(0, 0, 0, 0x00070005);
  dispatch(0x190006, 0, record(1, 2, 3, 10) + record(2, 4, 5, 11) + record(3, 6, 7, 12) + totals);
  EXPECT_EQ(market.buy_orders.count, 2);
  EXPECT_EQ(market.sell_orders.count, 2);
  EXPECT_EQ(market.sell_orders.data[1].units, 6);
  EXPECT_EQ(market.total_high, 7);
  EXPECT_EQ(market.total_low, 5);
  // One record: both lists empty, the totals taken.
  dispatch(0x190006, 0, record(0, 0, 0, 0x00010002));
  EXPECT_EQ(market.buy_orders.count + market.sell_orders.count, 0);
  EXPECT_EQ(market.total_high, 1);
}

// Short or over-counted messages change nothing and leave one "Except code" line each.
TEST_F(MarketMessages, Truncated) {
  dispatch(0x180001, 1, rows({{7, packed(1, 1)}}));
  dispatch(0x190006, 0, std::string(24, '\x01'));
  const std::string list = rows({{1, packed(1, 1)}, {2, packed(1, 1)}});
  struct Case {
    uint32_t id;
    int32_t count;
    size_t length;
  };
  const Case cases[] = {{0x180001, 2, 15}, {0x180001, 3, 16}, {0x180001, -1, 16}, {0x180002, 2, 8},
                        {0x190006, 0, 0},  {0x190006, 0, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const size_t before = logLines("Except code").size();
    dispatchPrefix(c.id, c.count, list, c.length);
    EXPECT_EQ(logLines("Except code").size(), before + 1);
  }
  EXPECT_EQ(market.offers.count, 1);
  EXPECT_EQ(market.offers.rows[0].order_id, 7u);
  EXPECT_EQ(market.buy_orders.count, 1);
}

}  // namespace market_test
