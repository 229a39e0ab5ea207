// The action players: the log lines and answers of every kind, the run and strike of a physical
// attack with its hits, counters and guard, the skills' casts and effects, escapes and pet
// changes, an action queued while another plays, the praise, and the camera pan.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/windows/message_box.h"
#include "plat/crt.h"
#include "tests/client/battle_payloads.h"
#include "tests/support/call_log.h"
#include "tests/world/battle_play_fixture.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_script_objects.h"

namespace battle_play_test {

using battle_test::Floated;
using battle_test::kAttackFrames;
using battle_test::kCastFrames;
using battle_test::kUseFrames;

constexpr uint32_t kHero = 1001, kPup = 0x40000010, kSlime = 0x40000001, kBat = 0x40000002;

class BattlePlay : public battle_test::BattlePlayTest {
 protected:
  void SetUp() override {
    BattlePlayTest::SetUp();
    place(0, kHero, "Hero", 1);
    place(10, kSlime, "Slime", 2);
    battle_turn.player_slot = 0;
    battle_turn.pet_slot = 1;
  }
  static int count_windows(const std::string& text) {
    int n = 0;
    for (const MESSAGE_SLOT& s : message_slots) n += s.in_use && text == s.text;
    return n;
  }
  // The pose the next attack pick gives for a seed.
  static uint32_t attack_pose(uint32_t seed) {
    plat::crt_srand(seed);
    return FIGHT_POSE_ATTACK1 + static_cast<uint32_t>(plat::crt_rand() % 3);
  }
};

// Every kind answers once, leaves its units home and standing and the camera resting at the
// default; the log line is the kind's, or the player's own for skills and captures.
TEST_F(BattlePlay, Kinds) {
  effectFile("ani/skl028.mda");
  effectFile("ani/skl001.mda");
  effectFile("system/catchpet.MDA");
  struct Case {
    int kind;
    uint32_t actor, target;
    uint8_t extra;
    const char* log;  // null: the line is left as it was
  } cases[] = {
      {0, kHero, kSlime, 0, "~C4Hero~C0 used Physical Attack upon~C1Slime~C0 "},
      {1, kHero, kSlime, 0, "~C4Hero~C0 used Physical Attack upon~C1Slime~C0 "},
      {2, kHero, kSlime, 28, "~C4Hero~C0 used skill~C5Skill 28~C0 attack!!!"},
      {3, kHero, kSlime, 28, "~C4Hero~C0 used skill~C5Skill 28~C0 attack!!!"},
      {4, kHero, kHero, 0, "~C4Hero~C0 used item"},
      {4, kHero, kSlime, 0, "~C4Hero~C0 used item upon~C1Slime~C0 "},
      {5, kSlime, 0, 0, "~C4Slime~C0 is preparing to escape!!!"},
      {6, kHero, 0, 0, nullptr},
      {7, kHero, kHero, 1, "~C4Hero~C0 used skill~C5Skill 1~C0 attack!!!"},
      {8, kHero, 0, 0, nullptr},
      {100, kHero, kSlime, 43, "~C4Hero~C0 used skill~C5Skill 43~C0 attack!!!"},  // no script: ends
      {101, kHero, kSlime, 43, "~C4Hero~C0 used skill~C5Skill 43~C0 attack!!!"},
      {102, kHero, kSlime, 43, "~C4Hero~C0 used skill~C5Skill 43~C0 attack!!!"},
      {103, kHero, kSlime, 0, "~C4Hero~C0 captured~C5Slime~C0"},
      {55, kHero, kSlime, 0, nullptr},  // unknown: a box, still answered
      {0, 777, kSlime, 0, nullptr},     // no such actor: still answered
      {0, kHero, 777, 0, "~C4Hero~C0 used Physical Attack upon~C1~C0 "},  // no target: nothing plays
  };
  for (const Case& c : cases) {
    std::strcpy(battle_turn.log_line, "before");
    clearRecord();
    battle_set_view(90, 0, 0);
    const size_t before = answers();
    play(static_cast<int8_t>(c.kind), c.actor, c.target, c.extra);
    const std::string name = "kind " + std::to_string(c.kind);
    EXPECT_EQ(std::string(battle_turn.log_line), c.log ? c.log : "before") << name;
    EXPECT_EQ(answers(), before + 1) << name;
    EXPECT_EQ(battle_turn.action_pending, 0) << name;
    EXPECT_EQ(battle_turn.action_playing, 0) << name;
    for (int s : {0, 10}) {
      EXPECT_EQ(fight_units[s].x, FIGHT_HOME_PLACES[s].x) << name;
      EXPECT_EQ(fight_units[s].y, FIGHT_HOME_PLACES[s].y) << name;
      EXPECT_EQ(fight_units[s].pose, FIGHT_POSE_STAND) << name;
    }
    EXPECT_EQ(fight_units[0].facing, 1u) << name;
    EXPECT_EQ(fight_units[10].facing, 0u) << name;
    EXPECT_EQ(battle_turn.camera_follow, 1) << name;
    EXPECT_EQ(battle_turn.camera_target_view, battle_default_camera.view) << name;
    EXPECT_EQ(battle_turn.camera_target_x, battle_default_camera.centre_x) << name;
    const bool played = c.actor != 777 && c.target != 777 && c.kind != 55;
    if (played && c.kind != 6 && c.kind != 8 && c.kind < 100) {
      // The pan back ends at the default view (the area kinds found no script here).
      EXPECT_EQ(battle_camera.view, battle_default_camera.view) << name;
    }
  }
  EXPECT_EQ(count_windows("Fight Command Error!"), 1);
  // Nothing pending: nothing sent.
  const size_t before = answers();
  playPending();
  EXPECT_EQ(answers(), before);
}

// The run there in five 60 ms steps along the halved path, the strike's 50 ms frames with the
// seeded pose, each hit's share, the counter, the run back and the shown value.
TEST_F(BattlePlay, PhysicalAttack) {
  battle_action_data.hit_count = 1;
  battle_action_data.hits[0] = {25, 5, 10};
  hits = {{5 + 1, 30}, {5 + 3, 70}, {5 + kAttackFrames + 2, 100}};  // two on the Slime, one back
  const uint32_t seed = 7;
  const uint32_t pose = attack_pose(seed);
  plat::crt_srand(seed);
  play(0, kHero, kSlime);

  const size_t run = 5, strike = kAttackFrames;
  ASSERT_EQ(frames.size(), run + strike + strike + run + 12);
  const int32_t xs[] = {1080, 965, 850, 735, 620};
  const int32_t ys[] = {680, 680, 680, 680, 681};
  for (size_t i = 0; i < run; ++i) {
    EXPECT_EQ(frames[i].wait, 60u);
    EXPECT_EQ(frames[i].x[0], xs[i]);
    EXPECT_EQ(frames[i].y[0], ys[i]);
    EXPECT_EQ(frames[i].pose[0], FIGHT_POSE_RUN);
    EXPECT_EQ(frames[run + strike * 2 + i].x[0], xs[4 - i]);  // and back
    EXPECT_EQ(frames[run + strike * 2 + i].facing[0], 0u);     // toward its start, right
  }
  for (size_t i = run; i < run + strike; ++i) {
    EXPECT_EQ(frames[i].wait, 50u);
    EXPECT_EQ(frames[i].pose[0], pose);
    EXPECT_EQ(frames[i].facing[0], 1u);  // it stands right of the Slime
  }
  // Knocked back 50 left by each hit, home again after the strike.
  EXPECT_EQ(frames[run + 2].x[10], 490);
  EXPECT_EQ(frames[run + 2].pose[10], FIGHT_POSE_HURT);
  EXPECT_EQ(frames[run + strike].x[10], 540);
  // The counter knocks the Hero 50 right.
  EXPECT_EQ(frames[run + strike + 3].x[0], 670);
  EXPECT_EQ(frames.back().wait, 0u);
  EXPECT_EQ(frames.back().camera.view, battle_default_camera.view);

  const std::vector<Floated> expected = {
      {"H", 540, 680, 0, 100},  {"7", 540, 600, BATTLE_FONT_BIG, 2000},    // 25 x 30 %
      {"H", 490, 680, 0, 100},  {"17", 490, 600, BATTLE_FONT_BIG, 2000},   // 25 x 70 %
      {"H", 620, 681, 0, 100},  {"10", 620, 601, BATTLE_FONT_BIG, 2000},   // the counter
      {"5", 1080, 630, BATTLE_FONT_BIG, 1000},                             // the shown value
  };
  EXPECT_EQ(floated(), expected);
}

// No damage floats "M" and knocks the target back and down; a tiny share is at least 1; a guard
// stands between, hurt, and goes home; without hit signals nothing floats.
TEST_F(BattlePlay, PhysicalAttackMissAndGuard) {
  place(12, kBat, "Bat", 2);
  place(2, 1003, "Ally", 1);
  struct Case {
    const char* name;
    int32_t damage;
    uint32_t guard;
    std::map<size_t, int32_t> hits;
    std::vector<Floated> floats;
  } cases[] = {
      {"miss", 0, 0, {{6, 100}}, {{"M", 540, 630, BATTLE_FONT_BIG, 2000}}},
      {"share below 1", 3, 0, {{6, 10}}, {{"H", 540, 680, 0, 100}, {"1", 540, 600, BATTLE_FONT_BIG, 2000}}},
      {"no signal", 30, 0, {}, {}},
      {"guarded by a unit", 30, kBat, {}, {}},
      {"guarded by itself: none", 30, kHero, {}, {}},
  };
  for (const Case& c : cases) {
    clearRecord();
    battle_action_data = {};
    battle_action_data.hit_count = 1;
    battle_action_data.hits[0] = {c.damage, 0, 0};
    battle_action_data.guard_id = c.guard;
    hits = c.hits;
    play(0, kHero, kSlime);
    EXPECT_EQ(floated(), c.floats) << c.name;
    if (c.damage == 0) {
      EXPECT_EQ(frames[7].x[10], 490) << c.name;
      EXPECT_EQ(frames[7].y[10], 730) << c.name;
    }
    if (c.guard == kBat) {
      EXPECT_EQ(frames[6].x[12], (620 + 540) / 2) << c.name;
      EXPECT_EQ(frames[6].pose[12], FIGHT_POSE_HURT) << c.name;
      EXPECT_EQ(frames[6].facing[12], fight_units[10].facing) << c.name;
      EXPECT_EQ(fight_units[12].x, FIGHT_HOME_PLACES[12].x) << c.name;
      EXPECT_EQ(fight_units[12].pose, FIGHT_POSE_STAND) << c.name;
    } else {
      EXPECT_EQ(frames[6].x[12], FIGHT_HOME_PLACES[12].x) << c.name;
    }
  }
  // The Ally, on the Hero's side, is struck from the left: the Slime stops 80 px left of it and
  // knocks it 50 right.
  clearRecord();
  battle_action_data = {};
  battle_action_data.hit_count = 1;
  battle_action_data.hits[0] = {9, 0, 0};
  hits = {{5, 100}};
  play(0, kSlime, 1003);
  EXPECT_EQ(frames[4].x[10], FIGHT_HOME_PLACES[2].x - 80);
  EXPECT_EQ(frames[4].y[10], FIGHT_HOME_PLACES[2].y + 1);
  EXPECT_EQ(frames[6].x[2], FIGHT_HOME_PLACES[2].x + 50);
  EXPECT_EQ(frames[5].facing[10], 0u);
}

// Kind 1: the banner steps along the run, each hit strikes with its own pose and counter, and
// the shown values' sum floats afterwards.
TEST_F(BattlePlay, ComboAttack) {
  battle_action_data.hit_count = 2;
  battle_action_data.hits[0] = {20, 5, 0};
  battle_action_data.hits[1] = {15, 5, 8};
  plat::crt_srand(3);
  play(1, kHero, kSlime);
  ASSERT_EQ(frames.size(), 5 + kAttackFrames * 3 + 5 + 12);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(frames[static_cast<size_t>(i)].banner, 80 * i);
  EXPECT_EQ(frames[5].banner, -1);
  const std::vector<Floated> expected = {{"10", 1080, 630, BATTLE_FONT_BIG, 1000}};
  EXPECT_EQ(floated(), expected);
  // The counter of the second hit is the Slime's strike.
  EXPECT_GE(frames[5 + kAttackFrames * 2].pose[10], FIGHT_POSE_ATTACK1);
  EXPECT_LE(frames[5 + kAttackFrames * 2].pose[10], FIGHT_POSE_ATTACK3);

  // Shown values whose sum passes 32 bits float the largest number.
  clearRecord();
  battle_action_data.hits[0] = {20, INT32_MAX, 0};
  battle_action_data.hits[1] = {15, INT32_MAX, 0};
  play(1, kHero, kSlime);
  const std::vector<Floated> largest = {{"2147483647", 1080, 630, BATTLE_FONT_BIG, 1000}};
  EXPECT_EQ(floated(), largest);
}

// The skills: the banner of kind 3, the cast's frames, the effect's wait up to 101 frames or its
// end, hits with their shares, the drain, "F" at full HP, kind 7 without numbers, an unknown
// skill and a missing effect file.
TEST_F(BattlePlay, Skills) {
  effectFile("ani/skl028.mda");
  effectFile("ani/skl001.mda");
  effectFile("system/catchpet.MDA");
  struct Case {
    const char* name;
    int kind;
    uint32_t target;
    uint8_t extra;
    size_t banner_frames, cast_frames, effect_frames;
    int32_t hp;
    std::vector<Floated> floats;
  } cases[] = {
      {"skill", 2, kSlime, 28, 0, kCastFrames, 101, 100,
       {{"H", 540, 680, 0, 100}, {"15", 540, 600, BATTLE_FONT_BIG, 2000}, {"5", 1080, 630, BATTLE_FONT_BIG, 1000}}},
      {"charged skill", 3, kSlime, 28, 6, kCastFrames, 101, 100,
       {{"H", 540, 680, 0, 100}, {"15", 540, 600, BATTLE_FONT_BIG, 2000}, {"5", 1080, 630, BATTLE_FONT_BIG, 1000}}},
      {"support skill: no numbers", 7, kHero, 28, 0, kCastFrames, 101, 100, {}},
      {"unknown skill: cast only", 2, kSlime, 200, 0, kCastFrames, 0, 100, {{"5", 1080, 630, BATTLE_FONT_BIG, 1000}}},
      {"no effect file", 2, kSlime, 29, 0, kCastFrames, 0, 100, {{"5", 1080, 630, BATTLE_FONT_BIG, 1000}}},
      {"item at full HP", 4, kSlime, 0, 0, kUseFrames, 101, 100, {{"F", 540, 680, 0, 2000}}},
      {"item below full HP", 4, kSlime, 0, 0, kUseFrames, 101, 99, {}},
      {"capture", 103, kSlime, 0, 0, kCastFrames, 101, 100, {}},
  };
  for (const Case& c : cases) {
    clearRecord();
    battle_effects_clear();
    battle_action_data = {};
    battle_action_data.damage = 30;
    battle_action_data.drain = 5;
    fight_units[10].hp = c.hp;
    hits = {{c.banner_frames + c.cast_frames + 2, 50}};
    play(static_cast<int8_t>(c.kind), kHero, c.target, c.extra);
    ASSERT_EQ(frames.size(), c.banner_frames + c.cast_frames + c.effect_frames + 12) << c.name;
    for (size_t i = 0; i < c.banner_frames; ++i) EXPECT_EQ(frames[i].banner, 80 * static_cast<int32_t>(i)) << c.name;
    const uint32_t cast = c.kind == 4 ? FIGHT_POSE_USE : FIGHT_POSE_CAST;
    for (size_t i = c.banner_frames; i < c.banner_frames + c.cast_frames; ++i) {
      EXPECT_EQ(frames[i].pose[0], cast) << c.name;
      EXPECT_EQ(frames[i].wait, 0u) << c.name;
    }
    EXPECT_EQ(floated(), c.floats) << c.name;
  }
  // An effect that ends stops the wait at once.
  clearRecord();
  battle_effects_clear();
  onFrame = [](size_t i) {
    if (i == kCastFrames + 4) battle_effects[0].finished = 1;
  };
  play(2, kHero, kSlime, 28);
  EXPECT_EQ(frames.size(), kCastFrames + 5 + 12);
}

// A charged skill as the server sends it: its damage and drain come from its one record, as the
// plain skill's do, whatever the action before it left.
TEST_F(BattlePlay, ChargedSkillFromTheMessage) {
  effectFile("ani/skl028.mda");
  battle_action_data.damage = 1;
  std::string payload = handler_test::battleAction(3, kHero, kSlime, {}, {handler_test::hit(kSlime, 30, 5)}, "");
  payload[12] = 28;  // the skill
  dispatch(0xc0006, 0, payload);
  hits = {{6 + kCastFrames + 2, 50}};
  playPending();
  EXPECT_EQ(answers(), 1u);
  EXPECT_EQ(floated(), (std::vector<Floated>{{"H", 540, 680, 0, 100},
                                             {"15", 540, 600, BATTLE_FONT_BIG, 2000},
                                             {"5", 1080, 630, BATTLE_FONT_BIG, 1000}}));
}

// Escapes free the actor's slot and a character's pet; a failure floats "R". Pet changes free
// the pet slot and create the new pet there; ids below 0x40000000 are characters.
TEST_F(BattlePlay, EscapeAndChange) {
  struct Case {
    const char* name;
    int kind;
    int actor_slot;
    uint32_t actor_id;
    uint8_t extra;
    uint32_t target;
    std::vector<int> freed, kept;
    int created;  // the slot of the new pet, -1 none
    size_t shake_frames;
  } cases[] = {
      {"enemy in slot 19 escapes alone", 5, 19, 0x40000019, 1, 0, {19}, {18}, -1, 16},
      {"character takes its pet", 5, 10, 1010, 1, 0, {10, 11}, {12}, -1, 16},
      {"a pet leaves alone", 5, 11, 0x40000011, 1, 0, {11}, {10, 12}, -1, 16},
      {"failed escape", 5, 12, 0x40000012, 0, 0, {}, {12}, -1, 16},
      {"character changes its pet", 8, 10, 1010, 0, 0x40000055, {}, {10}, 11, 16},
      {"pet changes itself", 6, 11, 0x40000011, 0, 0x40000055, {}, {10}, 11, 16},
      {"target 0 creates nothing", 6, 11, 0x40000011, 0, 0, {11}, {10}, -1, 16},
      {"character in slot 19: no slot 20", 8, 19, 1019, 0, 0x40000055, {}, {19}, -1, 0},
  };
  for (const Case& c : cases) {
    clearRecord();
    fight_units_clear();
    place(0, kHero, "Hero", 1);
    for (int s = 10; s < FIGHT_UNITS; ++s) {
      const bool character = s % 2 == 0 && s != 12;
      place(s, character ? 1000 + static_cast<uint32_t>(s) : 0x40000000u + static_cast<uint32_t>(s), "U", 2);
    }
    fight_units[c.actor_slot].id = c.actor_id;
    battle_action_data = {};
    battle_action_data.new_unit.in_use = 1;
    battle_action_data.new_unit.id = 0x40000055;
    battle_action_data.new_unit.look = 1;
    std::strcpy(battle_action_data.new_unit.name, "NewPet");
    const int shaken = c.kind == 5 ? c.actor_slot : c.created >= 0 ? c.created : c.actor_slot;
    play(static_cast<int8_t>(c.kind), c.actor_id, c.target, c.extra);
    ASSERT_GE(frames.size(), c.shake_frames) << c.name;
    for (size_t i = 0; i < c.shake_frames; ++i) {
      const int32_t d = static_cast<int32_t>(i + i / 2);
      EXPECT_EQ(frames[i].x[shaken], FIGHT_HOME_PLACES[shaken].x + (i % 2 == 0 ? d : -d)) << c.name << ' ' << i;
    }
    for (int s : c.freed) EXPECT_EQ(fight_units[s].in_use, 0) << c.name << " slot " << s;
    for (int s : c.kept) EXPECT_EQ(fight_units[s].in_use, 1) << c.name << " slot " << s;
    if (c.created >= 0) {
      EXPECT_EQ(fight_units[c.created].id, 0x40000055u) << c.name;
      EXPECT_EQ(fight_units[c.created].pose, FIGHT_POSE_STAND) << c.name;
    }
    if (c.kind == 5 && c.extra == 0) {
      const std::vector<Floated> r = {{"R", 620, 650, 0, 2000}};
      EXPECT_EQ(floated(), r) << c.name;
    } else if (c.kind == 5) {
      EXPECT_TRUE(floated().empty()) << c.name;
    }
    EXPECT_EQ(fight_units[c.actor_slot].x, FIGHT_HOME_PLACES[c.actor_slot].x) << c.name;
  }
}

// Kind 8 by the player's unit and kind 6 by its pet use up their commands: nothing sent, defend.
TEST_F(BattlePlay, PetChangeCommands) {
  place(1, kPup, "Pup", 6);
  const auto sent_all = [] {
    for (BATTLE_COMMAND_SIDE& s : battle_commands.side) {
      s.current = {2, kHero, kSlime, 7};
      s.sent_copy = s.current;
      s.sent = 1;
    }
  };
  sent_all();
  play(6, kPup, 0);
  EXPECT_EQ(battle_commands.side[1].current.code, 4);
  EXPECT_EQ(battle_commands.side[1].sent_copy.code, BATTLE_CODE_NONE);
  EXPECT_EQ(battle_commands.side[1].sent, 0);
  EXPECT_EQ(battle_commands.side[0].current.code, 2);  // the player's is kept
  EXPECT_EQ(battle_commands.side[0].sent, 1);

  sent_all();
  place(1, kPup, "Pup", 6);
  play(8, kHero, 0);
  for (const BATTLE_COMMAND_SIDE& s : battle_commands.side) {
    EXPECT_EQ(s.current.code, 4);
    EXPECT_EQ(s.sent_copy.code, BATTLE_CODE_NONE);
    EXPECT_EQ(s.sent, 0);
  }

  sent_all();
  play(8, kSlime, 0);  // a monster's change leaves the commands alone
  EXPECT_EQ(battle_commands.side[0].current.code, 2);
}

// An action that arrives while one plays waits with its own data and is answered after it; a
// pet change arriving then happens at once, without its shake.
TEST_F(BattlePlay, Concurrency) {
  place(1, kPup, "Pup", 6);
  battle_action_data.hit_count = 1;
  battle_action_data.hits[0] = {25, 0, 0};
  hits = {{6, 100}};
  onFrame = [](size_t i) {
    if (i != 2) return;
    // An escape of the Slime arrives through the parser: new head, new data.
    BATTLE_ACTION a{};
    a.head[0] = 5;
    a.head[1] = kSlime;
    battle_action_data = {};
    battle_queue_action(a);
  };
  play(0, kHero, kSlime);
  EXPECT_EQ(answers(), 1u);
  const std::vector<Floated> first = {{"H", 540, 680, 0, 100}, {"25", 540, 600, BATTLE_FONT_BIG, 2000}};
  EXPECT_EQ(floated(), first);  // the hit read the played action's damage
  EXPECT_EQ(battle_turn.action_pending, 1);
  EXPECT_EQ(battle_turn.action_kind, 5);
  clearRecord();
  playPending();
  EXPECT_EQ(answers(), 2u);
  EXPECT_EQ(std::string(battle_turn.log_line), "~C4Slime~C0 is preparing to escape!!!");
  EXPECT_EQ(battle_turn.action_pending, 0);

  // A pet change mid-play: the pet is replaced before the playing action ends.
  clearRecord();
  int32_t changed_at = -1;
  onFrame = [&changed_at](size_t i) {
    if (i == 1) {
      BATTLE_ACTION a{};
      a.head[0] = 6;
      a.head[1] = kPup;
      a.head[2] = 0x40000077;
      battle_action_data = {};
      battle_action_data.new_unit.in_use = 1;
      battle_action_data.new_unit.id = 0x40000077;
      battle_action_data.new_unit.look = 1;
      battle_queue_action(a);
    }
    if (changed_at < 0 && fight_units[1].id == 0x40000077) changed_at = static_cast<int32_t>(i);
  };
  play(4, kHero, kHero);
  EXPECT_EQ(changed_at, 1);  // at once, inside the frame it came in
  EXPECT_EQ(fight_units[1].id, 0x40000077u);
  EXPECT_EQ(battle_turn.action_pending, 1);
}

// The praise comes with the player's 10th, 50th, 100th and 120th action, not with others'.
TEST_F(BattlePlay, Praise) {
  for (int count : {8, 9, 10, 49, 99, 119, 120}) {
    battle_turn.action_count = count;
    battle_turn.praise_flag = 0;
    play(4, kHero, kHero);
    EXPECT_EQ(battle_turn.action_count, count + 1);
    EXPECT_EQ(battle_turn.praise_flag, count == 9 || count == 49 || count == 99 || count == 119) << count;
  }
  battle_turn.action_count = 9;
  play(4, kSlime, kSlime);
  EXPECT_EQ(battle_turn.action_count, 9);
  EXPECT_EQ(battle_turn.praise_flag, 0);
}

// A cut frame ends the action: the rest of its frames are skipped, its units go home, and it is
// answered.
TEST_F(BattlePlay, CutShort) {
  battle_action_data.hit_count = 1;
  battle_action_data.hits[0] = {25, 3, 10};
  cutAt = [](size_t i) { return i == 2; };
  play(0, kHero, kSlime);
  EXPECT_EQ(frames.size(), 3u);
  EXPECT_EQ(answers(), 1u);
  EXPECT_EQ(fight_units[0].x, FIGHT_HOME_PLACES[0].x);
  EXPECT_EQ(fight_units[0].pose, FIGHT_POSE_STAND);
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
  play(4, kHero, kHero);  // an item: no rolls of its own
  EXPECT_TRUE(call_log_named("chat_bubble_show").empty());
  plat::crt_srand(seed);
  play(4, kSlime, kSlime);
  ASSERT_EQ(call_log_named("chat_bubble_show").size(), 1u);
  EXPECT_EQ(call_log_named("chat_bubble_show")[0].text, "Painful? Hahaha #18#18");
}

// Floating steps truncated per frame, the view clamped to the table, follow on afterwards.
TEST_F(BattlePlay, CameraPan) {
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
    clearRecord();
    battle_task_start(battle_camera_pan(c.view, c.x, c.y, c.frames));
    veldra_test::battle_resume_to_end();
    ASSERT_EQ(frames.size(), c.views.size()) << c.name;
    for (size_t k = 0; k < c.views.size(); ++k) {
      EXPECT_EQ(frames[k].wait, 0u);
      EXPECT_EQ(frames[k].follow, 0);
      EXPECT_EQ(frames[k].camera.view, c.views[k]) << c.name << " frame " << k + 1;
      const double t = static_cast<double>(k + 1) / c.frames;
      int32_t ox = 0, oy = 0;
      battle_view_origin_for(c.views[k], static_cast<int32_t>(810 + (c.x - 810) * t),
                             static_cast<int32_t>(635 + (c.y - 635) * t), &ox, &oy);
      EXPECT_EQ(frames[k].camera.origin_x, ox) << c.name << " frame " << k + 1;
      EXPECT_EQ(frames[k].camera.origin_y, oy) << c.name << " frame " << k + 1;
    }
    EXPECT_EQ(battle_turn.camera_follow, 1) << c.name;
    EXPECT_EQ(battle_turn.camera_target_view, c.frames ? c.view : 5) << c.name;
    if (!c.frames) {
      EXPECT_EQ(battle_camera.view, 67);
      EXPECT_EQ(battle_camera.origin_x, 410);
    }
  }
}

}  // namespace battle_play_test
