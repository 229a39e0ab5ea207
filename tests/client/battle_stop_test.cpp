// A battle action that does not play to its end leaves nothing behind: stopped where it waits by a
// lost link (the game main task's frame, then its end) the units stand where they stood, the
// camera rests at the default, no banner, script object or view stays, no answer goes out, and
// the next session's battle queues a pet change as any other action; ended by a fault in its
// player it is answered and the battle goes on the same way.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/net/net_link.h"
#include "base/windows/message_box.h"
#include "plat/crt.h"
#include "tests/client/battle_payloads.h"
#include "tests/client/game_main_fixture.h"
#include "tests/support/battle_art.h"
#include "world/ani/char_view_data.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_camera_pan.h"
#include "world/battle/battle_effects.h"
#include "world/battle/battle_play.h"
#include "world/battle/battle_script_objects.h"
#include "world/battle/battle_turn.h"
#include "world/scene/view_frames.h"

namespace battle_stop_test {

using game_main_test::g_in_step;
using game_main_test::GameMainTest;
using game_main_test::kOwnId;
using handler_test::battleAction;
using handler_test::battleUnit;
using handler_test::Bytes;
using handler_test::hit;
using handler_test::unitBytes;
using handler_test::unitStats;

constexpr uint32_t kPup = 0x40000010, kSlime = 0x40000001, kBat = 0x40000002, kNewPup = 0x40000055;
constexpr uint32_t kFrameMs = 50;  // of frame time a frame: the effects step on it
constexpr uint32_t kAnswer = 0xc0007;

// A message's action with another extra word (the skill, or the escape's success).
std::string with_extra(std::string payload, uint8_t extra) {
  payload[12] = static_cast<char>(extra);
  return payload;
}

// The Hero's pet change to the NewPup.
std::string pet_change(uint8_t kind) {
  return battleAction(kind, kOwnId, kNewPup, {}, {}, battleUnit(1, kNewPup, "NewPup", 100, 2, 6) + unitBytes(0, {}));
}

// One action of each kind as the server sends it, the Hero acting; every unit stays in the battle.
struct Kind {
  const char* name;
  std::string payload;
};
std::vector<Kind> kinds() {
  const std::vector<std::string> area_hits = {hit(kSlime, 30, 1), hit(kBat, 40, 2)};
  return {
      {"0 physical attack, guarded and countered",
       battleAction(0, kOwnId, kSlime, {}, {}, Bytes().u8(1).u32(30).u32(5).u32(10).u32(kBat))},
      {"1 combo attack",
       battleAction(1, kOwnId, kSlime, {}, {}, Bytes().u8(2).s + hit(20, 5, 0) + hit(15, 5, 8) + Bytes().u32(0).s)},
      {"2 skill", with_extra(battleAction(2, kOwnId, kSlime, {}, {hit(kSlime, 30, 5)}, unitBytes(0, {})), 28)},
      {"3 charged skill", with_extra(battleAction(3, kOwnId, kSlime, {}, {hit(kSlime, 30, 5)}, ""), 28)},
      {"4 item", battleAction(4, kOwnId, kSlime, {}, {}, "")},
      {"5 escape that fails", with_extra(battleAction(5, kOwnId, 0, {}, {}, ""), 0)},
      {"6 pet change", pet_change(6)},
      {"7 support skill", with_extra(battleAction(7, kOwnId, kOwnId, {}, {}, ""), 1)},
      {"8 pet change for the command", pet_change(8)},
      {"100 area skill", with_extra(battleAction(100, kOwnId, kSlime, {}, area_hits, unitBytes(0, {})), 44)},
      {"101 area skill with pan and banner",
       with_extra(battleAction(101, kOwnId, kSlime, {}, area_hits, unitBytes(0, {})), 44)},
      {"102 area skill without numbers",
       with_extra(battleAction(102, kOwnId, kSlime, {unitStats(kSlime, 90), unitStats(kBat, 90)}, {}, ""), 44)},
      {"103 capture", battleAction(103, kOwnId, kSlime, {}, {}, "")},
  };
}

// Where and how a unit stands.
struct Stand {
  uint8_t in_use;
  uint32_t id;
  int32_t x, y;
  uint32_t facing, pose;
  bool operator==(const Stand&) const = default;
};
std::vector<Stand> stands() {
  std::vector<Stand> out;
  for (const FIGHT_UNIT& u : fight_units) out.push_back({u.in_use, u.id, u.x, u.y, u.facing, u.pose});
  return out;
}

class BattleStop : public GameMainTest {
 protected:
  void SetUp() override {
    GameMainTest::SetUp();
    veldra_test::writeBattleSkillArt(dir);
    frameState();
    g_in_step = [](uint32_t) { frame_input.frame_time += kFrameMs; };
  }
  void TearDown() override {
    battle_play_frame = battle_play_frame_default;
    GameMainTest::TearDown();
  }

  // One frame of the game task. The action's frames need no drawing, which a minimised window
  // leaves out, but for an effect's: an effect steps as it is drawn, so those frames are drawn.
  bool frame() {
    bool effect = false;
    for (const BATTLE_EFFECT& e : battle_effects) effect |= e.media_id >= 0 && !e.loop && !e.finished;
    hp().setMinimised(window, !effect);
    return game_main_frame(run);
  }

  static void dispatch(uint32_t id, int32_t arg, const std::string& payload) {
    net_dispatch_message(id, arg, reinterpret_cast<const uint8_t*>(payload.data()),
                         static_cast<uint32_t>(payload.size()), false);
  }

  // A battle as the server starts one, every unit ready: the Hero and his Pup against the Slime and
  // the Bat; frames until its entry is over.
  void startBattle() {
    dispatch(0xc0016, 4,
             battleUnit(0, kOwnId, "Hero", 100, 1, 1) + battleUnit(1, kPup, "Pup", 100, 2, 6) +
                 battleUnit(10, kSlime, "Slime", 100, 3, 2) + battleUnit(12, kBat, "Bat", 100, 4, 2));
    dispatch(0xc0003, 0, "");
    for (int i = 0; i < 10 && (battle_start_byte || battle_busy()); ++i) ASSERT_TRUE(frame());
    ASSERT_FALSE(battle_busy());
    ASSERT_EQ(in_battle_flag, 1);
  }

  // The login retry's new session: the link back, the game main task started again.
  void newSession() {
    link_lost_word = 0;
    ASSERT_EQ(net_connect_world(0x0100007F, 4000, game_main_test::real_world_dispatch), 0);
    run = GAME_MAIN_RUN{};
    game_main_start(run);
  }

  size_t answers() const {
    size_t n = 0;
    for (const auto& m : veldra_test::FakeNetModule::world()->sends) n += m.id == kAnswer;
    return n;
  }

  static int popups(const char* prefix) {
    int n = 0;
    for (const MESSAGE_SLOT& s : message_slots) n += s.in_use && std::strncmp(s.text, prefix, std::strlen(prefix)) == 0;
    return n;
  }

  // Nothing of an action is left: the words of its playback, the banner, the area script's
  // objects and views; the camera on its way back to the default.
  static void expectNothingLeft() {
    EXPECT_EQ(battle_turn.action_playing, 0);
    EXPECT_EQ(battle_play_banner_x, -1);
    EXPECT_TRUE(battle_script_objects.empty());
    EXPECT_TRUE(view_frames.empty());
    for (const CHAR_VIEW_DATA& v : char_view_data) EXPECT_LT(v.media, 0) << "a view's media still loaded";
  }

  // A pet change that comes while nothing plays waits as the pending action: the pet stays in
  // its slot until the change is played.
  void expectAPetChangeWaits() {
    ASSERT_FALSE(battle_busy());
    ASSERT_EQ(battle_turn.action_pending, 0);
    const uint32_t pet = fight_units[1].id;
    dispatch(0xc0006, 0, pet_change(6));
    EXPECT_EQ(battle_turn.action_pending, 1);
    EXPECT_EQ(fight_units[1].id, pet);
  }

  // The action's message; its attack poses come from the same seed each time.
  static void sendAction(const std::string& payload) {
    plat::crt_srand(7);
    dispatch(0xc0006, 0, payload);
  }

  // The frames an action takes from its message to its answer.
  int framesOf(const std::string& payload) {
    const size_t before = answers();
    sendAction(payload);
    int frames = 0;
    do {
      if (!frame()) break;
      ++frames;
    } while (battle_busy() && frames < 400);
    EXPECT_EQ(answers(), before + 1);
    return frames;
  }
};

// The kind stopped at each of its frames by a lost link; then a new session's battle, in which
// the next stop's action plays.
class BattleStopAtEachFrame : public BattleStop, public testing::WithParamInterface<size_t> {};

TEST_P(BattleStopAtEachFrame, LeavesNothingOfTheAction) {
  const Kind k = kinds()[GetParam()];
  startBattle();
  const int frames = framesOf(k.payload);
  ASSERT_GT(frames, 1);
  startBattle();
  for (int stop = 1; stop < frames; ++stop) {
    SCOPED_TRACE(testing::Message() << "stopped after frame " << stop);
    const std::vector<Stand> before = stands();
    const size_t answered = answers();
    sendAction(k.payload);
    for (int f = 0; f < stop; ++f) ASSERT_TRUE(frame());
    ASSERT_TRUE(battle_busy());
    link_lost_word = 2;
    ASSERT_FALSE(frame());
    game_main_end(run);

    EXPECT_FALSE(battle_busy());
    expectNothingLeft();
    EXPECT_EQ(answers(), answered) << "an answer for a session that is over";
    EXPECT_EQ(battle_turn.camera_follow, 1);
    EXPECT_EQ(battle_turn.camera_target_view, battle_default_camera.view);
    // The units the action did not replace stand where and as they stood.
    const std::vector<Stand> after = stands();
    for (int s = 0; s < FIGHT_UNITS; ++s) {
      if (!after[s].in_use || after[s].id != before[s].id) continue;
      EXPECT_EQ(after[s], before[s]) << "slot " << s;
    }

    newSession();
    startBattle();
    expectNothingLeft();
    for (const BATTLE_EFFECT& e : battle_effects) EXPECT_LT(e.media_id, 0) << "an effect of the last battle";
    // A frame of it drawn: no object of the last action's script is drawn (its media may be gone).
    hp().setMinimised(window, false);
    ASSERT_TRUE(game_main_frame(run));
    EXPECT_EQ(popups("filename:"), 0);
  }
  expectAPetChangeWaits();
}

INSTANTIATE_TEST_SUITE_P(Kinds, BattleStopAtEachFrame, testing::Range<size_t>(0, kinds().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                           std::string name = "kind_";
                           for (const char c : std::string(kinds()[info.param].name)) {
                             if (c == ' ') break;
                             name += c;
                           }
                           return name;
                         });

// A fault in the middle of each kind's player ends it as a cut would: the step logs it once, the
// action is answered, and the battle goes on with nothing of it left.
TEST_F(BattleStop, AFaultEndsTheActionAndTheBattleGoesOn) {
  static int s_fault_at = 0, s_frames = 0;
  startBattle();
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    const int frames = framesOf(k.payload);
    const std::vector<Stand> before = stands();
    const size_t answered = answers();
    const int guards = guardLines();
    s_fault_at = frames / 2;
    s_frames = 0;
    battle_play_frame = [](uint32_t) {
      if (++s_frames == s_fault_at) throw std::runtime_error("a fault in the player");
      return false;
    };
    sendAction(k.payload);
    for (int f = 0; f < frames && (f == 0 || battle_busy()); ++f) ASSERT_TRUE(frame());
    battle_play_frame = battle_play_frame_default;
    EXPECT_FALSE(battle_busy());
    EXPECT_EQ(guardLines(), guards + 1);
    EXPECT_EQ(answers(), answered + 1);
    expectNothingLeft();
    const std::vector<Stand> after = stands();
    for (int s = 0; s < FIGHT_UNITS; ++s) {
      if (!after[s].in_use || after[s].id != before[s].id) continue;
      EXPECT_EQ(after[s].x, before[s].x) << "slot " << s;
      EXPECT_EQ(after[s].y, before[s].y) << "slot " << s;
    }
  }
  expectAPetChangeWaits();
}

}  // namespace battle_stop_test
