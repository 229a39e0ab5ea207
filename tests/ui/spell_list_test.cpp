// The spell list: the arrows over short and long lists, the upgrade cost's text and colour by
// tier and points, when the upgrade request goes out, and the description following the choice.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/state/player_state.h"
#include "base/state/skill_tables.h"
#include "base/windows/tip_state.h"
#include "base/windows/window_slots.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/spell_list.h"
#include "ui/windows/char/tip_format_pet.h"

namespace spell_list_test {

using ui_test::FrameIn;
constexpr uint8_t kLeftRelease = 245, kRightRelease = 248;
constexpr int32_t kX = 400, kY = 60;

class SpellList : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    skill_tables_reset();
    player_state_reset();
  }
  // count skills, ids 10.. at level 5, the list loaded.
  static void skills(int32_t count) {
    skill_tables_reset();
    for (int32_t i = 0; i < count; ++i) skill_tables.player[i] = static_cast<uint32_t>(10 + i) | (5u << 16);
    skill_tables.player_changed = 1;
  }
  static void rebirth(uint8_t n) {
    // The rebirth count is the low byte of the i16 at its offset.
    player_record_set_i16(PLAYER_AT_REBIRTH, static_cast<int16_t>(n | (player_record_u8(PLAYER_AT_REBIRTH + 1) << 8)));
  }
  static void open() {
    spell_list_window_toggle();
    ASSERT_GE(window_slots[WindowKind::SpellList], 0);
    const int32_t r[4] = {kX, kY, kX + 362, kY + 440};
    window_set_rect(window_slots[WindowKind::SpellList], r, 0, 0);
    at(350, 150, 241);  // raises it
  }
  static void at(int32_t x, int32_t y, uint8_t event) {
    input(FrameIn{.x = kX + x, .y = kY + y, .event = event});
    window_lists_run(0);
  }
  static std::string cost_text() {
    char t[48];
    spell_list_cost_text(t, sizeof t);
    return t;
  }
};

TEST_F(SpellList, DownArrow) {
  struct Case {
    int32_t count, top;
  };
  for (const Case c : {Case{9, 0}, Case{10, 1}, Case{20, 11}}) {
    SCOPED_TRACE(c.count);
    skills(c.count);
    open();
    for (int i = 0; i < 15; ++i) at(340, 260, kLeftRelease);
    EXPECT_EQ(SPELL_LIST_TOP, c.top);
    at(340, 230, kLeftRelease);
    EXPECT_EQ(SPELL_LIST_TOP, c.top > 0 ? c.top - 1 : 0);
    spell_list_window_toggle();
  }
}

TEST_F(SpellList, UpgradeCost) {
  // The sample table: each level of skills below 84 costs 1; skills 84 and up have one record.
  struct Case {
    const char* name;
    uint8_t rebirth;
    int32_t skill, level;
    uint32_t points;
    const char* text;
    bool sends;
  };
  const Case cases[] = {
      {"tier 0 below its maximum", 0, 10, 74, 5, "~c21~c0", true},
      {"tier 0 at 75", 0, 10, 75, 5, "~c10~c0", false},
      {"tier 1 at 84", 1, 10, 84, 5, "~c21~c0", true},
      {"tier 2 at 95", 2, 10, 95, 5, "~c10~c0", false},
      {"tier 3 at 99", 3, 10, 99, 5, "~c21~c0", true},
      {"a count of 9 is tier 3: at 100", 9, 10, 100, 5, "~c10~c0", false},
      {"cost above the points", 0, 10, 5, 0, "~c11~c0", false},
      {"cost 0: a single record", 0, 84, 5, 0, "~c10~c0", true},
      {"no chosen skill", 0, -1, 5, 5, "~c10~c0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    skill_tables_reset();
    skill_tables.player[0] = static_cast<uint32_t>(c.skill < 0 ? 10 : c.skill) | (static_cast<uint32_t>(c.level) << 16);
    skill_tables.player_changed = 1;
    rebirth(c.rebirth);
    player_state.stats_points = c.points;
    SPELL_LIST_SELECTED = c.skill;
    EXPECT_EQ(cost_text(), c.text);
    world->sends.clear();
    open();
    at(290, 410, kLeftRelease);
    EXPECT_EQ(world->sends.size(), c.sends ? 1u : 0u);
    if (c.sends && !world->sends.empty()) {
      EXPECT_EQ(world->sends[0].id, 0xb0006u);
      EXPECT_EQ(world->sends[0].arg, c.skill);
    }
    spell_list_window_toggle();
  }
}

TEST_F(SpellList, ChoiceAndDescription) {
  // Without the list the toggle asks for it (each time) and draws only the picture.
  spell_list_window_toggle();
  spell_list_window_toggle();
  EXPECT_EQ(world->sends.size(), 2u);
  skills(3);
  open();
  at(100, 113 + 17 * 1 + 4, kLeftRelease);
  EXPECT_EQ(SPELL_LIST_SELECTED, 11);
  EXPECT_EQ(std::string(tip_state.text + TIP_SKILL_TEXT_AT), "#YSkill 11#N#E#E");  // no table text for the sample skill
  // Another frame anywhere keeps the description on the chosen skill.
  at(350, 150, 0);
  EXPECT_EQ(tip_state.hovered_row, 1);
  EXPECT_EQ(tip_state.kind, TIP_KIND_SKILL);
  at(200, 200, kRightRelease);
  EXPECT_LT(window_slots[WindowKind::SpellList], 0);
}

}  // namespace spell_list_test
