// The bag window through the real window lists: picking and putting, splitting through the
// amount window, use, lock mode, links, drops, the equipped places and the page tabs.
#include <algorithm>

#include "base/chat/chat_input_box.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "base/items/item_lock.h"
#include "base/state/mouse_cursor.h"
#include "base/state/player_state.h"
#include "base/windows/confirm_box.h"
#include "base/windows/game_edit.h"
#include "base/windows/item_window_art.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_slots.h"
#include "items/common/item_owner.h"
#include "items/windows/amount_window.h"
#include "items/windows/bag_window.h"
#include "tests/items/item_payloads.h"
#include "tests/support/item_tables.h"
#include "tests/ui/game_screen_fixture.h"
#include "world/hud/hud_state.h"

namespace {

using namespace item_test;
using ui_test::FrameIn;

constexpr uint8_t kLeftPress = 244, kLeftRelease = 245, kRightRelease = 248;
constexpr int32_t kX = 420, kY = 40;  // the bag's corner without window art

ITEM_CONTAINERS& C() { return item_containers(); }

class BagWindow : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    itemwrite::ItemSpec sword = veldra_test::plain_item(3001, "Iron Sword", 30);
    sword.gearKind = 1;  // place 2
    veldra_test::load_item_tables(dir, {veldra_test::plain_item(2001, "Small Potion", 28), sword,
                                        veldra_test::plain_item(49176, "Experience Scroll", 33)});
    player_state.details_valid = 1;
    item_owner.bag_grade = 1;
    for (ITEM_BAG_PAGE& p : C().pages) p.loaded = 1;
    C().pages[2].loaded = C().pages[3].loaded = 0;
    C().pages[0].slots[0] = slot(2001, 5, 28);
    C().pages[0].slots[1] = slot(3001, 1, 30);
    C().pages[0].slots[2] = slot(49176, 1, 33);
    C().pages[0].slots[3] = slot(2001, 2, 28, 0, 1);  // locked
    item_toggle_bag_window();
    frame({});
    world->sends.clear();
  }
  static void frame(const FrameIn& in) {
    input(in);
    window_drag_update();
    window_lists_run(0);
  }
  // A click (press and release) on a bag slot, an equipped place or a point of the window.
  static void click(int32_t x, int32_t y, uint8_t ctrl = 0, uint8_t alt = 0) {
    frame({.x = kX + x, .y = kY + y, .event = kLeftPress, .alt = alt, .ctrl = ctrl});
    frame({.x = kX + x, .y = kY + y, .event = kLeftRelease, .alt = alt, .ctrl = ctrl});
  }
  static void clickSlot(int32_t slot, uint8_t ctrl = 0, uint8_t alt = 0) {
    click(44 + 40 * (slot % 6) + 5, 268 + 40 * (slot / 6) + 5, ctrl, alt);
  }
  static void rightSlot(int32_t slot) {
    frame({.x = kX + 44 + 40 * (slot % 6) + 5, .y = kY + 268 + 40 * (slot / 6) + 5, .event = kRightRelease});
  }
  // The confirm box's yes, as its handler runs it: the action, then the box is gone.
  static void answerYes() {
    ConfirmCallback yes = confirm_box.yes;
    confirm_box_clear();
    MODAL_BOX_HANDLER = nullptr;
    yes();
  }
  std::vector<uint32_t> sentIds() const {
    std::vector<uint32_t> out;
    for (const auto& m : world->sends) out.push_back(m.id);
    return out;
  }
};

TEST_F(BagWindow, PickAndPut) {
  ASSERT_GE(window_slots[WindowKind::Bag], 0);
  const auto& lines = hp().debugLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "window open bag"), lines.end());

  // The same slot twice puts the item back without a request.
  clickSlot(0);
  EXPECT_EQ(item_drag.active, 1);
  EXPECT_EQ(item_drag.icon, 28);
  EXPECT_EQ(item_drag.source_kind, DRAG_SOURCE_BAG);
  clickSlot(0);
  EXPECT_EQ(item_drag.active, 0);
  EXPECT_EQ(item_drag.pick, -1);
  EXPECT_TRUE(world->sends.empty());

  // A move: 0x70004 with slot 0 to slot 7, the drag waits for the reply.
  clickSlot(0);
  clickSlot(7);
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x70004});
  EXPECT_EQ(world->sends[0].payload, (std::vector<uint8_t>{0, 0, 0, 0, 7, 0, 0, 0, 0, 0}));
  EXPECT_EQ(item_drag.active, 1);
  dispatch(0x70004, -1);
  EXPECT_EQ(item_drag.active, 0);

  // An empty slot picks nothing.
  clickSlot(9);
  EXPECT_EQ(item_drag.active, 0);
  EXPECT_EQ(sounds("EFC\\button01.wav"), 5);
}

TEST_F(BagWindow, SplitThroughTheAmountWindow) {
  frame({.x = kX + 49, .y = kY + 273, .event = kLeftPress, .ctrl = 1});
  ASSERT_GE(window_slots[WindowKind::AmountEntry], 0);
  EXPECT_EQ(item_drag.amount_mode, AMOUNT_MODE_SPLIT);
  frame({});
  amount_edits[1].insert_text("9");
  frame({});
  EXPECT_EQ(edit_get_int(&amount_edits[1]), 4);  // cut to the stack less one
  // OK: 0x70019 with the amount and the slot.
  const int32_t aw = window_slots[WindowKind::AmountEntry];
  int32_t r[4];
  uint32_t state = 0;
  ASSERT_EQ(window_get_rect(aw, r, &state, 0), 0);
  frame({.x = r[0] + 70, .y = r[1] + 70, .event = kLeftRelease});
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x70019});
  EXPECT_EQ(world->sends[0].arg, 4);
  EXPECT_EQ(world->sends[0].payload, (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_LT(window_slots[WindowKind::AmountEntry], 0);
  EXPECT_EQ(item_drag.active, 0);
  EXPECT_EQ(amount_window.chosen, 1);
}

TEST_F(BagWindow, Use) {
  // A confirmed item asks with its name; another is used at once.
  frame_input.frame_time = now();
  rightSlot(2);
  EXPECT_STREQ(confirm_box.question, "Are you sure to use #GExperience Scroll#N?");
  EXPECT_TRUE(world->sends.empty());
  EXPECT_EQ(item_drag.active, 0);  // handled: the pick ends
  answerYes();
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x70005});
  EXPECT_EQ(world->sends[0].arg, 2);
  advance(100);
  rightSlot(0);
  EXPECT_EQ(world->sends.back().id, 0x70005u);
  EXPECT_EQ(world->sends.back().arg, 0);

  // Both bank windows open: no use, the pick stays and the next click moves it.
  advance(100);
  world->sends.clear();
  window_slots[WindowKind::Bank] = 90;
  window_slots[WindowKind::SecondStorage] = 91;
  rightSlot(0);
  EXPECT_TRUE(world->sends.empty());
  EXPECT_EQ(item_drag.active, 1);
  clickSlot(8);
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0x70004});
}

TEST_F(BagWindow, BankAndStorageToTheBag) {
  // A bank stack of 1 comes with one click; one of 5 asks for the amount.
  C().bank_working.slots[4] = slot(2001, 1, 28);
  C().bank_working.slots[5] = slot(2001, 5, 28);
  item_drag.active = 1;
  item_drag.pick = 4;
  item_drag.icon = 28;
  item_drag.source_kind = DRAG_SOURCE_BANK;
  amount_window.pending = 0;
  clickSlot(10);
  // Bank code 4, one unit, bag code 10.
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x70010});
  EXPECT_EQ(static_cast<uint32_t>(world->sends[0].arg), (4u << 24) | (1u << 16) | 10u);
  item_drag.active = 1;
  item_drag.pick = 5;
  item_drag.source_kind = DRAG_SOURCE_BANK;
  clickSlot(11);
  EXPECT_GE(window_slots[WindowKind::AmountEntry], 0);
  EXPECT_EQ(item_drag.amount_mode, AMOUNT_MODE_WITHDRAW);
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0x70010});
}

TEST_F(BagWindow, TabsLockLinkAndStall) {
  // Tab 2 does nothing at grade 1; tab 1 switches.
  click(20, 350);
  EXPECT_EQ(bag_page, 0);
  click(20, 310);
  EXPECT_EQ(bag_page, 1);
  click(20, 270);
  EXPECT_EQ(bag_page, 0);

  // Lock mode: cursor 12 and a chat line; a slot with an item sends 0x7001a and ends it.
  click(315, 295);
  EXPECT_EQ(item_lock_mode, 1);
  EXPECT_EQ(cursor(), 12);
  EXPECT_EQ(chatLines(), std::vector<std::string>{"Please select item to be locked."});
  clickSlot(9);  // empty: still on
  EXPECT_EQ(item_lock_mode, 1);
  clickSlot(1);
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x7001a});
  EXPECT_EQ(world->sends[0].arg, 1);
  EXPECT_EQ(item_drag.target_kind, DRAG_TARGET_LOCK);
  EXPECT_EQ(item_lock_mode, 0);
  EXPECT_EQ(cursor(), 0);

  // Alt + click: the item's link into the chat line.
  chat_input_box.clear_text();
  clickSlot(1, 0, 1);
  char text[64];
  chat_input_box.get_text(text, sizeof text);
  EXPECT_STREQ(text, "#p[Iron Sword]#n");
  EXPECT_EQ(item_drag.active, 0);

  // The stall button asks the server and goes to page 0.
  world->sends.clear();
  bag_page = 1;
  click(300, 375);
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0x120007});
  EXPECT_EQ(bag_page, 0);
}

TEST_F(BagWindow, DropsAndEquippedPlaces) {
  // A pick released over the ground asks before dropping; a locked one is refused.
  clickSlot(0);
  PICK_AREA = HIT_GROUND;
  EXPECT_EQ(item_drop_on_scene(), 1);
  EXPECT_STREQ(confirm_box.question, "Are you sure to drop?#83");
  EXPECT_EQ(item_drag.active, 0);
  answerYes();
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0x70003});
  clickSlot(3);
  PICK_AREA = HIT_SCENE_CHAR;
  EXPECT_EQ(item_drop_on_scene(), 1);
  EXPECT_EQ(popups(), std::vector<std::string>{"The item is locked, unable to be sold, traded and discarded."});
  PICK_AREA = HIT_WINDOW;
  EXPECT_EQ(item_drop_on_scene(), 0);

  // A right click on a worn item takes it off into a bag slot the server chooses.
  world->sends.clear();
  C().equipped.loaded = 1;
  C().equipped.slots[2] = slot(3001, 1, 30);
  frame({.x = kX + 40, .y = kY + 160, .event = kRightRelease});
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x70008});
  EXPECT_EQ(world->sends[0].arg, 2);
  EXPECT_EQ(world->sends[0].payload, (std::vector<uint8_t>{2, 0, 1, 0, 0xFF, 0xFF, 0, 0, 0, 0}));

  // A worn item put on an empty bag slot goes to that slot.
  world->sends.clear();
  item_drag_end();
  click(40, 160);
  ASSERT_EQ(item_drag.source_kind, DRAG_SOURCE_EQUIPPED);
  clickSlot(9);
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x70008});
  EXPECT_EQ(world->sends[0].payload, (std::vector<uint8_t>{2, 0, 1, 0, 9, 0, 0, 0, 0, 0}));
  item_drag_end();

  // Putting a bag gear item on a place equips it (a use request); closing clears the take-off flag.
  world->sends.clear();
  advance(200);
  clickSlot(1);
  EXPECT_EQ(item_drag.gear_place, 2);
  click(40, 160);
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0x70005});
  item_drag.take_off = 1;
  frame({.x = kX + 5, .y = kY + 5, .event = kRightRelease});
  EXPECT_LT(window_slots[WindowKind::Bag], 0);
  EXPECT_EQ(item_drag.take_off, 0);
}

TEST_F(BagWindow, LevelTags) {
  const struct {
    int32_t id, tag;
  } tags[] = {{34001, 1}, {34144, 14}, {35012, 2}, {36052, 26}, {36001, 1}, {34000, 0}, {36053, 0}};
  for (const auto& t : tags) EXPECT_EQ(bag_level_tag(t.id), t.tag) << t.id;
  EXPECT_EQ(bag_hit(44, 268), BAG_CONTROL_SLOT);
  EXPECT_EQ(bag_hit(76, 268), -1);  // right edge outside
  EXPECT_EQ(bag_hit(333, 34), BAG_CONTROL_CLOSE);
  EXPECT_EQ(bag_hit(150, 208), -1);
  EXPECT_EQ(bag_hit(150, 207), BAG_CONTROL_EQUIPPED + 6);

  // The windows' places come from the frames of the window art (the lower panel's box is 0,0).
  const WINDOW_RECT panel = item_window_rect(ITEM_FRAME_LOWER_PANEL);
  EXPECT_EQ((std::vector<int32_t>{panel.x0, panel.y0, panel.x1, panel.y1}), (std::vector<int32_t>{0, 0, 282, 130}));
  const WINDOW_RECT bag = item_window_rect(ITEM_FRAME_BAG);
  EXPECT_EQ((std::vector<int32_t>{bag.x0, bag.y0, bag.x1, bag.y1}), (std::vector<int32_t>{420, 40, 790, 470}));
}

}  // namespace
