// The gear window and the item mall as the window lists run them, their requests and replies,
// and the character-state messages of the own timed state.
#include <algorithm>

#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "base/items/timed_state.h"
#include "base/windows/game_edit.h"
#include "base/windows/message_box.h"
#include "base/windows/tip_state.h"
#include "base/windows/window_slots.h"
#include "engine/input/input.h"
#include "items/common/item_money.h"
#include "items/shop/macro_item_commands.h"
#include "items/windows/amount_window.h"
#include "items/windows/gear_window.h"
#include "items/windows/mall_window.h"
#include "plat/crt.h"
#include "tests/items/item_payloads.h"
#include "tests/support/item_tables.h"
#include "tests/ui/game_screen_fixture.h"
#include "world/scene/scene_chars.h"

namespace gear_mall_test {

using namespace item_test;
using ui_test::FrameIn;

constexpr uint8_t kLeftRelease = 245;
constexpr int32_t kGx = 252, kGy = 140;  // the gear window's corner
constexpr int32_t kMx = 145, kMy = 110;  // the mall's

ITEM_CONTAINERS& C() { return item_containers(); }

class ItemWindows : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    veldra_test::load_item_tables(dir, {veldra_test::plain_item(2001, "Small Potion", 28),
                                        veldra_test::plain_item(2002, "Magic Potion", 29),
                                        veldra_test::plain_item(3001, "Iron Sword", 30)});
    C().pages[0].loaded = 1;
    C().pages[0].slots[3] = slot(2001, 2, 28);
    C().pages[0].slots[4] = slot(3001, 1, 30);
  }
  static void frame(const FrameIn& in = {}) {
    input(in);
    window_drag_update();
    window_lists_run(0);
  }
  static void click(int32_t x, int32_t y, uint8_t event = kLeftRelease) {
    frame({.x = x, .y = y, .event = 241});
    frame({.x = x, .y = y, .event = event});
  }
  // A bag item picked up as the bag's click leaves it.
  static void pick(int32_t slot) {
    item_drag.active = 1;
    item_drag.source_kind = DRAG_SOURCE_BAG;
    item_drag.pick = slot;
  }
  static void place(int32_t p) {
    static constexpr int32_t x[5] = {41, 39, 103, 168, 232}, y[5] = {91, 177, 177, 177, 177};
    click(kGx + x[p] + 5, kGy + y[p] + 5);
  }
  static void confirm() { click(kGx + 150, kGy + 296); }
  static std::string gearResult(std::initializer_list<uint16_t> words) {
    plat::ByteWriter w;
    for (uint16_t v : words) w.u16(v);
    return bytes(w);
  }
  static std::string mallRows(std::initializer_list<MALL_ROW> rows) {
    plat::ByteWriter w;
    for (const MALL_ROW& r : rows) plat::writeFields(w, r, MALL_ROW_WALK);
    return bytes(w);
  }
  size_t debugCount(const std::string& line) {
    const auto& lines = hp().debugLines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }
};

using GearWindow = ItemWindows;
using Mall = ItemWindows;
using TimedState = ItemWindows;

TEST_F(GearWindow, OpenDecodes) {
  struct Case {
    uint32_t value;
    uint8_t kind, first;
    uint32_t second;
  };
  const Case cases[] = {{0x12000500, 1, 2, 0x500}, {0x2F123456, 2, 15, 0x123456}, {0x30000000, 3, 0, 0},
                        {0x41000001, 4, 1, 1},     {0x53000007, 0, 3, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    dispatch(0x7001c, static_cast<int32_t>(c.value));
    EXPECT_GE(window_slots[WindowKind::Gear], 0);
    EXPECT_EQ(gear.kind, c.kind);
    EXPECT_EQ(gear.first, c.first);
    EXPECT_EQ(gear.second, c.second);
    // A second opener toggles the window closed (and keeps its own numbers).
    dispatch(0x7001c, static_cast<int32_t>(c.value));
    EXPECT_LT(window_slots[WindowKind::Gear], 0);
  }
  // The server's command 0x5f closes an open window only.
  macro_item_command(0x5f);
  EXPECT_LT(window_slots[WindowKind::Gear], 0);
  dispatch(0x7001c, 0x12000500);
  macro_item_command(0x5f);
  EXPECT_LT(window_slots[WindowKind::Gear], 0);
}

TEST_F(GearWindow, PlacesAndRequest) {
  dispatch(0x7001c, 0x12000500);
  frame();
  world->sends.clear();
  // Only the main place: Confirm sends nothing.
  pick(3);
  place(0);
  EXPECT_EQ(gear.used[0], 1);
  EXPECT_EQ(item_drag.active, 0);  // the pick ends
  confirm();
  EXPECT_TRUE(world->sends.empty());
  // The same bag place twice is refused; the amount window's reserved place too.
  pick(3);
  place(1);
  EXPECT_EQ(gear.used[1], 0);
  window_slots[WindowKind::AmountEntry] = 99;
  amount_window.reserved_page = 0;
  amount_window.reserved_slot = 4;
  pick(4);
  place(1);
  EXPECT_EQ(gear.used[1], 0);
  window_slots[WindowKind::AmountEntry] = -1;
  pick(4);
  place(1);
  EXPECT_EQ(gear.used[1], 1);
  EXPECT_EQ(gear.slot[1], 4);
  confirm();
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0x7001bu);
  const std::vector<uint8_t> want = {1, 1, 0, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(world->sends[0].payload, want);
  EXPECT_EQ(gear.state, GEAR_SENT);
  EXPECT_EQ(gear.used[0], 1);  // the main item stays
  EXPECT_EQ(gear.used[1], 0);
  // While the request is out any control closes the window.
  place(2);
  EXPECT_LT(window_slots[WindowKind::Gear], 0);
}

TEST_F(GearWindow, ResultRollsThenShows) {
  dispatch(0x7001c, 0x12000500);
  gear.state = GEAR_SENT;
  // 20 bytes: "data error", nothing changed.
  const std::string result = gearResult({1, 3, 0, 0, 0, 0, 25, 40, 0, 0, 0, 0});
  dispatch(0x7001b, 0, result.substr(0, 20));
  EXPECT_EQ(popups(), std::vector<std::string>{"data error"});
  EXPECT_EQ(gear.state, GEAR_SENT);
  dispatch(0x7001b, 0, result);
  EXPECT_EQ(gear.state, GEAR_ROLLING);
  EXPECT_EQ(gear.code[1], 3);
  EXPECT_EQ(gear.value[0], 25);
  frame();
  advance(2999);
  frame();
  EXPECT_EQ(gear.state, GEAR_ROLLING);
  advance(1);
  frame();
  EXPECT_EQ(gear.state, GEAR_SHOWN);
  EXPECT_EQ(debugCount("gear state 3"), 1u);
  // In state 3 any control closes.
  confirm();
  EXPECT_LT(window_slots[WindowKind::Gear], 0);
}

TEST_F(GearWindow, RollRestartsPastTheRange) {
  plat::crt_srand(7);
  gear_roll = 2147483647 - 2344532;
  const int32_t shown = gear_roll_next();
  EXPECT_EQ(gear_roll, 5476123);  // passed 2,147,483,647: started again
  EXPECT_EQ(shown, 5476123 % 566565);
  for (int i = 0; i < 2000; ++i) {
    const int32_t n = gear_roll_next();
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 566565);
  }
}

TEST_F(Mall, ListPagesAndPrices) {
  mall_toggle_window();
  EXPECT_EQ(world->sends.back().id, 0x70012u);
  // 37 goods of category 0 and one of category 1: two pages.
  std::string rows;
  for (uint32_t i = 0; i < 37; ++i) rows += mallRows({{2001, 0, 10, 0, 1.0f}});
  rows += mallRows({{3001, 1, 50, 0, 1.0f}});
  dispatch(0x70012, 38, rows);
  EXPECT_EQ(mall.shown.count, 37);
  EXPECT_EQ(mall_page_count(), 2);
  // Next page, and not past the last one.
  click(kMx + 180, kMy + 340);
  click(kMx + 180, kMy + 340);
  EXPECT_EQ(mall.page, 1);
  click(kMx + 95, kMy + 340);
  click(kMx + 95, kMy + 340);
  EXPECT_EQ(mall.page, 0);
  // A tab rebuilds the shown list in list order; a cell beyond it selects nothing.
  mall.selected = 3;
  click(kMx + 80, kMy + 60);
  EXPECT_EQ(mall.category, 1);
  EXPECT_EQ(mall.shown.count, 1);
  EXPECT_EQ(mall.selected, -1);
  click(kMx + 28 + 40 + 5, kMy + 83 + 5);
  EXPECT_EQ(mall.selected, -1);
  EXPECT_EQ(edit_get_int(&amount_edits[0]), 0);

  struct Price {
    uint32_t id;
    uint16_t price;
    float factor;
    const char* text;
  };
  const Price prices[] = {{2001, 100, 0.8f, "80(Price100)Gold Ingots"},
                          {2001, 100, 1.0005f, "100(Gold ingots)"},
                          {100001, 100, 0.5f, "50(Price100)Silver ingots)"},
                          {100001, 7, 1.0f, "7(Silver ingots)"}};
  for (const Price& p : prices) {
    char text[64];
    mall_price_text(text, MALL_ROW{p.id, 0, p.price, 0, p.factor});
    EXPECT_STREQ(text, p.text);
  }
}

TEST_F(Mall, Buy) {
  mall_toggle_window();
  dispatch(0x70012, 2, mallRows({{2001, 0, 10, 0, 1.0f}, {100005, 0, 3, 0, 1.0f}}));
  frame();
  world->sends.clear();
  // Buy with nothing selected sends nothing.
  click(kMx + 380, kMy + 350);
  EXPECT_TRUE(world->sends.empty());
  // The second cell: amount 1. The box takes no digit that would pass 24: "30" stays 3, "24" is
  // taken.
  click(kMx + 28 + 40 + 5, kMy + 83 + 5);
  EXPECT_EQ(mall.selected, 1);
  EXPECT_EQ(edit_get_int(&amount_edits[0]), 1);
  edit_activate(&amount_edits[0]);
  edit_set_int(&amount_edits[0], 0);
  amount_edits[0].clear_text();
  const auto type = [this](char ch) {
    advance(31);
    input_add_char(static_cast<uint8_t>(ch));
    frame();
  };
  type('3');
  type('0');
  EXPECT_EQ(edit_get_int(&amount_edits[0]), 3);
  amount_edits[0].clear_text();
  type('2');
  type('4');
  EXPECT_EQ(edit_get_int(&amount_edits[0]), 24);
  click(kMx + 380, kMy + 350);
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0x70013u);
  EXPECT_EQ(world->sends[0].arg, 100005);
  EXPECT_EQ(world->sends[0].payload, std::vector<uint8_t>{24});
  EXPECT_EQ(mall.bought_in_gold_ingots, 0);
  // The ingot button.
  click(kMx + 315, kMy + 350);
  EXPECT_EQ(world->sends.back().id, 0x190009u);
  // Key 155 closes; the server's 0x59 opens it again only while closed.
  frame({.scan = 155});
  EXPECT_LT(window_slots[WindowKind::Mall], 0);
  macro_item_command(0x59);
  EXPECT_GE(window_slots[WindowKind::Mall], 0);
  macro_item_command(0x59);
  EXPECT_GE(window_slots[WindowKind::Mall], 0);
}

TEST_F(Mall, Results) {
  struct Case {
    int32_t code;
    const char* chat;   // channel 7
    const char* popup;  // system message
  };
  const Case cases[] = {
      {0, "Success in Purchase!", nullptr},
      {-1, "Wrong Item Parameter! ", nullptr},
      {-2, "Not enough funds available. Purchase failes!", nullptr},
      {-3, "Bag is full or no extra slots to hold item. Purchase fails. ", nullptr},
      {-6, "The purchased items have exceeded Maximum purchase amount which is 24.", nullptr},
      {-7, nullptr, "Ingot has been locked. Please unlock it first"},
      {-4, nullptr, nullptr},
      {-5, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const size_t lines = chatLog().size();
    message_slots_clear();
    dispatch(0x70013, c.code);
    if (c.chat) {
      ASSERT_EQ(chatLog().size(), lines + 1);
      EXPECT_EQ(chatLog().back().channel, 7);
      EXPECT_STREQ(chatLog().back().text, c.chat);
    } else {
      EXPECT_EQ(chatLog().size(), lines);
    }
    EXPECT_EQ(popups(), c.popup ? std::vector<std::string>{c.popup} : std::vector<std::string>{});
  }
  // A count beyond the payload is dropped before any change.
  dispatch(0x70012, 1, mallRows({{2001, 0, 10, 0, 1.0f}}));
  const size_t before = logLines("Except code").size();
  dispatch(0x70012, 2, mallRows({{3001, 0, 10, 0, 1.0f}}));
  EXPECT_EQ(logLines("Except code").size(), before + 1);
  ASSERT_EQ(mall.goods.count, 1);
  EXPECT_EQ(mall.goods.data[0].id, 2001u);
}

TEST_F(TimedState, StartEndAndKeptValue) {
  addPlayer();
  scene_add_char(record(2002, "Other", 5, 900, 900));
  frame_input.own_scene_index = scene_find_char(scene_test::kPlayerId);
  // Another character's id changes nothing.
  dispatch(0x110001, 2002);
  EXPECT_EQ(own_timed_state_flag, 0);
  EXPECT_EQ(timed_states.count, 0);
  // Two starts leave one entry at the second time.
  timed_states.append({5, 1, 2});
  dispatch(0x110001, static_cast<int32_t>(scene_test::kPlayerId));
  advance(500);
  dispatch(0x110001, static_cast<int32_t>(scene_test::kPlayerId));
  EXPECT_EQ(own_timed_state_flag, 1);
  ASSERT_EQ(timed_states.count, 2);
  EXPECT_EQ(timed_states.data[1].kind, 0u);
  EXPECT_EQ(timed_states.data[1].start, now());
  EXPECT_EQ(timed_states.data[1].duration, 1800000u);
  // The end removes it (the later ones move up); a second end leaves the list as it is.
  timed_states.append({6, 1, 2});
  dispatch(0x110002, static_cast<int32_t>(scene_test::kPlayerId));
  EXPECT_EQ(own_timed_state_flag, 0);
  ASSERT_EQ(timed_states.count, 2);
  EXPECT_EQ(timed_states.data[1].kind, 6u);
  dispatch(0x110002, static_cast<int32_t>(scene_test::kPlayerId));
  EXPECT_EQ(timed_states.count, 2);
  // With the own character off the map, an id that is not on it does not start the own state.
  frame_input.own_scene_index = -2;
  dispatch(0x110001, 7777);
  dispatch(0x110001, 2002);
  EXPECT_EQ(own_timed_state_flag, 0);
  // The kept value of a character on the map; an unknown id changes nothing.
  dispatch(0x110003, 2002, i32s({42}));
  EXPECT_EQ(scene_chars.data[scene_find_char(2002)].icon, 42);
  dispatch(0x110003, 9999, i32s({43}));
  EXPECT_EQ(scene_chars.data[scene_find_char(2002)].icon, 42);
}

}  // namespace gear_mall_test
