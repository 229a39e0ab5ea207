// The player trade through the real dispatcher and window lists: asked, opened, offers placed by
// both sides, confirmed and closed; the refusals, the cancels, the offer bytes and the bag page
// held under the trade.
#include <algorithm>

#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/state/pet_table.h"
#include "base/windows/game_edit.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_slots.h"
#include "items/common/item_money.h"
#include "items/handlers/items_handlers.h"
#include "items/tip/pet_portrait.h"
#include "items/trade/trade_pets.h"
#include "items/trade/trade_state.h"
#include "items/windows/trade_window.h"
#include "tests/items/item_payloads.h"
#include "tests/items/item_window_fixture.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"

namespace trade_window_test {

using namespace item_test;
using ui_test::FrameIn;

constexpr uint8_t kLeftRelease = 245, kRightPress = 247;
constexpr int32_t kX = 40, kY = 60;  // the trade window's corner without window art

ITEM_CONTAINERS& C() { return item_containers(); }

void noModal() {}

class TradeWindow : public ItemWindowTest {
 protected:
  void SetUp() override {
    ItemWindowTest::SetUp();
    C().pages[0].slots[0] = slot(2001, 3, 28);
    C().pages[0].slots[1] = slot(3001, 1, 30, 0, 1);  // locked
    C().pages[2].slots[4] = slot(2001, 7, 28);
  }
  // Without an event the mouse rests inside the window, where its input runs.
  static void frame(const FrameIn& in = {.x = kX + 5, .y = kY + 200}) { runFrame(in); }
  static void click(int32_t x, int32_t y, uint8_t event = kLeftRelease) { frame({.x = kX + x, .y = kY + y, .event = event}); }
  static void clickCell(int32_t cell, uint8_t event = kLeftRelease) {
    click(26 + 40 * (cell % 6) + 5, 56 + 40 * (cell / 6) + 5, event);
  }
  static void clickOwn(int32_t i, uint8_t event = kLeftRelease) { click(23 + 40 * i + 5, 232, event); }
  static void clickToggle() { click(156, 257); }
  static void clickConfirm() { click(210, 280); }
  void opened() {
    dispatch(0x80002, static_cast<int32_t>(kTrader));
    ASSERT_GE(window_slots[WindowKind::Trade], 0);
    frame();
    world->sends.clear();
  }
  static std::string offer(std::initializer_list<int32_t> v) { return i32s(v); }
  static const ITEM_BAG_PAGE& page() { return C().pages[bag_page]; }
};

TEST_F(TradeWindow, Road) {
  opened();
  EXPECT_EQ(trade_state.partner_id, static_cast<int32_t>(kTrader));
  EXPECT_EQ(trade_state.tab, 0);
  const auto& lines = hp().debugLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "window open trade"), lines.end());

  // Two clicks on the potion offer two units; the locked sword is refused.
  clickCell(0);
  clickCell(0);
  clickCell(1);
  EXPECT_EQ(popups(), std::vector<std::string>{"The item is locked, unable to be sold, traded and discarded."});
  EXPECT_EQ(page().own_trade.group.code[0], 0);
  EXPECT_EQ(page().own_trade.group.amount[0], 2);
  EXPECT_EQ(page().own_trade.group.code[1], -1);

  // Confirm is refused until both offers are placed.
  clickConfirm();
  EXPECT_TRUE(world->sends.empty());

  amount_edits[5].insert_text("250");
  clickToggle();
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x80004});
  EXPECT_EQ(payloadOf(0), offer({0, -1, -1, 2, 0, 0, 250}));
  EXPECT_FALSE(amount_edits[5].is_shown()) << "the gold box hides while placed";
  dispatch(0x80004, 0);
  EXPECT_EQ(page().own_trade.placed, 1);

  // While placed, the grid and the own cells ignore clicks.
  clickCell(0);
  clickOwn(0);
  EXPECT_EQ(page().own_trade.group.amount[0], 2);

  clickConfirm();
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0x80004});
  dispatch(0x80005, 0, offer({1, -1, -1, 1, 0, 0, 100}));
  EXPECT_EQ(page().partner_trade.placed, 1);
  EXPECT_EQ(page().partner_trade.group.gold, 100);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "trade placed partner"), lines.end());
  frame();
  clickConfirm();
  EXPECT_EQ(sentIds(), (std::vector<uint32_t>{0x80004, 0x80007}));

  dispatch(0x80007, 0);
  EXPECT_LT(window_slots[WindowKind::Trade], 0);
  EXPECT_EQ(trade_state.partner_id, 0);
}

// The open asks for the item list, and the gold balance comes with it, after the open: the gold
// box's limit follows every balance while the window is open.
TEST_F(TradeWindow, GoldBoxFollowsTheBalance) {
  item_money.pocket = 0;
  opened();
  click(200, 257);  // the gold box
  CAmountEdit& box = amount_edits[5];
  ASSERT_TRUE(box.is_focused());
  const auto type = [&](const char* digits) {
    box.clear_text();
    for (const char* p = digits; *p; ++p) box.on_char(static_cast<uint8_t>(*p), 0, 0);
    return std::string(edit_get_text_shared(&box));
  };
  EXPECT_EQ(type("5"), "") << "no gold yet";
  dispatch(0x70006, 0, i32s({300, 0, 0}));
  EXPECT_EQ(type("3001"), "300");
  EXPECT_EQ(type("301"), "30");
  dispatch(0x70006, 0, i32s({40, 0, 0}));  // spent elsewhere: the limit falls with it
  EXPECT_EQ(type("41"), "4");
  EXPECT_EQ(type("40"), "40");
}

TEST_F(TradeWindow, AskingAndDeclining) {
  // The pick's partner is asked once the window is closed and nothing modal runs.
  pick_trade_partner = kTrader;
  MODAL_BOX_HANDLER = noModal;
  trade_request_start();
  window_slots[WindowKind::OwnStall] = 3;
  MODAL_BOX_HANDLER = nullptr;
  trade_request_start();
  EXPECT_TRUE(world->sends.empty());
  window_slots[WindowKind::OwnStall] = -1;
  trade_request_start();
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x80001});
  EXPECT_EQ(world->sends[0].arg, static_cast<int32_t>(kTrader));
  EXPECT_EQ(trade_request_pending, 1) << "the close-all cancels a request waiting for its answer";
  dispatch(0x80001, -1);
  EXPECT_EQ(trade_request_pending, 0);
  EXPECT_EQ(popups(),
            std::vector<std::string>{"The target\xA1\xAFs state doesn\xA1\xAFt not match, trade request failed."});
  EXPECT_LT(window_slots[WindowKind::Trade], 0);
  dispatch(0x80001, 0);
  EXPECT_GE(window_slots[WindowKind::Trade], 0);

  // Another player's request under a modal box is declined.
  trade_close_window();
  world->sends.clear();
  MODAL_BOX_HANDLER = noModal;
  dispatch(0x80002, static_cast<int32_t>(kTrader));
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0x80003});
  EXPECT_LT(window_slots[WindowKind::Trade], 0);
  MODAL_BOX_HANDLER = nullptr;
}

TEST_F(TradeWindow, RepliesThatChangeNothingOrOneSide) {
  opened();
  dispatch(0x80005, 0, offer({1, -1, -1, 1, 0, 0}));  // 24 bytes
  dispatch(0x80005, 1, offer({1, -1, -1, 1, 0, 0, 100}));
  EXPECT_EQ(page().partner_trade.placed, 0);
  EXPECT_EQ(page().partner_trade.group.code[0], -1);

  // 0x80006 names whose offer was withdrawn: the own id empties the own group with its gold.
  amount_edits[5].insert_text("40");
  clickCell(0);
  clickToggle();
  dispatch(0x80005, 0, offer({1, -1, -1, 1, 0, 0, 100}));
  dispatch(0x80006, 777);
  EXPECT_EQ(page().own_trade.group.gold, 40);
  EXPECT_EQ(page().partner_trade.placed, 1);
  dispatch(0x80006, static_cast<int32_t>(kTrader));
  EXPECT_EQ(page().partner_trade.placed, 0);
  EXPECT_EQ(page().partner_trade.group.gold, 0);
  dispatch(0x80006, static_cast<int32_t>(scene_test::kPlayerId));
  EXPECT_EQ(page().own_trade.placed, 0);
  EXPECT_EQ(page().own_trade.group.code[0], -1);
  EXPECT_EQ(page().own_trade.group.gold, 0);

  // The cancel's error keeps the trade; any other result closes it.
  dismissNextBox();
  dispatch(0x80003, -1);
  EXPECT_FALSE(logLines("Trade cancel error, please contact GM!").empty());
  EXPECT_GE(window_slots[WindowKind::Trade], 0);
  dispatch(0x80003, 0);
  EXPECT_LT(window_slots[WindowKind::Trade], 0);
  EXPECT_FALSE(amount_edits[5].is_focused());
}

TEST_F(TradeWindow, OfferOnPageTwoAndAmountsCut) {
  opened();
  bag_page = 2;
  frame();
  clickCell(4, kRightPress);  // the whole stack
  EXPECT_EQ(page().own_trade.group.amount[0], 7);
  // The stack shrinks meanwhile: the offer follows it.
  C().pages[2].slots[4].amount = 5;
  frame();
  EXPECT_EQ(page().own_trade.group.amount[0], 5);
  clickOwn(0);
  EXPECT_EQ(page().own_trade.group.amount[0], 4);
  clickToggle();
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x80004});
  EXPECT_EQ(payloadOf(0), offer({52, 47, 47, 4, 0, 0, 0})) << "empty entries are -1 + 24 x page";
  clickToggle();  // withdraws
  EXPECT_EQ(sentIds(), (std::vector<uint32_t>{0x80004, 0x80006}));
  EXPECT_TRUE(amount_edits[5].is_shown());
  clickOwn(0, kRightPress);
  EXPECT_EQ(page().own_trade.group.code[0], -1);

  // The stack offered again, then moved away in the bag: its emptied place frees the entry.
  clickCell(4, kRightPress);
  ASSERT_EQ(page().own_trade.group.amount[0], 5);
  dispatch(0x70004, 2, placed(52, slot(-1, 0)) + placed(57, slot(2001, 5, 28)));
  frame();
  EXPECT_EQ(page().own_trade.group.code[0], -1);
  EXPECT_EQ(page().own_trade.group.amount[0], 0);
}

// An ask that comes while the amount window is open: both windows keep the front over the rest,
// and each answers the pointer in turn. The trade, newest, takes a click first; a click raises the
// amount window, the next one gives its box the typing, and Enter splits; then Escape over the
// trade asks for its cancel, and the server's cancel closes it.
TEST_F(TradeWindow, BesideTheAmountWindowBothAnswer) {
  openBagOfTwoPages();
  at(kBagX + 49, kBagY + 273, kEventMove);
  runFrame({.x = kBagX + 49, .y = kBagY + 273, .event = kEventLeftPress, .ctrl = 1});
  ASSERT_GE(window_slots[WindowKind::AmountEntry], 0);
  opened();

  clickCell(0);
  EXPECT_EQ(page().own_trade.group.amount[0], 1) << "the trade takes the click";

  int32_t amount[4], trade[4];
  uint32_t state = 0;
  ASSERT_EQ(window_get_rect(window_slots[WindowKind::AmountEntry], amount, &state, 0), 0);
  ASSERT_EQ(window_get_rect(window_slots[WindowKind::Trade], trade, &state, 0), 0);
  // Beside the title, right of the trade window: not on the box, which a player may not find.
  const int32_t bx = amount[0] + 200, by = amount[1] + 20;
  ASSERT_TRUE(bx >= trade[2] || by >= trade[3]) << "the point lies under the trade window";
  runFrame({.x = bx, .y = by, .event = kLeftRelease});
  EXPECT_NE(edit_list_find_focused(), &amount_edits[1]) << "the raising click is used up";
  runFrame({.x = bx, .y = by, .event = kLeftRelease});
  EXPECT_EQ(edit_list_find_focused(), &amount_edits[1]) << "a click on the window gives its box the typing";
  amount_edits[1].insert_text("2");
  runFrame({.x = bx, .y = by, .key = 13, .scan = 141});
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x70019});
  EXPECT_EQ(world->sends[0].arg, 2);
  EXPECT_LT(window_slots[WindowKind::AmountEntry], 0);

  runFrame({.x = kX + 5, .y = kY + 200, .key = 27, .scan = 155});
  EXPECT_EQ(sentIds(), (std::vector<uint32_t>{0x70019, 0x80003}));
  EXPECT_GE(window_slots[WindowKind::Trade], 0) << "open until the server's cancel";
  dispatch(0x80003, 0);
  EXPECT_LT(window_slots[WindowKind::Trade], 0);
}

// The offer's entries are slots of the page current while the trade is open, sent with that
// page: the bag page must not turn under an open trade. With the bag window beside it, the trade
// window holds the front, so the bag's page tab takes no click: the whole potion stack of page 0,
// the tab of page 1, a cell that on page 1 holds a potion, the tab of page 0; the toggle sends the
// stack of page 0 alone.
TEST_F(TradeWindow, BagPageStaysUnderTheTrade) {
  C().pages[1].slots[0] = slot(3001, 1, 30);
  C().pages[1].slots[2] = slot(2001, 2, 28);
  openBagOfTwoPages();
  ASSERT_GE(window_slots[WindowKind::Bag], 0);
  opened();

  at(kX + 26 + 5, kY + 56 + 5, kRightPress);
  bagTab(1);
  EXPECT_EQ(bag_page, 0) << "the trade holds the front";
  at(kX + 106 + 5, kY + 56 + 5, kLeftRelease);
  bagTab(0);
  frame();
  at(kX + 156, kY + 257, kLeftRelease);
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x80004});
  EXPECT_EQ(payloadOf(0), offer({0, -1, -1, 3, 0, 0, 0}));
}

TEST_F(TradeWindow, PetRefusals) {
  opened();
  pet_table[0].id = 71;
  pet_table[1].id = 72;
  pet_table[2].id = 73;
  pet_state.active_id = 71;
  pet_state.following[1] = 1;
  click(160, 372);  // pets tab
  EXPECT_EQ(trade_state.tab, TRADE_TAB_PETS);
  clickCell(0);
  clickCell(1);
  EXPECT_EQ(chatLines(), (std::vector<std::string>{TRADE_TEXT_PET_IN_BATTLE, TRADE_TEXT_PET_SPECTATING}));
  EXPECT_EQ(page().own_trade.group.code[0], -1);
  clickCell(2);
  EXPECT_EQ(page().own_trade.group.code[0], TRADE_OWN_PET_BASE + 2);
  EXPECT_EQ(page().own_trade.group.amount[0], 1);
}

TEST_F(TradeWindow, PartnerLeavingAndCloseAll) {
  opened();
  scene_remove_char(kTrader);
  frame();
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0x80003});
  EXPECT_EQ(trade_state.partner_id, 0);
  frame();
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0x80003}) << "once";

  ASSERT_GE(scene_add_char(record(kTrader, "Trader", 5, 440, 300)), 0);
  dispatch(0x80002, static_cast<int32_t>(kTrader));
  world->sends.clear();
  window_close_all();
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0x80003});
  EXPECT_LT(window_slots[WindowKind::Trade], 0);
}

TEST_F(TradeWindow, PartnerTooltips) {
  opened();
  dispatch(0x80005, 0, offer({1, 10005, -1, 1, 1, 0, 0}));
  frame();
  world->sends.clear();
  advance(600);
  click(23 + 5, 304 + 5, 0);
  advance(600);
  click(23 + 5, 304 + 5, 0);
  advance(600);
  click(63 + 5, 304 + 5, 0);
  ASSERT_EQ(sentIds(), (std::vector<uint32_t>{0x7000d, 0x70018}));
  EXPECT_EQ(world->sends[0].arg, (1 << 16) | 0);
  EXPECT_EQ(world->sends[1].arg, (2 << 16) | 1);
  EXPECT_EQ(tip_pet_look, 5) << "the pet's picture is its look: the entry less 10000";
}

}  // namespace trade_window_test
