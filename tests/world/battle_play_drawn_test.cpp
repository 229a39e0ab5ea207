// Actions through the real frame step and battle drawing with the sample folder's battle looks:
// the look's strike signals the hit as it is drawn, so the damage floats up; and the frame-rate
// flags' cut.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/game/frame_input.h"
#include "client/game/frame_step.h"
#include "graphics/bitmap/bitmap16.h"
#include "social/chat_debug/debug_flags.h"
#include "tests/support/battle_art.h"
#include "tests/world/fight_units_fixture.h"
#include "world/battle/battle_actions.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_float_texts.h"
#include "world/battle/battle_graphics.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_state.h"
#include "world/battle/battle_turn.h"

namespace {

class BattlePlayDrawn : public battle_test::FightUnitsTest {
 protected:
  void SetUp() override {
    FightUnitsTest::SetUp();
    veldra_test::writeBattleArt(dir);
    battle_graphics.background = bitmap16_create(BATTLE_FIELD_WIDTH, BATTLE_FIELD_HEIGHT);
  }
  void TearDown() override {
    bitmap16_free(&battle_graphics.background);
    FightUnitsTest::TearDown();
  }
  static void make(int32_t slot, uint32_t id, uint16_t look, uint32_t type) {
    BATTLE_UNIT_RECORD r{};
    r.id = id;
    std::strcpy(r.name, "U");
    r.hp_max = r.hp = 100;
    r.look = look;
    r.type = type;
    battle_create_unit(r, slot);
  }
};

TEST_F(BattlePlayDrawn, TheLooksStrikeSignalsTheHit) {
  make(0, 1001, 1, 1);
  make(10, 0x40000001, 101, 2);
  battle_turn.player_slot = 0;
  battle_set_view(BATTLE_VIEW_DEFAULT, 410, 410);
  battle_action_data.hit_count = 1;
  battle_action_data.hits[0] = {25, 0, 0};
  battle_turn.action_pending = 1;
  battle_turn.action_kind = 0;
  battle_turn.action_actor = 1001;
  battle_turn.action_target = 0x40000001;
  battle_play_action(screen_back);
  bool damage = false;
  for (const BATTLE_FLOAT_TEXT& t : battle_float_texts) damage |= t.in_use && std::string(t.text) == "25";
  EXPECT_TRUE(damage);
  size_t answers = 0;
  for (const auto& m : world->sends) answers += m.id == 0xc0007u;
  EXPECT_EQ(answers, 1u);
  EXPECT_EQ(fight_units[0].x, FIGHT_HOME_PLACES[0].x);
  EXPECT_EQ(battle_camera.view, battle_default_camera.view);
}

}  // namespace

namespace {

// A frame-rate flag cuts the action 4000 ms after its start: the first frame step ends it, every
// later loop ends at once, and its unit is back in place.
TEST_F(BattlePlayDrawn, CutAfterFourSeconds) {
  make(10, 0x40000001, 101, 2);
  debug_flags[DEBUG_FLAG_MODE] = 1;
  battle_turn.action_pending = 1;
  battle_turn.action_kind = 5;  // sixteen shakes and the pan back, all display frames
  battle_turn.action_actor = 0x40000001;
  battle_turn.action_extra = 0;
  const uint64_t f0 = frame_counter();
  frame_input.frame_time -= 5000;  // the action starts at a frame time 5 s behind the clock
  battle_play_action(screen_back);
  debug_flags[DEBUG_FLAG_MODE] = 0;
  EXPECT_EQ(frame_counter() - f0, 1u);
  EXPECT_EQ(fight_units[10].x, FIGHT_HOME_PLACES[10].x);
  size_t answers = 0;
  for (const auto& m : world->sends) answers += m.id == 0xc0007u;
  EXPECT_EQ(answers, 1u);
}

}  // namespace
