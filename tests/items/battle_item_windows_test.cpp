// The battle item windows of the character and the pet and the pet item use window through the
// real window lists: the chosen item word, the pet use request, the openers and their refusals.
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/windows/window_slots.h"
#include "items/windows/battle_item_windows.h"
#include "tests/items/item_payloads.h"
#include "tests/support/item_tables.h"
#include "tests/ui/game_screen_fixture.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_turn.h"
#include "world/scene/scene_draw_parts.h"

namespace battle_item_windows_test {

using namespace item_test;
using ui_test::FrameIn;

constexpr uint8_t kLeftPress = 244, kLeftRelease = 245, kRightRelease = 248;

ITEM_CONTAINERS& C() { return item_containers(); }

class BattleItemWindows : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    veldra_test::load_item_tables(dir, {veldra_test::plain_item(2001, "Small Potion", 28)});
    for (ITEM_BAG_PAGE& p : C().pages) p.loaded = 1;
    C().pages[2].slots[5] = slot(2001, 3, 28);
    bag_page = 2;
    battle_commands_reset();
  }
  static void frame(const FrameIn& in) {
    input(in);
    window_drag_update();
    window_lists_run(0);
  }
  // The window's corner.
  static void corner(WindowKind kind, int32_t* x, int32_t* y) {
    int32_t r[4];
    uint32_t state = 0;
    ASSERT_EQ(window_get_rect(window_slots[kind], r, &state, 0), 0);
    *x = r[0];
    *y = r[1];
  }
  static void click(WindowKind kind, int32_t x, int32_t y) {
    int32_t x0 = 0, y0 = 0;
    corner(kind, &x0, &y0);
    frame({.x = x0 + x, .y = y0 + y, .event = kLeftPress});
    frame({.x = x0 + x, .y = y0 + y, .event = kLeftRelease});
  }
  static void clickSlot(WindowKind kind, int32_t slot) { click(kind, 26 + 40 * (slot % 6) + 5, 56 + 40 * (slot / 6) + 5); }
  static void clickUse(WindowKind kind) { click(kind, 140, 235); }
};

TEST_F(BattleItemWindows, ASlotChoosesTheItemWord) {
  struct Case {
    void (*toggle)();
    WindowKind kind;
    int32_t side;
    int32_t centre_x;
  };
  const Case cases[] = {{item_toggle_battle_window, WindowKind::BattleItems, BATTLE_WHO_PLAYER, 400},
                        {item_toggle_battle_pet_window, WindowKind::BattlePetItems, BATTLE_WHO_PET, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centre_x);
    c.toggle();
    ASSERT_GE(window_slots[c.kind], 0);
    int32_t r[4];
    uint32_t state = 0;
    ASSERT_EQ(window_get_rect(window_slots[c.kind], r, &state, 0), 0);
    EXPECT_EQ((r[0] + r[2]) / 2, c.centre_x);
    EXPECT_EQ((r[1] + r[3]) / 2, 300);
    EXPECT_EQ(r[3] - r[1], 217 + 130);  // the pet item window and the lower panel
    // An empty slot only selects.
    clickSlot(c.kind, 4);
    EXPECT_EQ(C().pages[2].selected, 4);
    EXPECT_EQ(battle_commands.side[c.side].current.argument, BATTLE_ARGUMENT_NONE);
    ASSERT_GE(window_slots[c.kind], 0);
    // Page 2, slot 5: 53, and the window closes.
    clickSlot(c.kind, 5);
    EXPECT_EQ(battle_commands.side[c.side].current.argument, 53);
    EXPECT_LT(window_slots[c.kind], 0);
  }
  EXPECT_EQ(sounds("EFC\\button03.wav"), 2);
  EXPECT_EQ(battle_commands.side[BATTLE_WHO_PLAYER].current.argument, 53);
}

TEST_F(BattleItemWindows, PetUseNeedsACurrentPet) {
  item_toggle_pet_use_window();
  ASSERT_GE(window_slots[WindowKind::PetItemUse], 0);
  frame({});
  world->sends.clear();
  // A slot click only selects; use without a current pet sends nothing.
  clickSlot(WindowKind::PetItemUse, 5);
  EXPECT_EQ(C().pages[2].selected, 5);
  clickUse(WindowKind::PetItemUse);
  pet_table[1].id = 0;
  pet_current_index = 1;  // a slot without a pet
  clickUse(WindowKind::PetItemUse);
  EXPECT_TRUE(world->sends.empty());

  pet_table[1].id = 900;
  clickUse(WindowKind::PetItemUse);
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0xd0005u);
  EXPECT_EQ(world->sends[0].arg, 900);
  EXPECT_EQ(world->sends[0].payload, (std::vector<uint8_t>{53, 0, 0, 0}));
  EXPECT_GE(window_slots[WindowKind::PetItemUse], 0);  // it stays open

  // Without the item-use byte nothing goes out.
  world->sends.clear();
  player_state.item_use = 0;
  clickUse(WindowKind::PetItemUse);
  EXPECT_TRUE(world->sends.empty());
}

TEST_F(BattleItemWindows, OpenersAndClosing) {
  // The list is asked for when the page is not loaded; a second call closes.
  C().pages[2].loaded = 0;
  item_toggle_battle_window();
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0x70001u);
  item_toggle_battle_window();
  EXPECT_LT(window_slots[WindowKind::BattleItems], 0);

  // Not over the own stall.
  window_slots[WindowKind::OwnStall] = 50;
  item_toggle_pet_use_window();
  EXPECT_LT(window_slots[WindowKind::PetItemUse], 0);
  window_slots[WindowKind::OwnStall] = -1;

  // Close button, right click over nothing, Escape.
  C().pages[2].loaded = 1;
  item_toggle_pet_use_window();
  click(WindowKind::PetItemUse, 255, 20);
  EXPECT_LT(window_slots[WindowKind::PetItemUse], 0);
  EXPECT_EQ(sounds("EFC\\button01.wav"), 1);
  item_toggle_pet_use_window();
  int32_t x = 0, y = 0;
  corner(WindowKind::PetItemUse, &x, &y);
  frame({.x = x + 60, .y = y + 100, .event = kRightRelease});  // on a slot: stays
  EXPECT_GE(window_slots[WindowKind::PetItemUse], 0);
  frame({.x = x + 5, .y = y + 5, .event = kRightRelease});
  EXPECT_LT(window_slots[WindowKind::PetItemUse], 0);
  item_toggle_battle_pet_window();
  corner(WindowKind::BattlePetItems, &x, &y);
  frame({.x = x + 5, .y = y + 5, .scan = 155});
  EXPECT_LT(window_slots[WindowKind::BattlePetItems], 0);
  const auto& lines = hp().debugLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "window close battle-pet-items"), lines.end());
}

TEST_F(BattleItemWindows, UnitNameColourByType) {
  // Types 0-3 have their own colours; any other type takes the first.
  EXPECT_EQ(battle_items_name_colour(0), scene_class_colour(0));
  EXPECT_EQ(battle_items_name_colour(7), battle_items_name_colour(0));
  EXPECT_EQ(battle_items_name_colour(0x101), battle_items_name_colour(1));  // the low byte counts
  for (uint32_t t = 1; t <= 3; ++t) EXPECT_EQ(battle_items_name_colour(t), scene_class_colour(static_cast<int32_t>(t)));

  // The name is drawn while the unit is in use.
  unit(0, 1001);
  std::snprintf(fight_units[0].name, sizeof fight_units[0].name, "Hero");
  fight_units[0].type = 7;
  battle_turn.player_slot = 0;
  item_toggle_battle_window();
  frame({});
  EXPECT_GE(window_slots[WindowKind::BattleItems], 0);
}

}  // namespace battle_item_windows_test
