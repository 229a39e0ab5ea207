// The give window through the real dispatcher and window lists: opened by the server, items and
// gold given in one request, entries picked on several bag pages, nothing to give, a vanished
// target and an NPC target, and the window beside the bag and the trade.
#include <algorithm>

#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/windows/game_edit.h"
#include "base/windows/interaction_target.h"
#include "base/windows/window_slots.h"
#include "items/common/item_money.h"
#include "items/windows/give_window.h"
#include "tests/items/item_payloads.h"
#include "tests/items/item_window_fixture.h"
#include "ui/game_screen/pick_mode.h"

namespace give_window_test {

using namespace item_test;
using ui_test::FrameIn;

constexpr uint8_t kLeftRelease = 245, kRightRelease = 248;
constexpr int32_t kX = 40, kY = 60;  // the give window's corner without window art
constexpr uint32_t kBanker = scene_test::kNpc | 7;

ITEM_CONTAINERS& C() { return item_containers(); }

class GiveWindow : public ItemWindowTest {
 protected:
  void SetUp() override {
    ItemWindowTest::SetUp();
    ASSERT_GE(scene_add_char(record(kBanker, "Banker", 5, 420, 320)), 0);
    C().pages[0].slots[0] = slot(2001, 3, 28);
    C().pages[0].slots[2] = slot(2001, 1, 28, 0, 1);  // locked
  }
  static void frame(const FrameIn& in = {.x = kX + 5, .y = kY + 200}) { runFrame(in); }
  static void click(int32_t x, int32_t y, uint8_t event = kLeftRelease) { at(kX + x, kY + y, event); }
  static void clickCell(int32_t cell, uint8_t event = kLeftRelease) {
    click(26 + 40 * (cell % 6) + 5, 56 + 40 * (cell / 6) + 5, event);
  }
  static void clickGive() { click(190, 325); }
  void opened(uint32_t target = kTrader) {
    dispatch(0x40012, static_cast<int32_t>(target));
    ASSERT_GE(window_slots[WindowKind::Give], 0);
    frame();
    world->sends.clear();
  }
};

TEST_F(GiveWindow, ItemsAndGold) {
  opened();
  EXPECT_EQ(pick_give_target, kTrader);
  clickCell(0);
  clickCell(0);
  clickCell(2);
  EXPECT_EQ(popups(), std::vector<std::string>{"The item is locked, unable to be sold, traded and discarded."});
  amount_edits[6].insert_text("50");
  clickGive();
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x70007});
  EXPECT_EQ(world->sends[0].arg, static_cast<int32_t>(kTrader));
  EXPECT_EQ(payloadOf(0), i32s({0, -1, -1, 2, 0, 0, 50}));
  EXPECT_LT(window_slots[WindowKind::Give], 0);
  EXPECT_EQ(pick_give_target, 0u);
  EXPECT_EQ(interaction_target_id, 0u) << "a player does not become the interaction target";
}

// Each entry keeps the page it was picked on: all three potions of page 0, one potion of page 1
// through the tab of the bag window beside the give window, back to page 0; Give sends both
// places as the cells show them and the potions of page 0 whole. The give window has no page
// arrows of its own: where other item pickers have them, a click turns no page.
TEST_F(GiveWindow, EntriesKeepTheirPages) {
  C().pages[1].slots[0] = slot(3001, 1, 30);
  C().pages[1].slots[1] = slot(2001, 2, 28);
  openBagOfTwoPages();
  ASSERT_GE(window_slots[WindowKind::Bag], 0);
  opened();
  click(205, 230);
  click(235, 230);
  ASSERT_EQ(bag_page, 0);

  clickCell(0, kRightRelease);
  bagTab(1);
  ASSERT_EQ(bag_page, 1);
  clickCell(1);
  bagTab(0);
  ASSERT_EQ(bag_page, 0);
  frame();  // a frame's amount cut with page 0 current
  EXPECT_EQ((std::vector<int32_t>{C().give.amount[0], C().give.amount[1]}), (std::vector<int32_t>{3, 1}));
  clickGive();
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x70007});
  EXPECT_EQ(payloadOf(0), i32s({0, 25, -1, 3, 1, 0, 0}));
  EXPECT_GE(window_slots[WindowKind::Bag], 0);
}

// Beside an open trade: the trade window keeps the front, so the click meant for the give window
// goes to the trade's offer and leaves the give group alone; once the trade ends, Give sends only
// what the give window took.
TEST_F(GiveWindow, BesideATrade) {
  dispatch(0x80002, static_cast<int32_t>(kTrader));
  ASSERT_GE(window_slots[WindowKind::Trade], 0);
  opened();
  clickCell(0);
  EXPECT_EQ(C().pages[0].own_trade.group.amount[0], 1);
  EXPECT_EQ(C().give.code[0], -1);
  dispatch(0x80003, 0);
  ASSERT_LT(window_slots[WindowKind::Trade], 0);
  clickCell(0, kRightRelease);
  clickGive();
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x70007});
  EXPECT_EQ(payloadOf(0), i32s({0, -1, -1, 3, 0, 0, 0}));
}

TEST_F(GiveWindow, GoldOnlyNothingAndReopening) {
  opened();
  clickGive();
  EXPECT_EQ(popups(), std::vector<std::string>{"No item or gold to give! "});
  EXPECT_TRUE(world->sends.empty());
  EXPECT_GE(window_slots[WindowKind::Give], 0);

  // A second opening only empties the group.
  clickCell(0);
  EXPECT_EQ(C().give.code[0], 0);
  dispatch(0x40012, static_cast<int32_t>(kTrader));
  EXPECT_EQ(C().give.code[0], -1);
  frame();

  amount_edits[6].insert_text("1");
  clickGive();
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x70007});
  EXPECT_EQ(payloadOf(0), i32s({-1, -1, -1, 0, 0, 0, 1}));
}

TEST_F(GiveWindow, CellsTakeBackAndRightClicks) {
  opened();
  clickCell(0, kRightRelease);
  EXPECT_EQ(C().give.amount[0], 3);
  C().pages[0].slots[0].amount = 2;
  frame();
  EXPECT_EQ(C().give.amount[0], 2) << "cut to the slot's count";
  click(24 + 5, 242 + 5);
  EXPECT_EQ(C().give.amount[0], 1);
  click(24 + 5, 242 + 5, kRightRelease);
  EXPECT_EQ(C().give.code[0], -1);
  click(5, 300, kRightRelease);
  EXPECT_LT(window_slots[WindowKind::Give], 0);
  EXPECT_TRUE(world->sends.empty());
}

// The potions put into the give window, then moved to another slot in the bag window beside it:
// the entry's place holds nothing after the move's reply, so the entry is freed, its cell empty,
// and Give has nothing to send.
TEST_F(GiveWindow, AnEntryWhosePlaceTheBagEmptiedIsFreed) {
  openBagOfTwoPages();
  opened();
  clickCell(0, kRightRelease);
  ASSERT_EQ(C().give.amount[0], 3);
  for (int32_t slot : {0, 5}) {
    at(kBagX + 44 + 40 * slot + 5, kBagY + 268 + 5, kEventLeftPress);
    runFrame({.x = kBagX + 44 + 40 * slot + 5, .y = kBagY + 268 + 5, .event = kLeftRelease});
  }
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x70004});
  dispatch(0x70004, 2, placed(0, slot(-1, 0)) + placed(5, slot(2001, 3, 28)));
  at(kX + 5, kY + 200, 0);
  EXPECT_EQ(C().give.code[0], -1);
  EXPECT_EQ(C().give.amount[0], 0);
  world->sends.clear();
  clickGive();
  EXPECT_EQ(popups(), std::vector<std::string>{"No item or gold to give! "});
  EXPECT_TRUE(world->sends.empty());
}

TEST_F(GiveWindow, TargetGoneAndNpcTarget) {
  opened();
  scene_remove_char(kTrader);
  frame();
  EXPECT_LT(window_slots[WindowKind::Give], 0);
  EXPECT_EQ(pick_give_target, 0u);
  // give_send to a target that left sends nothing.
  pick_give_target = kTrader;
  give_send();
  EXPECT_TRUE(world->sends.empty());

  opened(kBanker);
  clickCell(0);
  clickGive();
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x70007});
  EXPECT_EQ(interaction_target_id, kBanker);

  window_slots[WindowKind::OwnStall] = 4;
  EXPECT_EQ(give_open_window(), -1);
  window_slots[WindowKind::OwnStall] = -1;
}

}  // namespace give_window_test
