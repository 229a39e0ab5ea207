// Fixture of the trade, give and stall window tests: the game-screen fixture with the potion and
// sword of the sample item table, Hero (1001) and the second player Trader (1002) side by side,
// 5,000 gold, the four bag pages loaded, frames through the real window lists, and the bag window
// beside the window under test with its page tabs.
#pragma once
#include <string>
#include <vector>

#include "base/items/item_containers.h"
#include "base/windows/window_manager.h"
#include "items/common/item_money.h"
#include "items/common/item_owner.h"
#include "items/windows/bag_window.h"
#include "tests/support/item_tables.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/game_screen/player_record.h"

namespace item_test {

constexpr uint32_t kTrader = 1002;
constexpr int32_t kBagX = 420, kBagY = 40;  // the bag window's corner without window art
constexpr uint8_t kEventMove = 241, kEventLeftPress = 244, kEventLeftRelease = 245;

class ItemWindowTest : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    veldra_test::load_item_tables(dir, {veldra_test::plain_item(2001, "Small Potion", 28),
                                        veldra_test::plain_item(3001, "Iron Sword", 30)});
    addPlayer(400, 300);
    ASSERT_GE(scene_add_char(record(kTrader, "Trader", 5, 440, 300)), 0);
    item_money.pocket = 5000;
    item_money.loaded = 1;
    for (ITEM_BAG_PAGE& p : item_containers().pages) p.loaded = 1;
  }
  // One frame: the input, the window drag, the window lists' draw and input.
  static void runFrame(const ui_test::FrameIn& in) {
    input(in);
    window_drag_update();
    window_lists_run(0);
  }
  // The pointer comes over the point first, which brings the window there to the front.
  static void at(int32_t x, int32_t y, uint8_t event) {
    runFrame({.x = x, .y = y, .event = kEventMove});
    runFrame({.x = x, .y = y, .event = event});
  }
  // The bag window opened with its first two pages to turn.
  static void openBagOfTwoPages() {
    item_owner.bag_grade = 1;
    player_record_loaded = 1;
    player_record.page_count = 1;
    item_toggle_bag_window();
  }
  // A press and release on a page tab of the bag window.
  static void bagTab(int32_t page) {
    at(kBagX + 20, kBagY + 270 + 41 * page, kEventLeftPress);
    runFrame({.x = kBagX + 20, .y = kBagY + 270 + 41 * page, .event = kEventLeftRelease});
  }
  std::vector<uint32_t> sentIds() const {
    std::vector<uint32_t> out;
    for (const auto& m : world->sends) out.push_back(m.id);
    return out;
  }
  std::string payloadOf(size_t i) const {
    return std::string(world->sends[i].payload.begin(), world->sends[i].payload.end());
  }
};

}  // namespace item_test
