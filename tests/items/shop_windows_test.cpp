// The NPC shop's buy and sell windows as the game main task runs them: one modal handler call a
// frame, with the requests, amounts, sounds and texts they give.
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/windows/game_edit.h"
#include "base/windows/modal_box.h"
#include "base/windows/tip_state.h"
#include "engine/input/input.h"
#include "items/common/item_money.h"
#include "items/shop/shop_goods.h"
#include "items/windows/shop_windows.h"
#include "tests/items/item_payloads.h"
#include "tests/support/item_tables.h"
#include "tests/ui/game_screen_fixture.h"
#include "world/scene/scene_chars.h"

namespace shop_windows_test {

using namespace item_test;
using ui_test::FrameIn;

constexpr uint8_t kLeftRelease = 245, kRightRelease = 248;
constexpr int32_t kX = 40, kY = 60;  // the item window's corner without window art

ITEM_CONTAINERS& C() { return item_containers(); }

class ShopWindows : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    veldra_test::load_item_tables(dir, {veldra_test::plain_item(2001, "Small Potion", 28),
                                        veldra_test::plain_item(3001, "Iron Sword", 30)});
    item_money.pocket = 100;
    item_money.loaded = 1;
    C().pages[0].loaded = 1;
  }
  void openBuy() {
    shop_open_buy_window();
    std::string rows;
    for (int i = 0; i < 4; ++i) rows += row(slot(2001, 1, 28, 20));
    dispatch(0x7000e, 4, rows);
    world->sends.clear();
  }
  static void frame(const FrameIn& in) {
    input(in);
    if (MODAL_BOX_HANDLER) MODAL_BOX_HANDLER();
  }
  static void clickCell(int32_t cell, uint8_t event = kLeftRelease) {
    frame({.x = kX + 26 + 40 * (cell % 6) + 4, .y = kY + 56 + 40 * (cell / 6) + 4, .event = event});
  }
  // A character typed into the focused box, routed by the next frame.
  void type(char c) {
    advance(31);
    input_add_char(static_cast<uint8_t>(c));
    frame({});
  }
  static void clickAction() { frame({.x = kX + 200, .y = kY + 270, .event = kLeftRelease}); }
  std::vector<std::string> sent() const {
    std::vector<std::string> out;
    for (const auto& m : world->sends) {
      char t[32];
      std::snprintf(t, sizeof t, "0x%x 0x%x", m.id, static_cast<uint32_t>(m.arg));
      out.emplace_back(t);
    }
    return out;
  }
};

TEST_F(ShopWindows, BuyAmounts) {
  openBuy();
  EXPECT_EQ(MODAL_BOX_HANDLER, shop_buy_window_run);
  frame({});
  EXPECT_EQ(shop_windows.buy.x, kX);  // placed at the item window's corner
  EXPECT_EQ(shop_windows.buy.y, kY);
  clickAction();
  EXPECT_TRUE(world->sends.empty());  // nothing selected

  // Clicks raise the amount while the gold pays for one more: 100 gold at 20 each stops at 5.
  clickCell(3);
  EXPECT_EQ(shop_goods.selected, 3);
  EXPECT_EQ(shop_goods.amount, 1);
  for (int i = 0; i < 6; ++i) clickCell(3);
  EXPECT_EQ(shop_goods.amount, 5);
  // Typing more than the gold pays for is put back ("59" x 20 > 100).
  type('9');
  EXPECT_EQ(shop_goods.amount, 5);
  EXPECT_EQ(edit_get_int(&amount_edits[0]), 5);
  // A right click lowers it, not below 1.
  for (int i = 0; i < 5; ++i) clickCell(3, kRightRelease);
  EXPECT_EQ(shop_goods.amount, 1);
  item_money.pocket = 1000;
  type('2');
  EXPECT_EQ(shop_goods.amount, 12);
  for (int i = 0; i < 11; ++i) clickCell(3, kRightRelease);
  clickCell(3);
  world->sends.clear();
  clickAction();
  EXPECT_EQ(sent(), std::vector<std::string>{"0xa0001 0x30002"});
  EXPECT_EQ(shop_goods.selected, -1);
  EXPECT_EQ(shop_goods.amount, 1);
  EXPECT_EQ(sounds("EFC\\button03.wav"), 17);
  // An empty cell empties the amount and its box.
  clickCell(10);
  EXPECT_EQ(shop_goods.amount, 0);
  frame({});
  char text[16];
  EXPECT_STREQ(amount_edits[0].get_text(text, sizeof text), "");

  // The wire keeps 16 bits: a larger amount is sent as 65,535.
  world->sends.clear();
  shop_goods.selected = 1;
  shop_goods.amount = 70000;
  shop_send_buy();
  EXPECT_EQ(sent(), std::vector<std::string>{"0xa0001 0x1ffff"});
}

TEST_F(ShopWindows, Closing) {
  // Key 155 closes without a sound; the close button and a right click off the cells with it.
  openBuy();
  frame({.scan = 155});
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  EXPECT_EQ(sounds("EFC\\button03.wav"), 0);
  openBuy();
  frame({.x = kX + 250, .y = kY + 12, .event = kLeftRelease});
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  shop_open_sell_window();
  frame({.x = kX + 5, .y = kY + 300, .event = kRightRelease});
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  EXPECT_EQ(sounds("EFC\\button03.wav"), 2);
  // The own character's state bit 0x08 closes it too.
  addPlayer();
  frame_input.own_scene_index = scene_find_char(scene_test::kPlayerId);
  scene_chars.data[frame_input.own_scene_index].flags = 0x08;
  openBuy();
  frame({});
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);
  const auto& lines = hp().debugLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "window close shop-sell"), lines.end());
  // The frame's input is used up.
  openBuy();
  frame({.x = 5, .y = 5, .event = 241, .key = 13});
  EXPECT_EQ(frame_input.event_code, 0);
  EXPECT_EQ(frame_input.key_code, 0);
}

TEST_F(ShopWindows, Sell) {
  C().pages[0].slots[2] = slot(2001, 5, 28, 10);
  C().pages[0].slots[4] = slot(3001, 1, 30, 250, 1);
  shop_open_sell_window();
  frame({});
  world->sends.clear();
  // Right click twice: the whole stack.
  clickCell(2, kRightRelease);
  EXPECT_EQ(C().pages[0].chosen_amount, 1);
  clickCell(2, kRightRelease);
  EXPECT_EQ(C().pages[0].chosen_amount, 5);
  clickCell(2);  // the amount stays within the stack
  EXPECT_EQ(C().pages[0].chosen_amount, 5);
  world->sends.clear();
  clickAction();
  EXPECT_EQ(sent(), std::vector<std::string>{"0xa0002 0x20005"});
  // A locked slot is refused before any request.
  world->sends.clear();
  clickCell(4);
  clickAction();
  EXPECT_TRUE(world->sends.empty());
  EXPECT_EQ(popups(), std::vector<std::string>{"The item is locked, unable to be sold, traded and discarded."});
  shop_send_sell(1, 70000);
  EXPECT_EQ(sent(), std::vector<std::string>{"0xa0002 0x1ffff"});

  // A page not loaded is asked for once a second, not every frame.
  world->sends.clear();
  bag_page = 1;
  for (int i = 0; i < 5; ++i) {
    frame({});
    advance(100);
  }
  EXPECT_EQ(sent(), std::vector<std::string>{"0x70001 0x0"});
  advance(600);
  frame({});
  EXPECT_EQ(sent().size(), 2u);
}

TEST_F(ShopWindows, TooltipsAndResults) {
  openBuy();
  frame({});
  advance(600);
  clickCell(0, 0);
  EXPECT_EQ(tip_state.shown, 1);
  EXPECT_EQ(tip_state.kind, TIP_KIND_SHOP);
  EXPECT_EQ(std::string(tip_state.text).substr(0, 22), "#C00ff24#ESmall Potion");
  frame({.scan = 155});

  C().pages[0].slots[2] = slot(2001, 5, 28, 10);
  shop_open_sell_window();
  frame({});
  advance(600);
  world->sends.clear();
  clickCell(2, 0);
  EXPECT_EQ(tip_state.kind, TIP_KIND_BAG);
  EXPECT_EQ(tip_state.shown, 0);
  EXPECT_EQ(sent(), std::vector<std::string>{"0x7000d 0x2"});
  clickCell(2, 0);
  EXPECT_EQ(sent().size(), 1u);  // the same cell asks once

  dismissNextBox();
  for (int32_t v : {-1, -2, -3, 0, 1}) dispatch(0xa0001, v);
  EXPECT_EQ(logLines("Buy item error, please contact GM!").size(), 1u);
  for (int32_t v : {-1, -2, -3, 0, 1}) dispatch(0xa0002, v);
  EXPECT_EQ(popups(), (std::vector<std::string>{"You don\xA1\xAFt have enough gold!",
                                                "Your inventory is full, failed to buy that item.",
                                                "Unable to sell this item!", "Item quantity error!",
                                                "The item is locked, unable to be sold, traded and discarded."}));
}

}  // namespace shop_windows_test
