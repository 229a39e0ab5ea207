// The pending action's playback as far as it goes: the log line of each kind, the answer
// 0xc0007 (also for a missing actor) and the monsters' taunt after it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/common/seam_calls.h"
#include "plat/crt.h"
#include "tests/world/fight_units_fixture.h"
#include "world/battle/battle_actions.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_camera_pan.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

namespace {

class BattlePlay : public battle_test::FightUnitsTest {
 protected:
  void SetUp() override {
    FightUnitsTest::SetUp();
    put(0, 1001, "Hero", 1);
    put(10, 0x40000001, "Slime", 2);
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

std::vector<BATTLE_CAMERA> pan_frames;
bool recordFrame(uint32_t wait_ms) {
  EXPECT_EQ(wait_ms, 0u);
  pan_frames.push_back(battle_camera);
  return false;
}

// Floating steps truncated per frame, the view clamped to the table, follow on afterwards.
TEST_F(BattlePlay, CameraPan) {
  battle_play_frame = recordFrame;
  struct Case {
    const char* name;
    int32_t view, x, y, frames;
    std::vector<int32_t> views;
  } cases[] = {
      {"2.5 views a frame", 77, 1000, 700, 4, {69, 72, 74, 77}},
      {"back the other way", 57, 810, 635, 3, {63, 60, 57}},
      {"a view beyond the table", 250, 810, 635, 2, {158, 199}},
      {"no frames: nothing moves", 90, 100, 100, 0, {}},
  };
  for (const Case& c : cases) {
    battle_set_view(67, 410, 410);  // centre (810, 635)
    battle_turn.camera_follow = 1;
    battle_turn.camera_target_view = 5;
    pan_frames.clear();
    battle_camera_pan(c.view, c.x, c.y, c.frames);
    ASSERT_EQ(pan_frames.size(), c.views.size()) << c.name;
    for (size_t k = 0; k < c.views.size(); ++k) {
      EXPECT_EQ(pan_frames[k].view, c.views[k]) << c.name << " frame " << k + 1;
      const double t = static_cast<double>(k + 1) / c.frames;
      int32_t ox = 0, oy = 0;
      battle_view_origin_for(c.views[k], static_cast<int32_t>(810 + (c.x - 810) * t),
                             static_cast<int32_t>(635 + (c.y - 635) * t), &ox, &oy);
      EXPECT_EQ(pan_frames[k].origin_x, ox) << c.name << " frame " << k + 1;
      EXPECT_EQ(pan_frames[k].origin_y, oy) << c.name << " frame " << k + 1;
    }
    EXPECT_EQ(battle_turn.camera_follow, 1) << c.name;
    EXPECT_EQ(battle_turn.camera_target_view, c.frames ? c.view : 5) << c.name;
    if (!c.frames) {
      EXPECT_EQ(battle_camera.view, 67);
      EXPECT_EQ(battle_camera.origin_x, 410);
    }
  }
}

}  // namespace
