// The battle skill windows: the MP cost rule over the skill-level records, the basic attack the
// tooltip shows, and what clicks and right clicks do in the character's and the pet's window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/state/skill_tables.h"
#include "base/windows/window_slots.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/window_control/battle_window_toggles.h"
#include "ui/windows/char/skill_windows.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

namespace skill_windows_test {

using ui_test::FrameIn;
constexpr uint8_t kLeftRelease = 245, kRightRelease = 248;

class SkillWindowsBattle : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    skill_tables_reset();
    battle_commands_reset();
    fight_units_clear();
    unit(0, 5001);
    unit(1, 5002);
    battle_turn.player_slot = 0;
    battle_turn.pet_slot = 1;
    // The player's skills 10 (level 3) and 84 (level 1); the pet's 12.
    skill_tables.player[0] = 10u | (3u << 16);
    skill_tables.player[1] = 84u | (1u << 16);
    skill_tables.pet[0] = 12;
    skill_tables.player_changed = skill_tables.pet_changed = 1;
  }
  // The new window raised (the raising press goes no further).
  static void raise(int32_t x0, int32_t y0) {
    input(FrameIn{.x = x0 + 20, .y = y0 + 20, .event = 241});
    window_lists_run(0);
  }
  // One frame with the mouse on row i of a window whose corner is (x0, y0), or off the rows.
  static void row(int32_t x0, int32_t y0, int32_t i, uint8_t event) {
    input(FrameIn{.x = x0 + 20, .y = y0 + 16 + 18 * i + 4, .event = event});
    window_lists_run(0);
  }
  static void off_rows(int32_t x0, int32_t y0, uint8_t event) {
    input(FrameIn{.x = x0 + 150, .y = y0 + 4, .event = event});
    window_lists_run(0);
  }
};

TEST_F(SkillWindowsBattle, MpCost) {
  // The sample tables: level value L for skills below 84, one record of level value 1 for
  // 84..139; base MP 2 + id % 10, multiplier 0.5 + 0.25 (id % 4).
  struct Case {
    int32_t skill, level, cost;
  };
  const Case cases[] = {
      {10, 1, 3},  {10, 50, 52},  // 1 x 1.0 + 2, 50 x 1.0 + 2
      {84, 1, 6},  {84, 50, 6},   // the single record at every level: trunc(0.5 + 6)
      {83, 200, 5},               // a record past the table: the base MP alone
      {500, 1, 0},                // no definition
  };
  for (const Case& c : cases) EXPECT_EQ(skill_mp_cost(c.skill, c.level), c.cost) << c.skill << " " << c.level;
  EXPECT_EQ(pet_skill_mp_cost(10), 2);
  EXPECT_EQ(pet_skill_mp_cost(-3), 0);
  EXPECT_EQ(skill_basic_attack_shown(40, 100.0f), 40);
  EXPECT_EQ(skill_basic_attack_shown(40, 100.9f), 40);
  EXPECT_EQ(skill_basic_attack_shown(41, 1.5f), 61);
}

TEST_F(SkillWindowsBattle, CharacterClicks) {
  skill_window_toggle();
  raise(320, 96);
  ASSERT_GE(window_slots[WindowKind::BattleSkills], 0);
  row(320, 96, 1, kLeftRelease);
  EXPECT_EQ(battle_commands.side[BATTLE_WHO_PLAYER].current.argument, 84);
  EXPECT_LT(window_slots[WindowKind::BattleSkills], 0);
  EXPECT_EQ(sounds("button01"), 1);
  // A right click on a skill sets the default, tells the chat log and closes.
  skill_window_toggle();
  raise(320, 96);
  row(320, 96, 0, kRightRelease);
  EXPECT_EQ(CHAR_DEFAULT_SPELL, 10);
  ASSERT_FALSE(chatLines().empty());
  EXPECT_EQ(chatLines().back(), "#R the default magical spell of character is set to be: #YSkill 10#N");
  EXPECT_LT(window_slots[WindowKind::BattleSkills], 0);
  // A click off the rows closes without a sound; a right click there closes with one.
  skill_window_toggle();
  raise(320, 96);
  off_rows(320, 96, kLeftRelease);
  EXPECT_LT(window_slots[WindowKind::BattleSkills], 0);
  EXPECT_EQ(sounds("button01"), 2);
  // A row without a skill takes nothing but still closes.
  battle_commands.side[BATTLE_WHO_PLAYER].current.argument = 7;
  skill_window_toggle();
  raise(320, 96);
  row(320, 96, 5, kLeftRelease);
  EXPECT_EQ(battle_commands.side[BATTLE_WHO_PLAYER].current.argument, 7);
  EXPECT_LT(window_slots[WindowKind::BattleSkills], 0);
}

TEST_F(SkillWindowsBattle, PetClicks) {
  pet_skill_window_toggle();
  raise(420, 204);
  ASSERT_GE(window_slots[WindowKind::PetBattleSkills], 0);
  // An empty row: nothing; a right click on the skill keeps the window open.
  row(420, 204, 3, kLeftRelease);
  EXPECT_GE(window_slots[WindowKind::PetBattleSkills], 0);
  row(420, 204, 0, kRightRelease);
  EXPECT_EQ(PET_DEFAULT_SPELL, 12);
  EXPECT_EQ(chatLines().back(), "#R the default magical spell of pet is set to be: #YSkill 12#N");
  EXPECT_GE(window_slots[WindowKind::PetBattleSkills], 0);
  row(420, 204, 0, kLeftRelease);
  EXPECT_EQ(battle_commands.side[BATTLE_WHO_PET].current.argument, 12);
  EXPECT_LT(window_slots[WindowKind::PetBattleSkills], 0);
  // A right click off the skills closes and leaves the argument.
  pet_skill_window_toggle();
  raise(420, 204);
  battle_commands.side[BATTLE_WHO_PET].current.argument = 3;
  row(420, 204, 4, kRightRelease);
  EXPECT_LT(window_slots[WindowKind::PetBattleSkills], 0);
  EXPECT_EQ(battle_commands.side[BATTLE_WHO_PET].current.argument, 3);
  EXPECT_EQ(PET_DEFAULT_SPELL, 12);
}

TEST_F(SkillWindowsBattle, DrawsWithoutAUnitOrAList) {
  skill_window_toggle();
  raise(320, 96);
  pet_skill_window_toggle();
  raise(420, 204);
  for (int32_t slot : {0, -1}) {
    battle_turn.player_slot = battle_turn.pet_slot = slot;
    skill_tables.player_changed = static_cast<uint8_t>(slot == 0);
    input(FrameIn{.x = 340, .y = 120});
    window_lists_run(0);
  }
  EXPECT_GE(window_slots[WindowKind::BattleSkills], 0);
}

}  // namespace skill_windows_test
