// The creature window: its centred place, the pet list request, which command takes the chosen
// pet, the battle pet's release, and the closes that drop the pending pet points.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "base/state/pet_table.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/window_control/battle_window_toggles.h"
#include "ui/windows/char/creature_window.h"
#include "ui/windows/char/pet_view.h"
#include "world/battle/battle_commands.h"

namespace creature_window_test {

using ui_test::FrameIn;
constexpr uint8_t kLeftRelease = 245, kRightRelease = 248;

class CreatureWindow : public ui_test::GameScreenTest {
 protected:
  // Each test starts with the pet state and both battle sides' commands reset, so no pets are
  // loaded and no command argument is left over from an earlier test.
  void SetUp() override {
    GameScreenTest::SetUp();
    pet_state_reset();
    battle_commands_reset();
  }
  // Fills the first n rows with ids 100 + i and names "Pet<i>" (pets(3) gives ids 100, 101 and
  // 102), then marks the table loaded and rebuilds the slots.
  static void pets(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      pet_table[i].id = 100 + static_cast<uint32_t>(i);
      std::snprintf(pet_table[i].name, sizeof pet_table[i].name, "Pet%d", i);
    }
    pet_state.loaded = 1;
    pet_slots_rebuild();
  }
  // A nonzero return from window_get_rect yields an empty vector, so a closed window fails the
  // size check instead of reading an unset array.
  static std::vector<int32_t> rect() {
    int32_t r[4];
    uint32_t state = 0;
    if (window_get_rect(window_slots[WindowKind::CreatureInfo], r, &state, 0) != 0) return {};
    return {r[0], r[1], r[2], r[3]};
  }
  // Opens it and raises it; the mouse then works relative to its corner.
  static void open() {
    creature_window_toggle();
    ASSERT_GE(window_slots[WindowKind::CreatureInfo], 0);
    // The corner (415, 75) must match the offsets that at() adds, or every click lands off target.
    const int32_t r[4] = {415, 75, 785, 525};
    window_set_rect(window_slots[WindowKind::CreatureInfo], r, 0, 0);
    at(360, 200, 241);
  }
  // Adds the corner to the point ((230, 240) becomes (645, 315)) and runs one pass of the window
  // lists.
  static void at(int32_t x, int32_t y, uint8_t event) {
    input(FrameIn{.x = 415 + x, .y = 75 + y, .event = event});
    window_lists_run(0);
  }
};

TEST_F(CreatureWindow, PlaceAndListRequest) {
  creature_window_toggle();
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0x60001u);
  const std::vector<int32_t> r = rect();
  ASSERT_EQ(r.size(), 4u);
  const int32_t w = r[2] - r[0], h = r[3] - r[1];
  // The window is centred on (600, 300): a 370-wide window would start at 600 - 185 = 415.
  EXPECT_EQ(r[0], 600 - w / 2);
  EXPECT_EQ(r[1], 300 - h / 2);
  creature_window_toggle();
  EXPECT_LT(window_slots[WindowKind::CreatureInfo], 0);
  pets(1);
  creature_window_toggle();
  EXPECT_EQ(world->sends.size(), 2u);
}

TEST_F(CreatureWindow, ChoosingAPet) {
  pets(3);
  pet_state.active_id = 100;
  pet_slots_rebuild();
  struct Case {
    const char* name;
    uint8_t player_code;
    int32_t shown;
    bool player_gets, pet_gets, stays;
  };
  const Case cases[] = {
      {"the player's change-pet command", 10, 2, true, false, false},
      {"the pet's own command", 6, 1, false, true, false},
      {"the battle pet is released and the window stays", 10, 0, false, false, true},
  };
  // Commands and sends are cleared for each case; a window that stays open is closed by its toggle
  // before the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    battle_commands_reset();
    battle_commands.side[BATTLE_WHO_PLAYER].current.code = c.player_code;
    world->sends.clear();
    // Index 0 holds id 100, the active pet, so the third case releases it and sends 0x60009.
    pet_current_index = c.shown;
    open();
    at(230, 240, kLeftRelease);
    EXPECT_EQ(battle_commands.side[BATTLE_WHO_PLAYER].current.argument,
              c.player_gets ? c.shown : BATTLE_ARGUMENT_NONE);
    EXPECT_EQ(battle_commands.side[BATTLE_WHO_PET].current.argument, c.pet_gets ? c.shown : BATTLE_ARGUMENT_NONE);
    EXPECT_EQ(window_slots[WindowKind::CreatureInfo] >= 0, c.stays);
    EXPECT_EQ(world->sends.size(), c.stays ? 1u : 0u);
    if (c.stays) {
      EXPECT_EQ(world->sends[0].id, 0x60009u);
      creature_window_toggle();
    }
  }
  // A row picks the shown pet without a link.
  open();
  // Rows start at y 83 and are 20 high: 83 + 20 + 5 = 108 lands 5 pixels into row 1.
  at(100, 83 + 20 * 1 + 5, kLeftRelease);
  EXPECT_EQ(pet_current_index, 1);
}

TEST_F(CreatureWindow, RightClickDropsThePoints) {
  pets(2);
  pet_current_index = 1;
  open();
  // Pending points for pet 1's first two fields; the right release below must zero both.
  pet_alloc_set(1, 0, -1);
  pet_alloc_set(1, 1, 1);
  at(200, 200, kRightRelease);
  EXPECT_LT(window_slots[WindowKind::CreatureInfo], 0);
  EXPECT_EQ(pet_alloc_value(1, 0), 0);
  EXPECT_EQ(pet_alloc_value(1, 1), 0);
}

}  // namespace creature_window_test
