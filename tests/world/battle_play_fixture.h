// Fight units on their home places with animation groups of known lengths, the players' frames
// recorded as the task is resumed instead of run (each frame may signal a hit or run a callback), the effect files the
// players load, and readers for the float texts and the 0xc0007 answers.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/game/frame_input.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "tests/graphics/gfx_test_support.h"
#include "tests/support/battle_frames.h"
#include "tests/support/scene_looks.h"
#include "tests/world/fight_units_fixture.h"
#include "tools/mdawriter/mda_writer.h"
#include "world/battle/battle_actions.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_camera_pan.h"
#include "world/battle/battle_effects.h"
#include "world/battle/battle_float_texts.h"
#include "world/battle/battle_play.h"
#include "world/battle/battle_state.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

namespace battle_test {

// Frames of each animation group of the units that place() puts down.
constexpr uint32_t kAttackFrames = 4, kCastFrames = 3, kUseFrames = 2;

struct PlayedFrame {
  uint32_t wait;
  int32_t x[FIGHT_UNITS], y[FIGHT_UNITS];
  uint32_t pose[FIGHT_UNITS], facing[FIGHT_UNITS];
  BATTLE_CAMERA camera;
  int32_t banner;
  uint8_t follow;
};

struct Floated {
  std::string text;
  int32_t x, y;
  uint32_t font;
  uint32_t ms;
  bool operator==(const Floated&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Floated& f) {
  return o << '"' << f.text << "\" (" << f.x << ", " << f.y << ") font " << f.font << ' ' << f.ms << " ms";
}

class BattlePlayTest : public FightUnitsTest {
 protected:
  void SetUp() override {
    FightUnitsTest::SetUp();
    self() = this;
    battle_play_frame = &BattlePlayTest::recordFrame;
    battle_set_view(BATTLE_VIEW_DEFAULT, 410, 410);
    dir.write("NPC/NPC001b.MDA", veldra_test::sceneLookBytes(40));  // the new pets' look
  }
  void TearDown() override {
    self() = nullptr;
    FightUnitsTest::TearDown();
  }

  // A unit on its home place, standing, with frames in its attack, cast and use groups.
  static void place(int slot, uint32_t id, const char* name, uint32_t type) {
    put(slot, id, name, type);
    FIGHT_UNIT& u = fight_units[slot];
    u.visible = 1;
    u.x = FIGHT_HOME_PLACES[slot].x;
    u.y = FIGHT_HOME_PLACES[slot].y;
    u.facing = slot < FIGHT_SIDE_UNITS ? 1 : 0;
    u.hp = u.hp_max = 100;
    for (int f = 0; f < FIGHT_UNIT_FACINGS; ++f) {
      for (int g = 1; g <= 3; ++g) u.anim_groups[g][f].frame_count = kAttackFrames;
      u.anim_groups[4][f].frame_count = kCastFrames;
      u.anim_groups[5][f].frame_count = kUseFrames;
    }
    u.server.hp = u.server.hp_max = 100;
  }

  // An effect file of one frame and one command.
  void effectFile(const std::string& path) {
    mdaw::MdaFile f;
    f.frame("a", gfxt::solid_frame(2, 2, {10, 20, 30, 255}));
    f.command("MainCommand0").step("a");
    const std::vector<uint8_t> bytes = mdaw::mda_build(f);
    dir.write(path, std::string(bytes.begin(), bytes.end()));
  }

  void play(int8_t kind, uint32_t actor, uint32_t target, uint8_t extra = 0) {
    battle_turn.action_pending = 1;
    battle_turn.action_kind = kind;
    battle_turn.action_actor = actor;
    battle_turn.action_target = target;
    battle_turn.action_extra = extra;
    playPending();
  }
  // The pending action played to its end, each of its frames recorded.
  static void playPending() {
    battle_play_action(nullptr);
    veldra_test::battle_resume_to_end();
  }

  size_t answers() const {
    size_t n = 0;
    for (const auto& m : world->sends) n += m.id == 0xc0007u;
    return n;
  }

  static std::vector<Floated> floated() {
    std::vector<Floated> out;
    for (const BATTLE_FLOAT_TEXT& t : battle_float_texts) {
      if (t.in_use) out.push_back({t.text, t.x, t.y, t.font, t.end_time - frame_input.frame_time});
    }
    return out;
  }

  void clearRecord() {
    frames.clear();
    hits.clear();
    onFrame = nullptr;
    battle_clear_float_texts();
  }

  std::vector<PlayedFrame> frames;
  std::map<size_t, int32_t> hits;           // frame index -> the hit's percent
  std::function<void(size_t)> onFrame;      // runs after the frame is recorded
  std::function<bool(size_t)> cutAt;        // true: the frame step cuts the action

 private:
  static BattlePlayTest*& self() {
    static BattlePlayTest* s = nullptr;
    return s;
  }
  static bool recordFrame(uint32_t wait) {
    BattlePlayTest* t = self();
    PlayedFrame f{};
    f.wait = wait;
    for (int s = 0; s < FIGHT_UNITS; ++s) {
      f.x[s] = fight_units[s].x;
      f.y[s] = fight_units[s].y;
      f.pose[s] = fight_units[s].pose;
      f.facing[s] = fight_units[s].facing;
    }
    f.camera = battle_camera;
    f.banner = battle_play_banner_x;
    f.follow = battle_turn.camera_follow;
    t->frames.push_back(f);
    const size_t i = t->frames.size() - 1;
    const auto hit = t->hits.find(i);
    if (hit != t->hits.end()) {
      mda_external_flags.attack = 1;
      mda_external_flags.attack_value = hit->second;
    }
    if (t->onFrame) t->onFrame(i);
    return t->cutAt && t->cutAt(i);
  }
};

}  // namespace battle_test
