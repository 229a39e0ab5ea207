// The bank and the second storage through the real window lists and dispatcher: the packed item
// requests, the lists, the page tabs, picking and putting between bank, storage and bag, the
// replies' texts, the banker's macro command and the two gold boxes.
#include <algorithm>

#include "base/chat/chat_input_box.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "base/windows/game_edit.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_slots.h"
#include "engine/input/input.h"
#include "items/common/bank_requests.h"
#include "items/common/item_money.h"
#include "items/shop/macro_item_commands.h"
#include "items/windows/amount_window.h"
#include "items/windows/bank_window.h"
#include "items/windows/gold_boxes.h"
#include "tests/items/item_payloads.h"
#include "tests/support/item_tables.h"
#include "tests/ui/game_screen_fixture.h"
#include "world/scene/scene_chars.h"

namespace bank_window_test {

using namespace item_test;
using ui_test::FrameIn;

constexpr uint8_t kLeftPress = 244, kLeftRelease = 245, kRightPress = 247, kRightRelease = 248;
constexpr int32_t kX = 40, kY = 40;  // the bank's and the storage's corner

ITEM_CONTAINERS& C() { return item_containers(); }

class BankTest : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    itemwrite::ItemSpec sword = veldra_test::plain_item(3001, "Iron Sword", 30);
    sword.gearKind = 1;  // place 2
    veldra_test::load_item_tables(dir, {veldra_test::plain_item(2001, "Small Potion", 28), sword});
    for (ITEM_BAG_PAGE& p : C().pages) p.loaded = 1;
    C().pages[0].slots[0] = slot(2001, 5, 28);
    C().pages[0].slots[1] = slot(2001, 1, 28);
    C().equipped.loaded = 1;
    C().equipped.slots[2] = slot(3001, 1, 30);
    item_money = ITEM_MONEY{500, 200, 0, 1, 0, 0};
  }
  static void frame(const FrameIn& in) {
    input(in);
    window_drag_update();
    window_lists_run(0);
  }
  // A click (press and release) at a point of the window.
  static void click(int32_t x, int32_t y, uint8_t event = kLeftRelease) {
    frame({.x = kX + x, .y = kY + y, .event = kLeftPress});
    frame({.x = kX + x, .y = kY + y, .event = event});
  }
  static void clickSlot(int32_t slot, uint8_t event = kLeftRelease) {
    click(26 + 40 * (slot % 6) + 5, 81 + 40 * (slot / 6) + 5, event);
  }
  static void rightSlot(int32_t slot) {
    const int32_t x = kX + 26 + 40 * (slot % 6) + 5, y = kY + 81 + 40 * (slot / 6) + 5;
    frame({.x = x, .y = y, .event = kRightPress});
    frame({.x = x, .y = y, .event = kRightRelease});
  }
  // A bag item picked up as the bag window leaves it.
  static void pickBag(int32_t slot) {
    item_drag.active = 1;
    item_drag.pick = slot;
    item_drag.icon = 28;
    item_drag.item_id = 2001;
    item_drag.source_kind = DRAG_SOURCE_BAG;
  }
  std::vector<std::string> sent() const {
    std::vector<std::string> out;
    for (const auto& m : world->sends) {
      char t[48];
      std::snprintf(t, sizeof t, "0x%x 0x%x", m.id, static_cast<uint32_t>(m.arg));
      out.emplace_back(t);
    }
    return out;
  }
  void openBank() {
    bank_open_window();
    frame({});
    world->sends.clear();
  }
};

using BankWindow = BankTest;

// The box takes the typed characters while it is in the active edit list.
bool active(CEditBox* box) {
  for (int32_t i = 0; i < edit_list_count(); ++i)
    if (edit_list_at(i) == box) return true;
  return false;
}

TEST_F(BankWindow, PackedRequests) {
  struct Case {
    bool deposit;
    int32_t first, amount, second;
    uint32_t word;
  };
  const Case cases[] = {
      {true, 27, 5, 46, (27u << 16) + (5u << 8) + 46},
      {false, 46, 5, 27, (46u << 24) + (5u << 16) + 27},
      // 300 units are held to 255 and never reach the neighbouring code.
      {true, 27, 300, 46, (27u << 16) + (255u << 8) + 46},
      {false, 46, 300, 27, (46u << 24) + (255u << 16) + 27},
      {true, 1, -4, 2, (1u << 16) + 2},
      // Codes are held to their fields: 8 bits for the bank, 16 for the bag.
      {true, 0x1FFFF, 1, 0x1FF, (0xFFFFu << 16) + (1u << 8) + 0xFF},
      {false, 0x1FF, 1, 0x1FFFF, (0xFFu << 24) + (1u << 16) + 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(c.deposit ? bank_deposit_word(c.first, c.amount, c.second) : bank_withdraw_word(c.first, c.amount, c.second),
              c.word);
  }
  // The senders add the current pages: bag slot 3 of page 1 and bank slot 10 of page 1.
  bag_page = 1;
  C().bank_page = 1;
  bank_send_deposit_item(3, 5, 10);
  bank_send_withdraw_item(10, 5, 3);
  bank_send_deposit_gold(100);
  bank_send_withdraw_gold(7);
  bank_request_list();
  EXPECT_EQ(sent(), (std::vector<std::string>{"0x7000f 0x1b052e", "0x70010 0x2e05001b", "0xa0003 0x64", "0xa0004 0x7",
                                              "0xa0005 0x0"}));
}

TEST_F(BankWindow, ListFillsBothPagesAndMarksPageZero) {
  C().bank[0].slots[9] = slot(3001, 1, 30);
  C().bank[1].loaded = 1;
  std::string entries = entry(5, slot(2001, 4, 28)) + entry(ITEM_CODE_BANK + 40, slot(3001, 1, 30)) +
                        entry(80, slot(2001, 9, 28));  // page 2: skipped
  dispatch(0xa0005, 0, entries + std::string(10, '\0'));  // a trailing part of an entry is ignored
  EXPECT_EQ(C().bank[0].loaded, 1);
  EXPECT_EQ(C().bank[1].loaded, 0);
  EXPECT_EQ(C().bank[0].slots[9].id, -1);
  EXPECT_EQ(C().bank[0].slots[5].amount, 4);
  EXPECT_EQ(C().bank[1].slots[4].id, 3001);

  // Page 1 cannot be chosen without the flag; with it, it shows empty as it is not loaded.
  openBank();
  click(80, 60);
  EXPECT_EQ(C().bank_page, 0);
  bank_state.second_page = 1;
  click(80, 60);
  EXPECT_EQ(C().bank_page, 1);
  EXPECT_EQ(C().bank_second_page, 0);
  EXPECT_EQ(C().bank_working.slots[4].id, -1);
  click(30, 60);
  EXPECT_EQ(C().bank_page, 0);
  EXPECT_EQ(C().bank_second_page, 1);
}

TEST_F(BankWindow, BankToBankReadsBothPages) {
  C().bank[0].loaded = C().bank[1].loaded = 1;
  C().bank[0].slots[2] = slot(2001, 3, 28);
  bank_state.second_page = 1;
  openBank();
  clickSlot(2);
  EXPECT_EQ(item_drag.source_kind, DRAG_SOURCE_BANK);
  EXPECT_EQ(item_drag.active, 1);
  click(80, 60);  // page 1, the picked item's page kept
  EXPECT_EQ(C().bank_second_page, 0);
  clickSlot(5);
  ASSERT_EQ(sent(), std::vector<std::string>{"0x70004 0x0"});
  EXPECT_EQ(world->sends[0].payload, (std::vector<uint8_t>{2, 0, 2, 0, 41, 0, 2, 0, 0, 0}));

  // The same slot again puts the item back.
  world->sends.clear();
  click(30, 60);
  clickSlot(2);
  clickSlot(2);
  EXPECT_TRUE(world->sends.empty());
  EXPECT_EQ(item_drag.pick, -1);
}

TEST_F(BankWindow, BagItemsIntoTheBank) {
  C().bank[0].loaded = 1;
  openBank();
  // A stack asks for the amount; OK sends it.
  pickBag(0);
  clickSlot(7);
  ASSERT_GE(window_slots[WindowKind::AmountEntry], 0);
  EXPECT_EQ(item_drag.amount_mode, AMOUNT_MODE_DEPOSIT);
  EXPECT_TRUE(world->sends.empty());
  amount_edits[1].insert_text("9");
  frame({});
  EXPECT_EQ(edit_get_int(&amount_edits[1]), 5);  // cut to the stack
  amount_edits[1].clear_text();
  amount_edits[1].insert_text("2");
  int32_t r[4];
  uint32_t state = 0;
  ASSERT_EQ(window_get_rect(window_slots[WindowKind::AmountEntry], r, &state, 0), 0);
  frame({.x = r[0] + 70, .y = r[1] + 70, .event = kLeftRelease});
  EXPECT_EQ(sent(), std::vector<std::string>{"0x7000f 0x207"});
  EXPECT_EQ(item_drag.active, 0);

  // A right click deposits a stack whole; a single unit goes at once.
  world->sends.clear();
  pickBag(0);
  rightSlot(8);
  pickBag(1);
  clickSlot(9);
  EXPECT_EQ(sent(), (std::vector<std::string>{"0x7000f 0x508", "0x7000f 0x10109"}));
  EXPECT_LT(window_slots[WindowKind::AmountEntry], 0);
}

TEST_F(BankWindow, TakeOffIntoTheBank) {
  C().bank[0].loaded = 1;
  C().bank[0].slots[3] = slot(2001, 1, 28);
  openBank();
  const auto pickPlace = [] {
    item_drag.active = 1;
    item_drag.pick = 2;
    item_drag.icon = 30;
    item_drag.source_kind = DRAG_SOURCE_EQUIPPED;
  };
  // An occupied slot cancels the put.
  pickPlace();
  clickSlot(3);
  EXPECT_TRUE(world->sends.empty());
  EXPECT_EQ(item_drag.active, 0);
  EXPECT_EQ(item_drag.take_off, 0);
  pickPlace();
  clickSlot(4);
  ASSERT_EQ(sent(), std::vector<std::string>{"0x70008 0x2"});
  EXPECT_EQ(world->sends[0].payload, (std::vector<uint8_t>{2, 0, 1, 0, 4, 0, 2, 0, 0, 0}));
  EXPECT_EQ(item_drag.take_off, 1);
  EXPECT_EQ(item_drag.target_kind, DRAG_TARGET_BANK);
}

TEST_F(BankWindow, StorageListToggles) {
  dispatch(0xa0008, 9, entry(ITEM_CODE_STORAGE + 3, slot(2001, 2, 28)) + entry(40, slot(2001, 1, 28)));
  ASSERT_GE(window_slots[WindowKind::SecondStorage], 0);
  EXPECT_EQ(bank_storage_kind, 9);
  EXPECT_EQ(C().storage.loaded, 1);  // a definition was found
  EXPECT_EQ(C().storage.slots[3].amount, 2);
  frame({});

  // Moves inside the storage name it by its kind on both sides.
  clickSlot(3);
  EXPECT_EQ(item_drag.source_kind, DRAG_SOURCE_STORAGE);
  clickSlot(4);
  ASSERT_EQ(sent(), std::vector<std::string>{"0x70004 0x0"});
  EXPECT_EQ(world->sends[0].payload, (std::vector<uint8_t>{3, 0, 9, 0, 4, 0, 9, 0, 0, 0}));

  // A second list closes the window; an empty one empties the storage and counts as loaded.
  C().storage.loaded = 0;
  dispatch(0xa0008, 9);
  EXPECT_LT(window_slots[WindowKind::SecondStorage], 0);
  EXPECT_EQ(C().storage.slots[3].id, -1);
  EXPECT_EQ(C().storage.loaded, 1);

  // Entries of unknown items fill their slots but do not mark the storage loaded.
  C().storage.loaded = 0;
  dispatch(0xa0008, 9, entry(ITEM_CODE_STORAGE + 1, slot(7777, 1, 28)));
  EXPECT_EQ(C().storage.slots[1].id, 7777);
  EXPECT_EQ(C().storage.loaded, 0);
}

TEST_F(BankWindow, ClosingAndReplyTexts) {
  openBank();
  frame({.x = 600, .y = 500, .event = kRightRelease});  // outside any window: nothing
  ASSERT_GE(window_slots[WindowKind::Bank], 0);
  frame({.x = kX + 200, .y = kY + 40, .event = kRightRelease});
  EXPECT_LT(window_slots[WindowKind::Bank], 0);
  openBank();
  frame({.x = kX + 200, .y = kY + 40, .scan = 155});
  EXPECT_LT(window_slots[WindowKind::Bank], 0);
  const auto& lines = hp().debugLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "window close bank"), 2);

  struct Case {
    uint32_t id;
    int32_t value;
    const char* text;
  };
  const Case cases[] = {
      {0xa0003, -1, "Deposit gold error, please contact GM!"},
      {0xa0004, -1, "Withdraw gold error, please contact GM!"},
      {0xa0006, -1, "Your pocket is full!"},
      {0xa000b, -2, "You bank is full!"},
      {0xa0007, -1, "Withdraw item error, please contact GM!"},
      {0xa000c, -1, "Withdraw item error, please contact GM!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const size_t before = logLines(c.text).size();
    dismissNextBox();
    dispatch(c.id, c.value);
    EXPECT_EQ(logLines(c.text).size(), before + 1);
  }
  const size_t boxes = logLines("GM!").size() + logLines("full!").size();
  for (uint32_t id : {0xa0003u, 0xa0004u, 0xa0006u, 0xa0007u}) dispatch(id, 0);
  EXPECT_EQ(logLines("GM!").size() + logLines("full!").size(), boxes);
}

TEST_F(BankWindow, BankerCommand) {
  macro_item_command(0x26);
  EXPECT_GE(window_slots[WindowKind::Bank], 0);
  EXPECT_GE(window_slots[WindowKind::Bag], 0);
  EXPECT_EQ(bank_state.bank_mode, 1);
  EXPECT_EQ(bank_state.selected, -1);
  EXPECT_EQ(sent(), std::vector<std::string>{"0xa0005 0x0"});
  // Once the list came it is not asked for again; the bag stays open.
  dispatch(0xa0005, 0);
  world->sends.clear();
  macro_item_command(0x26);
  macro_item_command(0x26);
  EXPECT_TRUE(world->sends.empty());
  EXPECT_GE(window_slots[WindowKind::Bank], 0);
  EXPECT_GE(window_slots[WindowKind::Bag], 0);
}

// ---- the gold boxes -----------------------------------------------------------------------

constexpr int32_t kBoxX = 300, kBoxY = 210;  // the deposit box's corner

class GoldBoxes : public BankTest {
 protected:
  static void boxFrame(const FrameIn& in) {
    input(in);
    if (MODAL_BOX_HANDLER) MODAL_BOX_HANDLER();
  }
  void type(const char* text) {
    for (const char* c = text; *c; ++c) {
      advance(31);
      input_add_char(static_cast<uint8_t>(*c));
      boxFrame({});
    }
    advance(31);
    boxFrame({});
  }
  void openDeposit() {
    edit_list_add(&chat_input_box);  // as in the game, the chat line is in the active list
    openBank();
    click(60, 400);
    ASSERT_EQ(MODAL_BOX_HANDLER, gold_deposit_box_run);
  }
};

TEST_F(GoldBoxes, DepositCutToTheGoldAndSent) {
  openDeposit();
  type("900");
  EXPECT_EQ(edit_get_int(&amount_edits[8]), 500);  // the pocket's 500
  // Enter sends within the limit and closes with the box deactivated.
  boxFrame({.scan = 141});
  EXPECT_EQ(sent(), std::vector<std::string>{"0xa0003 0x1f4"});
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  EXPECT_EQ(gold_boxes.deposit_amount, 0);
  EXPECT_FALSE(active(&amount_edits[8]));
  EXPECT_TRUE(chat_input_box.is_focused());
}

TEST_F(GoldBoxes, NothingSentWithoutAnAmount) {
  // Enter with nothing typed sends nothing; the withdraw button of an empty bank sends nothing.
  openDeposit();
  boxFrame({.scan = 141});
  EXPECT_EQ(MODAL_BOX_HANDLER, gold_deposit_box_run);
  item_money.bank = 0;
  boxFrame({.x = kBoxX + 180, .y = kBoxY + 20, .event = kLeftRelease});  // close button
  click(200, 400);
  ASSERT_EQ(MODAL_BOX_HANDLER, gold_withdraw_box_run);
  boxFrame({.x = 320 + 130, .y = 230 + 155, .event = kLeftRelease});
  EXPECT_TRUE(world->sends.empty());
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  EXPECT_EQ(sounds("EFC\\button03.wav"), 2);
}

TEST_F(GoldBoxes, ButtonsAndClosing) {
  // The withdraw box's button sends at least 1, cut to the bank's gold.
  openBank();
  click(200, 400);
  type("250");
  EXPECT_EQ(edit_get_int(&amount_edits[8]), 200);
  boxFrame({.x = 320 + 29, .y = 230 + 150, .event = kLeftRelease});  // the inactive deposit button
  EXPECT_TRUE(world->sends.empty());
  boxFrame({.x = 320 + 130, .y = 230 + 155, .event = kLeftRelease});
  EXPECT_EQ(sent(), std::vector<std::string>{"0xa0004 0xc8"});

  // The close button leaves the amount box active; a right click deactivates it.
  click(60, 400);
  boxFrame({.x = kBoxX + 180, .y = kBoxY + 20, .event = kLeftRelease});
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  EXPECT_TRUE(active(&amount_edits[8]));
  click(60, 400);
  boxFrame({.x = kBoxX + 100, .y = kBoxY + 100, .event = kRightRelease});
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  EXPECT_FALSE(active(&amount_edits[8]));
  // A right click outside the box does nothing.
  click(60, 400);
  boxFrame({.x = 10, .y = 10, .event = kRightRelease});
  EXPECT_EQ(MODAL_BOX_HANDLER, gold_deposit_box_run);

  // The own character's state bit 8 closes the box.
  addPlayer();
  frame_input.own_scene_index = scene_find_char(scene_test::kPlayerId);
  scene_chars.data[frame_input.own_scene_index].flags |= 0x08;
  boxFrame({});
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  EXPECT_EQ(world->sends.size(), 1u);
}

}  // namespace bank_window_test
