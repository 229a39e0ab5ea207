// The pending action's playback as far as it goes: the log line of each kind, the answer
// 0xc0007 (also for a missing actor) and the monsters' taunt after it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/common/seam_calls.h"
#include "plat/crt.h"
#include "tests/world/scene_fixture.h"
#include "world/battle/battle_actions.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

namespace {

class BattlePlay : public scene_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    fight_units_clear();
    put(0, 1001, "Hero", 1);
    put(10, 0x40000001, "Slime", 2);
  }
  static void put(int slot, uint32_t id, const char* name, uint32_t type) {
    FIGHT_UNIT& u = fight_units[slot];
    u.in_use = 1;
    u.id = id;
    std::strcpy(u.name, name);
    u.type = type;
  }
  size_t answers() const {
    size_t n = 0;
    for (const auto& m : world->sends) n += m.id == 0xc0007u;
    return n;
  }
  void play(int8_t kind, uint32_t actor, uint32_t target) {
    battle_turn.action_pending = 1;
    battle_turn.action_kind = kind;
    battle_turn.action_actor = actor;
    battle_turn.action_target = target;
    battle_play_action(nullptr);
  }
};

TEST_F(BattlePlay, LogLinesAndAnswers) {
  struct Case {
    int8_t kind;
    uint32_t actor, target;
    const char* log;  // null: the line is left as it was
  } cases[] = {
      {0, 1001, 0x40000001, "~C4Hero~C0 used Physical Attack upon~C1Slime~C0 "},
      {1, 1001, 0x40000001, "~C4Hero~C0 used Physical Attack upon~C1Slime~C0 "},
      {2, 1001, 0x40000001, "~C4Hero~C0 used Skill upon~C1Slime~C0 "},
      {static_cast<int8_t>(102), 1001, 0x40000001, "~C4Hero~C0 used Skill upon~C1Slime~C0 "},
      {4, 1001, 1001, "~C4Hero~C0 used item"},
      {4, 1001, 0x40000001, "~C4Hero~C0 used item upon~C1Slime~C0 "},
      {5, 1001, 0, "~C4Hero~C0 is preparing to escape!!!"},
      {6, 1001, 0, nullptr},
      {static_cast<int8_t>(103), 1001, 0x40000001, nullptr},
      {0, 777, 0x40000001, nullptr},  // no such actor: still answered
  };
  for (const auto& c : cases) {
    std::strcpy(battle_turn.log_line, "before");
    const size_t before = answers();
    play(c.kind, c.actor, c.target);
    EXPECT_EQ(std::string(battle_turn.log_line), c.log ? c.log : "before") << int(c.kind);
    EXPECT_EQ(answers(), before + 1) << int(c.kind);
    EXPECT_EQ(battle_turn.action_pending, 0);
  }
  // Nothing pending: nothing sent.
  const size_t before = answers();
  battle_play_action(nullptr);
  EXPECT_EQ(answers(), before);
}

// A monster's action may end in a taunt; the player's never does.
TEST_F(BattlePlay, TauntAfterAMonstersAction) {
  uint32_t seed = 1;
  for (;; ++seed) {  // the taunt's chance roll, the Hero's victim roll and the Slime's line 1
    plat::crt_srand(seed);
    const int chance = plat::crt_rand();
    plat::crt_rand();
    if (chance % 100 < 10 && plat::crt_rand() % 20 == 1) break;
  }
  plat::crt_srand(seed);
  play(0, 1001, 0x40000001);
  EXPECT_TRUE(seam_calls_named("chat_bubble_show").empty());
  plat::crt_srand(seed);
  play(0, 0x40000001, 1001);
  ASSERT_EQ(seam_calls_named("chat_bubble_show").size(), 1u);
  EXPECT_EQ(seam_calls_named("chat_bubble_show")[0].text, "Painful? Hahaha #18#18");
}

}  // namespace
