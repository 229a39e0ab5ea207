// The area skills' scripts, written by aniwrite: each step's camera and objects, the damage
// shares of its event at even and odd heights, the ground effect, the drains, the release of the
// script afterwards, a missing script, and kinds 101 and 102.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/windows/message_box.h"
#include "plat/crt.h"
#include "tests/world/battle_play_fixture.h"
#include "tools/aniwrite/aniwrite.h"
#include "world/battle/battle_script_objects.h"
#include "world/scene/view_frames.h"

namespace {

using battle_test::Floated;
using battle_test::kCastFrames;

constexpr uint32_t kHero = 1001, kSlime = 0x40000001, kBat = 0x40000002;

class AreaSkill : public battle_test::BattlePlayTest {
 protected:
  void SetUp() override {
    BattlePlayTest::SetUp();
    place(0, kHero, "Hero", 1);
    place(10, kSlime, "Slime", 2);
    place(12, kBat, "Bat", 2);
    battle_turn.player_slot = 0;
    effectFile("ani/skl044a.mda");
    effectFile("ani/effect0.mda");
    script("ani/skl044l.ani");
    script("ani/skl043l.ani");
    battle_action_data.target_count = 2;
    battle_action_data.targets[0] = {kSlime, 100, 3};
    battle_action_data.targets[1] = {kBat, 5, 4};
    battle_action_data.id_count = 2;
    battle_action_data.target_ids[0] = kSlime;
    battle_action_data.target_ids[1] = kBat;
    onFrame = [this](size_t) { objects.push_back(battle_script_objects.size()); };
  }

  // Three steps with events 1, 5 and 0 and two objects each; the first step's view lies beyond
  // the view table.
  void script(const std::string& path) {
    aniwrite::ControlFile f;
    f.chars = {{0, "skl044a.mda", 0}};
    const int32_t views[] = {250, 80, 60}, events[] = {1, 5, 0};
    for (int s = 0; s < 3; ++s) {
      aniwrite::ViewFrame v;
      v.values = {views[s], 700 + 10 * s, 600, events[s], 0, 0, 0, 0, 0};
      v.tables = {std::vector<int32_t>{0, 0}, {0, 1}, {0, 2}, {0, 10}, {800, 900}, {600, 700 + s}, {0, 0}};
      f.frames.push_back(v);
    }
    const std::vector<uint8_t> bytes = aniwrite::build(f);
    dir.write(path, std::string(bytes.begin(), bytes.end()));
  }

  std::vector<size_t> objects;  // the script objects at each frame
};

TEST_F(AreaSkill, StepsOfTheScript) {
  plat::crt_srand(11);
  const int32_t ground_x = 900 - plat::crt_rand() % 200;
  const int32_t ground_y = 750 - plat::crt_rand() % 100;
  plat::crt_srand(11);
  play(100, kHero, kSlime, 44);
  ASSERT_EQ(frames.size(), kCastFrames + 3 + 12);
  const int32_t views[] = {199, 80, 60};  // 250 held to the table
  for (size_t s = 0; s < 3; ++s) {
    const battle_test::PlayedFrame& f = frames[kCastFrames + s];
    EXPECT_EQ(f.camera.view, views[s]);
    int32_t ox = 0, oy = 0;
    battle_view_origin_for(views[s], 700 + 10 * static_cast<int32_t>(s), 600, &ox, &oy);
    EXPECT_EQ(f.camera.origin_x, ox);
    EXPECT_EQ(f.camera.origin_y, oy);
    EXPECT_EQ(f.follow, 0);
    EXPECT_EQ(objects[kCastFrames + s], 2u);
  }
  EXPECT_EQ(objects[0], 0u);
  EXPECT_TRUE(battle_script_objects.empty());
  EXPECT_TRUE(view_frames.empty());  // the script is released
  const std::vector<Floated> expected = {
      {"100", 540, 600, BATTLE_FONT_BIG, 2000}, {"5", 490, 670, BATTLE_FONT_BIG, 2000},   // event 1, even step
      {"10", 540, 640, BATTLE_FONT_BIG, 2000},  {"1", 490, 710, BATTLE_FONT_BIG, 2000},   // event 5, odd step
      {"7", 1080, 630, BATTLE_FONT_BIG, 1000},                                             // the drains
  };
  EXPECT_EQ(floated(), expected);
  ASSERT_GE(battle_turn.ground_effect, 0);
  const BATTLE_EFFECT& g = battle_effects[battle_turn.ground_effect];
  EXPECT_EQ(g.x, ground_x);
  EXPECT_EQ(g.y, ground_y);
  EXPECT_EQ(g.layer, BATTLE_LAYER_BACK);
  EXPECT_EQ(g.loop, 1);
  EXPECT_EQ(fight_units[10].pose, FIGHT_POSE_STAND);

  // A second area skill keeps the ground effect it has.
  clearRecord();
  const int32_t slot = battle_turn.ground_effect;
  play(100, kHero, kSlime, 44);
  EXPECT_EQ(battle_turn.ground_effect, slot);
  int used = 0;
  for (const BATTLE_EFFECT& e : battle_effects) used += e.media_id >= 0;
  EXPECT_EQ(used, 1);
}

TEST_F(AreaSkill, Kinds) {
  struct Case {
    const char* name;
    int kind;
    uint8_t skill;
    size_t before_steps;  // pan and banner frames
    std::vector<Floated> floats;
  } cases[] = {
      {"skill 43: no ground effect", 100, 43, 0,
       {{"100", 540, 600, BATTLE_FONT_BIG, 2000}, {"5", 490, 670, BATTLE_FONT_BIG, 2000},
        {"10", 540, 600, BATTLE_FONT_BIG, 2000}, {"1", 490, 670, BATTLE_FONT_BIG, 2000},
        {"7", 1080, 630, BATTLE_FONT_BIG, 1000}}},
      {"kind 101: pan, banner, always 80 px up", 101, 43, 3 + 6,
       {{"100", 540, 600, BATTLE_FONT_BIG, 2000}, {"5", 490, 670, BATTLE_FONT_BIG, 2000},
        {"10", 540, 600, BATTLE_FONT_BIG, 2000}, {"1", 490, 670, BATTLE_FONT_BIG, 2000},
        {"7", 1080, 630, BATTLE_FONT_BIG, 1000}}},
      {"kind 102: pan, no numbers", 102, 43, 3, {}},
  };
  // Kind 100's odd step lifts its numbers 40 px only.
  cases[0].floats[2].y = 640;
  cases[0].floats[3].y = 710;
  for (const Case& c : cases) {
    clearRecord();
    objects.clear();
    onFrame = [this](size_t) { objects.push_back(battle_script_objects.size()); };
    battle_effects_clear();
    battle_turn.ground_effect = -1;
    play(static_cast<int8_t>(c.kind), kHero, kSlime, c.skill);
    ASSERT_EQ(frames.size(), kCastFrames + c.before_steps + 3 + 12) << c.name;
    EXPECT_EQ(floated(), c.floats) << c.name;
    EXPECT_EQ(battle_turn.ground_effect, -1) << c.name;
    if (c.before_steps > 0) {
      // The pan ends on the first step's view.
      EXPECT_EQ(frames[kCastFrames + 2].camera.view, 199) << c.name;
    }
    if (c.kind == 101) {
      for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(frames[kCastFrames + 3 + i].banner, 80 * static_cast<int32_t>(i)) << c.name;
      }
    }
    if (c.kind == 102) {
      EXPECT_EQ(frames[kCastFrames + c.before_steps + 1].pose[10], FIGHT_POSE_HURT) << c.name;
    }
  }
}

// A missing script ends the action with a message; it is still answered.
TEST_F(AreaSkill, MissingScript) {
  place(10, kSlime, "Slime", 2);
  play(100, kSlime, kHero, 44);  // the right side's script was not written
  int shown = 0;
  for (const MESSAGE_SLOT& s : message_slots) shown += s.in_use && std::string(s.text) == "Unable to launch ani\\skl044r.ani file";
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(frames.size(), kCastFrames);
  size_t answered = 0;
  for (const auto& m : world->sends) answered += m.id == 0xc0007u;
  EXPECT_EQ(answered, 1u);
}

}  // namespace
