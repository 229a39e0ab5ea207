// The stat grids: the thirty values' order and texts, the requests their toggles send, the
// battle placement and the close control's edges.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/hud/hud_battle_panel.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/stat_grids.h"
#include "world/battle/auto_fight.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

namespace stat_grids_test {

using ui_test::FrameIn;
// Event codes passed in FrameIn. kHover is a frame with no button event, used to check that
// pointing alone neither closes the grid nor plays a sound.
constexpr uint8_t kHover = 0, kLeftHeld = 242, kLeftRelease = 245, kRightRelease = 248;

// Each test starts with the player and pet state reset and in_battle_flag cleared, because where a
// grid opens depends on that flag.
class StatGrids : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    player_state_reset();
    pet_state_reset();
    in_battle_flag = 0;
  }
  void TearDown() override {
    // The flag is global and several tests set it to 1, so it is cleared again here so that later
    // tests start outside battle.
    in_battle_flag = 0;
    GameScreenTest::TearDown();
  }
  // Returns the window's four coordinates, or an empty vector when window_get_rect reports
  // failure. An empty result then fails the comparisons instead of yielding unset values.
  static std::vector<int32_t> rect_of(WindowKind kind) {
    int32_t r[4];
    uint32_t state = 0;
    if (window_get_rect(window_slots[kind], r, &state, 0) != 0) return {};
    return {r[0], r[1], r[2], r[3]};
  }
};

TEST_F(StatGrids, ValuesAndTexts) {
  // Thirty signed halves, low half first.
  uint32_t words[15] = {};
  words[0] = 0xfffb0007;  // value 0 = 7, value 1 = -5
  // Value i is in words[i / 2], in the low half when i is even. Value 29 is therefore the high
  // half of words[14], and 0x8000 read as signed is -32768.
  words[14] = 0x8000u << 16;
  EXPECT_EQ(stat_grid_value(words, 0), 7);
  EXPECT_EQ(stat_grid_value(words, 1), -5);
  EXPECT_EQ(stat_grid_value(words, 29), -32768);
  // Index 30 is past the thirty values and reads as 0.
  EXPECT_EQ(stat_grid_value(words, 30), 0);
  // Every value appears once over the two columns.
  std::vector<int> seen(STAT_GRID_VALUES, 0);
  // Counting every (column, row) cell checks two things: no two cells show the same value, and
  // every value has a cell.
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < STAT_GRID_ROWS; ++r) ++seen[static_cast<size_t>(stat_grid_index(c, r))];
  EXPECT_EQ(seen, std::vector<int>(STAT_GRID_VALUES, 1));
  EXPECT_EQ(stat_grid_index(0, 0), 1);   // Hit
  EXPECT_EQ(stat_grid_index(0, 3), 24);  // Physical Attack
  EXPECT_EQ(stat_grid_index(1, 10), 3);  // Drain Resistance
  EXPECT_EQ(stat_grid_index(1, 14), 16);
  // There is no third column, so any index from it is -1.
  EXPECT_EQ(stat_grid_index(2, 0), -1);
  struct Case {
    int32_t d, m;
    const char* want;
  };
  // With a modifier, the number shown is d + m, wrapped in colour markup: 30 and -5 give 25 after
  // ~c1, and 30 and 5 give 35 after ~c2. A modifier of 0 gives the plain number, even when it is
  // negative.
  const Case cases[] = {{30, 0, "30"}, {30, -5, "~c125~c0"}, {30, 5, "~c235~c0"}, {-3, 0, "-3"}};
  for (const Case& c : cases) {
    char text[32];
    stat_grid_format(c.d, c.m, text, sizeof text);
    EXPECT_STREQ(text, c.want);
  }
}

// While player_state.details_valid is 0, opening and closing the character grid leaves two
// requests, the second of which is 0x50005. Once details_valid is set, reopening sends nothing
// more.
TEST_F(StatGrids, TogglesAskForMissingDetails) {
  char_stat_grid_toggle();
  ASSERT_GE(window_slots[WindowKind::CharStatGrid], 0);
  char_stat_grid_toggle();
  EXPECT_EQ(window_slots[WindowKind::CharStatGrid], -1);
  ASSERT_EQ(world->sends.size(), 2u);
  EXPECT_EQ(world->sends[1].id, 0x50005u);
  player_state.details_valid = 1;
  char_stat_grid_toggle();
  EXPECT_EQ(world->sends.size(), 2u);
  // No shown pet, or its slot emptied: the pet grid does nothing.
  world->sends.clear();
  // With the reset index, and then with index 3 while pet_table[3].id is still 0, the pet grid
  // neither opens nor sends. Once the slot has an id, it opens and sends one 0x6000c request.
  pet_stat_grid_toggle();
  pet_current_index = 3;
  pet_stat_grid_toggle();
  EXPECT_EQ(window_slots[WindowKind::PetStatGrid], -1);
  pet_table[3].id = 77;
  pet_stat_grid_toggle();
  ASSERT_GE(window_slots[WindowKind::PetStatGrid], 0);
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0x6000cu);
}

TEST_F(StatGrids, BattlePlacement) {
  pet_current_index = 0;
  pet_table[0].id = 5;
  char_stat_grid_toggle();
  pet_stat_grid_toggle();
  const std::vector<int32_t> home = rect_of(WindowKind::CharStatGrid);
  ASSERT_EQ(home.size(), 4u);
  EXPECT_EQ(rect_of(WindowKind::PetStatGrid), home);
  // Both grids are closed so that reopening them with the battle flag set places them again; the
  // position is chosen when a grid opens.
  char_stat_grid_toggle();
  pet_stat_grid_toggle();
  in_battle_flag = 1;
  char_stat_grid_toggle();
  pet_stat_grid_toggle();
  // In battle the character grid opens 324 to the left of its normal place and the pet grid 50 to
  // the right. Both open 104 higher and keep their size.
  EXPECT_EQ(rect_of(WindowKind::CharStatGrid),
            (std::vector<int32_t>{home[0] - 324, home[1] - 104, home[2] - 324, home[3] - 104}));
  EXPECT_EQ(rect_of(WindowKind::PetStatGrid),
            (std::vector<int32_t>{home[0] + 50, home[1] - 104, home[2] + 50, home[3] - 104}));
}

TEST_F(StatGrids, BattlePanelButtons) {
  in_battle_flag = 1;
  unit(0, 5001);
  battle_turn.player_slot = 0;
  // Press 110 opens the pet grid only when the active pet slot has an id. It also copies
  // pet_state.active_index into pet_current_index.
  battle_panel_press(110);  // no battle pet: nothing
  EXPECT_EQ(window_slots[WindowKind::PetStatGrid], -1);
  pet_table[2].id = 44;
  pet_state.active_index = 2;
  battle_panel_press(110);
  EXPECT_EQ(pet_current_index, 2);
  EXPECT_GE(window_slots[WindowKind::PetStatGrid], 0);
  battle_panel_press(100);
  EXPECT_GE(window_slots[WindowKind::CharStatGrid], 0);
  // The "-" button: the pet command menu.
  battle_panel_press(120);
  EXPECT_GE(window_slots[WindowKind::PetCommandMenu], 0);
}

TEST_F(StatGrids, CloseControlEdges) {
  struct Case {
    int32_t x, y;
    uint8_t event;
    bool closes;
  };
  const Case cases[] = {
      {332, 10, kLeftRelease, false}, {333, 10, kLeftRelease, true}, {360, 10, kLeftRelease, true},
      {361, 10, kLeftRelease, false}, {340, 1, kLeftRelease, false}, {340, 2, kLeftRelease, true},
      {340, 29, kLeftRelease, true},  {340, 30, kLeftRelease, false}, {100, 100, kRightRelease, true},
      {100, 100, kHover, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // Each case starts from an empty manager with a single grid at rect (100,100)-(462,400), so
    // the case offsets are relative to its corner.
    window_manager_reset();
    window_slots_reset();
    char_stat_grid_toggle();
    const int32_t id = window_slots[WindowKind::CharStatGrid];
    const int32_t r[4] = {100, 100, 462, 400};
    window_set_rect(id, r, 0, 0);
    // This release at (150,150) is inside the grid and away from the close control, so it raises
    // the grid without closing it.
    input(FrameIn{.x = 150, .y = 150, .event = kLeftRelease});
    window_lists_run(0);  // raises it
    const int before = sounds("button01");
    input(FrameIn{.x = 100 + c.x, .y = 100 + c.y, .event = c.event});
    window_lists_run(0);
    EXPECT_EQ(window_slots[WindowKind::CharStatGrid] < 0, c.closes);
    // Only a left release that closes plays button01. A right release closes the grid silently.
    EXPECT_EQ(sounds("button01") - before, c.closes && c.event == kLeftRelease ? 1 : 0);
  }
  // A press on the close control drags too.
  window_manager_reset();
  window_slots_reset();
  char_stat_grid_toggle();
  const int32_t r[4] = {100, 100, 462, 400};
  window_set_rect(window_slots[WindowKind::CharStatGrid], r, 0, 0);
  input(FrameIn{.x = 150, .y = 150, .event = kLeftRelease});
  window_lists_run(0);
  // A held press at (440,110), which is (340,10) inside the grid, lies on the close control. It
  // starts a window drag.
  input(FrameIn{.x = 440, .y = 110, .event = kLeftHeld});
  window_lists_run(0);
  EXPECT_EQ(window_drag.id, window_slots[WindowKind::CharStatGrid]);
}

TEST_F(StatGrids, DrawsWithAndWithoutDetails) {
  // The modifiers read as 0 until they arrive; an emptied pet slot draws nothing and stays open.
  auto_fight_data.block[0] = 5;
  pet_current_index = 1;
  pet_table[1].id = 9;
  char_stat_grid_toggle();
  pet_stat_grid_toggle();
  // Drawing one frame without details and one with them runs both paths of each grid's draw.
  for (uint8_t loaded : {0, 1}) {
    player_state.details_valid = loaded;
    pet_state.details[1].valid = loaded;
    input(FrameIn{});
    window_lists_run(0);
  }
  EXPECT_EQ(auto_fight_data.block[0], 0u);
  // The pet grid's slot is emptied while the grid is open. The next frame draws nothing for it,
  // and the window stays in its slot.
  pet_table[1].id = 0;
  input(FrameIn{});
  window_lists_run(0);
  EXPECT_GE(window_slots[WindowKind::PetStatGrid], 0);
}

}  // namespace stat_grids_test
