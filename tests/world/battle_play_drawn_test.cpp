// Actions through the real frame step and battle drawing with the sample folder's battle looks:
// the look's strike signals the hit as it is drawn, so the damage floats up; and the frame-rate
// flags' cut.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/game/frame_input.h"
#include "base/game/frame_step.h"
#include "base/game/replay_state.h"
#include "base/handover/replay_controls.h"
#include "base/record/record.h"
#include "base/state/debug_flags.h"
#include "engine/draw/draw.h"
#include "graphics/bitmap/bitmap16.h"
#include "plat/crt.h"
#include "tests/support/battle_art.h"
#include "tests/support/battle_frames.h"
#include "tests/world/fight_units_fixture.h"
#include "world/battle/battle_actions.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_camera_pan.h"
#include "world/battle/battle_float_texts.h"
#include "world/battle/battle_frame.h"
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
  // Hero's physical attack of 25 on the slime, from the default camera.
  static void queueStrike() {
    battle_set_view(BATTLE_VIEW_DEFAULT, 410, 410);
    battle_action_data.hit_count = 1;
    battle_action_data.hits[0] = {25, 0, 0};
    battle_turn.action_pending = 1;
    battle_turn.action_kind = 0;
    battle_turn.action_actor = 1001;
    battle_turn.action_target = 0x40000001;
  }
};

TEST_F(BattlePlayDrawn, TheLooksStrikeSignalsTheHit) {
  make(0, 1001, 1, 1);
  make(10, 0x40000001, 101, 2);
  battle_turn.player_slot = 0;
  queueStrike();
  battle_play_action(screen_back);
  veldra_test::battle_run_to_end();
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
  veldra_test::battle_run_to_end();
  debug_flags[DEBUG_FLAG_MODE] = 0;
  EXPECT_EQ(frame_counter() - f0, 1u);
  EXPECT_EQ(fight_units[10].x, FIGHT_HOME_PLACES[10].x);
  size_t answers = 0;
  for (const auto& m : world->sends) answers += m.id == 0xc0007u;
  EXPECT_EQ(answers, 1u);
}

}  // namespace

namespace {

int32_t g_presents = 0;
int32_t count_present(BITMAP16*) {
  ++g_presents;
  return 0;
}

// A replay whose one entry lies far ahead, so that the replay step feeds nothing and the replay
// stays on for the whole action.
void replayAt(int32_t factor) {
  if (replay_entries.count == 0) replay_entries.append(REPLAY_ENTRY{0x40000000u, 0, 0, RECORD_KIND_NONE, 0, 0});
  record_state.cursor = 0;
  record_state.start_time = 0;
  record_state.base_time = frame_input.frame_time;
  replaying = factor > 1 ? 1 : 0;
  speed_divisor.store(factor);
}

// Frames drawn at replay speed d: those whose frame number is a multiple of d.
int32_t multiplesIn(uint64_t after, uint64_t last, uint64_t d) { return static_cast<int32_t>(last / d - after / d); }

// Replayed at speed 2 or 4, an action keeps its frames, draws every second or fourth of them and
// divides its waits; the pan back keeps its twelve frames too.
TEST_F(BattlePlayDrawn, ReplaySpeedUp) {
  make(0, 1001, 1, 1);
  make(10, 0x40000001, 101, 2);
  battle_turn.player_slot = 0;
  const DrawPresentFn kept_present = draw_present_slot;
  draw_present_slot = count_present;
  plat::IClock& clock = plat::get().clock();

  // A frame's own length: 400 ms, a quarter of it at speed 4.
  for (int32_t d : {1, 4}) {
    replayAt(d);
    battle_task_start([]() -> BattleTask { co_await battle_frame(400, nullptr); }());
    battle_frame_end();
    const uint32_t t0 = clock.ms();
    veldra_test::battle_run_frame();
    EXPECT_FALSE(battle_busy());
    EXPECT_NEAR(clock.ms() - t0, 400 / d, 1) << "speed " << d;  // the wait rests in 1 ms steps
  }

  struct Played {
    uint64_t frames;
    int32_t presents;
    uint32_t ms;
  } played[3]{};
  const int32_t factors[3] = {1, 2, 4};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "speed " << factors[i]);
    replayAt(factors[i]);
    queueStrike();
    plat::crt_srand(7);  // the same strike every time
    g_presents = 0;
    const uint64_t f0 = frame_counter();
    const uint32_t t0 = clock.ms();
    battle_play_action(screen_back);
    veldra_test::battle_run_to_end();
    played[i] = {frame_counter() - f0, g_presents, clock.ms() - t0};
    EXPECT_EQ(played[i].presents, multiplesIn(f0, frame_counter(), static_cast<uint64_t>(factors[i])));
    EXPECT_EQ(replaying, factors[i] > 1 ? 1 : 0);  // the replay step left the replay on
    EXPECT_EQ(fight_units[0].x, FIGHT_HOME_PLACES[0].x);
    EXPECT_EQ(battle_camera.view, battle_default_camera.view);
  }
  EXPECT_EQ(played[1].frames, played[0].frames);
  EXPECT_EQ(played[2].frames, played[0].frames);
  // Ten run frames of 60 ms and the look's strike frames of 50 ms: at speed 1 they last
  // their time (the first frame may start late in its period); replayed, every frame is one
  // frame period, as the waits' halves and quarters are all shorter than that.
  const uint64_t runs = 10, strikes = played[0].frames - runs - 12;
  EXPECT_GE(played[0].ms, played[0].frames * FRAME_PERIOD_MS + runs * (60 - FRAME_PERIOD_MS) +
                              strikes * (50 - FRAME_PERIOD_MS) - FRAME_PERIOD_MS);
  for (int i = 1; i < 3; ++i) {
    EXPECT_GE(played[i].ms, played[i].frames * FRAME_PERIOD_MS - FRAME_PERIOD_MS) << "speed " << factors[i];
    EXPECT_LE(played[i].ms, played[i].frames * (FRAME_PERIOD_MS + 1)) << "speed " << factors[i];
  }

  // The camera pan at speed 4: twelve frames, three of them drawn, and the camera arrives.
  replayAt(4);
  battle_set_view(BATTLE_VIEW_DEFAULT, 410, 410);
  g_presents = 0;
  const uint64_t f0 = frame_counter();
  battle_task_start(battle_camera_pan(BATTLE_VIEW_DEFAULT + 20, 700, 600, 12));
  veldra_test::battle_run_to_end();
  EXPECT_EQ(frame_counter() - f0, 12u);
  EXPECT_EQ(g_presents, 3);
  EXPECT_EQ(battle_camera.view, BATTLE_VIEW_DEFAULT + 20);
  EXPECT_EQ(replaying, 1);
  draw_present_slot = kept_present;
}

}  // namespace
