// Server-driven walking and idle wandering of scene characters on a loaded walk grid.
#include <gtest/gtest.h>

#include <vector>

#include "base/game/frame_input.h"
#include "plat/crt.h"
#include "plat/tier0.h"
#include "tests/world/scene_fixture.h"
#include "world/map/walk_grid.h"
#include "world/scene/scene_walk_steps.h"
#include "world/scene/walk_direction.h"

namespace scene_walk_steps_test {

using scene_test::kNpc;
using scene_test::kPet;
using scene_test::kPlayerId;

class MovementSteps : public scene_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    frame_input.frame_time = 50;
    frame_input.frame_ms = 50;
  }
  void TearDown() override {
    walk_grid_free(&scene_walk_grid);
    SceneTest::TearDown();
  }
  // The grid from the map's cells as they are now.
  static void makeGrid() {
    walk_grid_free(&scene_walk_grid);
    ASSERT_EQ(walk_grid_create(&scene_walk_grid, map_record.cells_across, map_record.cells_down,
                               map_record.display.cell_width, map_record.display.cell_height,
                               map_record.cells.data()),
              0);
  }
  static SCENE_CHAR& at(int32_t index) { return scene_chars[index]; }
  // The wander area: cells 48..52 both ways (pixels 960..1059); the player in its middle.
  static void wanderPatch() {
    blankMap(100, 100, 20, 20);
    for (int32_t y = 48; y <= 52; ++y) {
      for (int32_t x = 48; x <= 52; ++x) map_record.cells[static_cast<size_t>(y) * 100 + x] = 0x2000;
    }
    makeGrid();
    addPlayer(1005, 1005);
  }
};

TEST_F(MovementSteps, ServerWalk) {
  struct Case {
    const char* name;
    uint32_t flags;
    bool blocked_start;
    bool no_look;
    int32_t target_dx;
    int32_t result;
    int32_t moved;  // pixels to the right afterwards; -1: on the target
  } cases[] = {
      {"walks one step", 0, false, false, 100, 1, -2},
      {"party member 401 pixels away jumps", SCENE_FLAG_PARTY_MEMBER, false, false, 401, 1, -1},
      {"party member 400 pixels away walks", SCENE_FLAG_PARTY_MEMBER, false, false, 400, 1, -2},
      {"other character 401 pixels away walks", 0, false, false, 401, 1, -2},
      {"target in the own cell ends the walk", 0, false, false, 5, 0, 0},
      {"start on a wall ends the walk", 0, true, false, 100, -2, 0},
      {"without a look it jumps", 0, false, true, 100, 0, -1},
  };
  for (const Case& c : cases) {
    scene_clear_chars();
    blankMap(100, 100, 20, 20);
    if (c.blocked_start) map_record.cells[50 * 100 + 50] = 0x8000;
    makeGrid();
    const int32_t i = addPlayer(1010, 1010);
    ASSERT_GE(i, 0);
    at(i).mode = SCENE_MOVE_WALK;
    at(i).flags = c.flags;
    at(i).direction = SCENE_DIR_UP;
    at(i).target_x = static_cast<uint16_t>(1010 + c.target_dx);
    if (c.no_look) at(i).look_handle = -1;
    const uint32_t now = plat::tier0::msTime();
    const int32_t step = walk_step_length();
    EXPECT_EQ(scene_walk_toward_target(i), c.result) << c.name;
    const SCENE_CHAR& s = at(i);
    if (c.moved == -1) {
      EXPECT_EQ(s.x, 1010 + c.target_dx) << c.name;
    } else if (c.moved == -2) {
      EXPECT_EQ(s.x, 1010 + step + 1) << c.name;
      EXPECT_EQ(s.y, 1010) << c.name;
      EXPECT_EQ(s.posture, 2) << c.name;
      EXPECT_EQ(s.direction, SCENE_DIR_UP) << c.name << ": a step inside one cell keeps the direction";
      EXPECT_EQ(s.moved_time, now + 31) << c.name;
      EXPECT_EQ(s.tracks[SCENE_DIR_UP].step, s.tracks[SCENE_DIR_UP].step_count > 1 ? 1u : 0u) << c.name;
    } else {
      EXPECT_EQ(s.x, 1010) << c.name;
      EXPECT_EQ(s.target_x, 1010) << c.name;
      EXPECT_EQ(s.posture, 0) << c.name;
      EXPECT_EQ(s.time_stamp, now + 15000) << c.name;
    }
  }
}

// A step longer than a cell turns the walker towards its new position; running when the walking
// state is set.
TEST_F(MovementSteps, LongStepTurnsAndRuns) {
  makeGrid();
  const int32_t i = addPlayer(1010, 1010);
  at(i).mode = SCENE_MOVE_WALK;
  at(i).walking = 1;
  at(i).direction = SCENE_DIR_UP;
  at(i).target_x = 910;
  at(i).target_y = 1010;
  frame_input.frame_time = 200;
  frame_input.frame_ms = 200;  // 28 pixels, more than a cell
  EXPECT_EQ(scene_walk_toward_target(i), 1);
  EXPECT_EQ(at(i).x, 1010 - 29);
  EXPECT_EQ(at(i).direction, SCENE_DIR_LEFT);
  EXPECT_EQ(at(i).posture, 3);
}

// An NPC in the wander area walks and pauses by the scripted dice and never leaves the area; one
// outside the area never moves.
TEST_F(MovementSteps, WanderStaysInItsArea) {
  wanderPatch();
  const int32_t inside = scene_add_char(record(kNpc | 1, "In", 3, 1005, 1005));
  const int32_t outside = scene_add_char(record(kNpc | 2, "Out", 3, 1505, 1505));
  ASSERT_GE(inside, 0);
  ASSERT_GE(outside, 0);
  plat::crt_srand(11);
  bool moved = false;
  for (int frame = 0; frame < 3000; ++frame) {
    hp().fakeClock().advance(31);
    for (int32_t i : {inside, outside}) scene_wander_step(i);
    const SCENE_CHAR& n = scene_chars[inside];
    ASSERT_GE(n.x, 48 * 20) << frame;
    ASSERT_LT(n.x, 53 * 20) << frame;
    ASSERT_GE(n.y, 48 * 20) << frame;
    ASSERT_LT(n.y, 53 * 20) << frame;
    moved = moved || n.x != 1005 || n.y != 1005;
    ASSERT_EQ(scene_chars[outside].x, 1505);
    ASSERT_EQ(scene_chars[outside].y, 1505);
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(scene_wander_step(0), 0) << "players do not wander";
}

// The next n rand() results after seeding with seed; the generator is seeded so again.
std::vector<int> peek(uint32_t seed, int n) {
  plat::crt_srand(seed);
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(plat::crt_rand());
  plat::crt_srand(seed);
  return v;
}
// A seed whose next n results satisfy the script; the generator is left seeded with it.
template <typename Script>
uint32_t seed_where(int n, Script script) {
  for (uint32_t seed = 1; seed < 1000000; ++seed) {
    if (script(peek(seed, n))) return seed;
  }
  ADD_FAILURE() << "no seed fits the script";
  return 0;
}

// The wander state machine over scripted dice: the coin, the idle times, the turn table; each
// rand() taken once, in order.
TEST_F(MovementSteps, WanderScript) {
  wanderPatch();
  const int32_t npc = scene_add_char(record(kNpc | 1, "In", 3, 1005, 1005));
  ASSERT_GE(npc, 0);
  auto reset = [&](int32_t state, int32_t idle_in, uint16_t x, int8_t dir) {
    SCENE_CHAR& c = at(npc);
    const uint32_t now = plat::tier0::msTime();
    c.counter = state;
    c.time_stamp = now + static_cast<uint32_t>(idle_in);
    c.moved_time = now;
    c.x = x;
    c.y = 1005;
    c.direction = dir;
  };

  // Idle and pausing: the idle time, the coin, the next idle time.
  struct Turn {
    const char* name;
    int32_t from;
    int coin;
    int32_t to;
    int8_t posture;
    uint32_t spread;  // of the last die, in seconds
  } turns[] = {
      {"idle, coin 0: walks", 0, 0, 1, 2, 10},
      {"idle, coin 1: pauses", 0, 1, 2, 0, 5},
      {"pausing, coin 0: walks", 2, 0, 1, 2, 10},
      {"pausing, coin 1: idles", 2, 1, 0, 0, 5},
  };
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.name);
    reset(t.from, 0, 1005, SCENE_DIR_DOWN);
    const uint32_t seed = seed_where(4, [&](const std::vector<int>& v) { return v[1] % 2 == t.coin; });
    const std::vector<int> v = peek(seed, 4);
    const uint32_t now = plat::tier0::msTime();
    EXPECT_EQ(scene_wander_step(npc), -2);
    EXPECT_EQ(at(npc).counter, t.to);
    EXPECT_EQ(at(npc).posture, t.posture);
    EXPECT_EQ(at(npc).time_stamp, now + (static_cast<uint32_t>(v[2]) % t.spread + 1) * 1000);
    EXPECT_EQ(at(npc).x, 1005);
    EXPECT_EQ(plat::crt_rand(), v[3]) << "three dice taken";
  }

  // Before the idle time nothing happens and no die is taken.
  reset(0, 1, 1005, SCENE_DIR_DOWN);
  std::vector<int> v = peek(5, 1);
  EXPECT_EQ(scene_wander_step(npc), -2);
  EXPECT_EQ(at(npc).counter, 0);
  EXPECT_EQ(plat::crt_rand(), v[0]);

  // Walking past its time: idle again, one die.
  reset(1, -1, 1005, SCENE_DIR_DOWN);
  v = peek(7, 2);
  uint32_t now = plat::tier0::msTime();
  EXPECT_EQ(scene_wander_step(npc), -2);
  EXPECT_EQ(at(npc).counter, 0);
  EXPECT_EQ(at(npc).posture, 0);
  EXPECT_EQ(at(npc).time_stamp, now + (static_cast<uint32_t>(v[0]) % 5 + 1) * 1000);
  EXPECT_EQ(at(npc).x, 1005);
  EXPECT_EQ(plat::crt_rand(), v[1]);

  // Walking: a 7-pixel step, the track advanced, then rand() % 20 turns (8..19 keep).
  const int8_t turned[8] = {SCENE_DIR_UP_RIGHT, SCENE_DIR_DOWN_LEFT, SCENE_DIR_UP_LEFT, SCENE_DIR_DOWN_RIGHT,
                            SCENE_DIR_RIGHT,    SCENE_DIR_LEFT,      SCENE_DIR_UP,      SCENE_DIR_DOWN};
  for (int die : {0, 1, 2, 3, 4, 5, 6, 7, 8, 19}) {
    SCOPED_TRACE(die);
    reset(1, 1000, 1005, SCENE_DIR_RIGHT);
    scene_build_frame_tracks(npc);
    const SCENE_FRAME_TRACK track = at(npc).tracks[SCENE_DIR_RIGHT];
    const uint32_t seed = seed_where(2, [&](const std::vector<int>& d) { return d[0] % 20 == die; });
    v = peek(seed, 2);
    EXPECT_EQ(scene_wander_step(npc), -2);
    EXPECT_EQ(at(npc).x, 1012);
    EXPECT_EQ(at(npc).direction, die < 8 ? turned[die] : int8_t{SCENE_DIR_RIGHT});
    if (track.step_count > 1) {
      EXPECT_EQ(at(npc).tracks[SCENE_DIR_RIGHT].step, track.step + 1);
    }
    EXPECT_EQ(plat::crt_rand(), v[1]) << "one die taken";
  }

  // A step that would leave the area is undone; the turn still comes.
  reset(1, 1000, 1055, SCENE_DIR_RIGHT);
  seed_where(2, [](const std::vector<int>& d) { return d[0] % 20 == 5; });
  EXPECT_EQ(scene_wander_step(npc), -2);
  EXPECT_EQ(at(npc).x, 1055);
  EXPECT_EQ(at(npc).direction, SCENE_DIR_LEFT);

  // At most every 100 ms.
  reset(1, 1000, 1005, SCENE_DIR_RIGHT);
  seed_where(1, [](const std::vector<int>& d) { return d[0] % 20 >= 8; });
  now = plat::tier0::msTime();
  EXPECT_EQ(scene_wander_step(npc), -2);
  EXPECT_EQ(at(npc).x, 1012);
  EXPECT_EQ(at(npc).moved_time, now + 100);
  hp().fakeClock().advance(99);
  EXPECT_EQ(scene_wander_step(npc), -2);
  EXPECT_EQ(at(npc).x, 1012) << "99 ms later: no step";
  hp().fakeClock().advance(1);
  seed_where(1, [](const std::vector<int>& d) { return d[0] % 20 >= 8; });
  EXPECT_EQ(scene_wander_step(npc), -2);
  EXPECT_EQ(at(npc).x, 1019) << "100 ms later: the next";

  // Off the area: nothing, no die.
  reset(1, 1000, 1505, SCENE_DIR_RIGHT);
  v = peek(9, 1);
  EXPECT_EQ(scene_wander_step(npc), 0);
  EXPECT_EQ(at(npc).x, 1505);
  EXPECT_EQ(plat::crt_rand(), v[0]);
}

}  // namespace scene_walk_steps_test

namespace scene_walk_steps_test {

// A pet trails its owner at (ordinal + 2) x 25 pixels behind the owner's direction, appears there
// at once from 600 pixels away, and stands when it is close enough.
TEST_F(MovementSteps, FollowOwner) {
  struct Case {
    const char* name;
    int32_t pet_x, pet_y;
    int32_t expect_x, expect_y;  // -1: walked towards the follow point
    int32_t result;
  } cases[] = {
      {"600 pixels away snaps to the follow point", 1010, 1610, 1010, 1060, 0},
      {"599 pixels away walks", 1010, 1609, -1, -1, 1},
      {"inside the box stands", 1030, 1070, 1030, 1070, 0},
  };
  for (const Case& c : cases) {
    scene_clear_chars();
    blankMap(100, 100, 20, 20);
    makeGrid();
    const int32_t owner = addPlayer(1010, 1010);
    at(owner).direction = 0;  // down in the free-point numbering: the follow point is below
    const int32_t pet = scene_add_char(record(kPet | 7, "Pet", 3, static_cast<uint16_t>(c.pet_x),
                                              static_cast<uint16_t>(c.pet_y)));
    ASSERT_GE(pet, 0) << c.name;
    at(pet).mode = SCENE_MOVE_FOLLOW;
    at(pet).owner_id = kPlayerId;
    at(pet).follower_ordinal = 0;
    at(pet).moved_time = 0;
    at(pet).counter_2 = 0;
    at(pet).look_handle = at(owner).look_handle;  // a drawn look whatever the distance
    EXPECT_EQ(scene_follow_owner_step(pet), c.result) << c.name;
    if (c.expect_x >= 0) {
      EXPECT_EQ(at(pet).x, c.expect_x) << c.name;
      EXPECT_EQ(at(pet).y, c.expect_y) << c.name;
    } else {
      EXPECT_LT(at(pet).y, c.pet_y) << c.name;
      EXPECT_EQ(at(pet).target_y, 1060) << c.name;
    }
  }
  scene_remove_char(kPlayerId);
  EXPECT_EQ(scene_follow_owner_step(0), -2) << "owner gone";
}

// The follow point is taken again every 250 ms; in between the pet walks to the one it has.
TEST_F(MovementSteps, FollowRetargetsEvery250Ms) {
  makeGrid();
  const int32_t owner = addPlayer(1010, 1010);
  at(owner).direction = 0;  // the follow point 50 pixels below
  const int32_t pet = scene_add_char(record(kPet | 7, "Pet", 3, 1010, 1200));
  ASSERT_GE(pet, 0);
  at(pet).mode = SCENE_MOVE_FOLLOW;
  at(pet).owner_id = kPlayerId;
  at(pet).follower_ordinal = 0;
  at(pet).moved_time = 0;
  at(pet).counter_2 = 0;
  at(pet).look_handle = at(owner).look_handle;
  const uint32_t start = plat::tier0::msTime();
  EXPECT_EQ(scene_follow_owner_step(pet), 1);
  EXPECT_EQ(at(pet).target_y, 1060);
  EXPECT_EQ(static_cast<uint32_t>(at(pet).counter_2), start + 250);
  at(owner).x = 1200;  // the owner moves on
  hp().fakeClock().advance(200);
  EXPECT_EQ(scene_follow_owner_step(pet), 1);
  EXPECT_EQ(at(pet).target_x, 1010) << "before the retarget time: the old follow point";
  hp().fakeClock().advance(50);
  EXPECT_EQ(scene_follow_owner_step(pet), 1);
  EXPECT_EQ(at(pet).target_x, 1200);
  EXPECT_EQ(at(pet).target_y, 1060);
  hp().fakeClock().advance(10);
  const uint16_t y = at(pet).y;
  EXPECT_EQ(scene_follow_owner_step(pet), 0) << "before the next move time: nothing";
  EXPECT_EQ(at(pet).y, y);
}

}  // namespace scene_walk_steps_test
