// The walking road in Demo Town (the sample game's map, loaded through the map loader): a player
// sent behind the wall walks round it through the gap at 140 pixels a second and stops at the
// target, never on a wall; her pet trails her; the wanderers stay in their patch and the NPC
// outside it stays put. The frame loop is the scene update's, on the fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/game/frame_input.h"
#include "jpeg/jcodec.h"
#include "plat/crt.h"
#include "tests/world/scene_fixture.h"
#include "tools/mkgame/mkgame.h"
#include "world/map/map_cells.h"
#include "world/map/map_load.h"
#include "world/map/walk_grid.h"
#include "world/scene/scene_chars.h"

namespace walk_road_test {

using scene_test::kNpc;
using scene_test::kPet;

constexpr uint32_t kAda = 2001, kFido = kPet | 1;

class WalkRoad : public scene_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    jpeg_register_module();
    for (const mkgame::GameFile& f : mkgame::gameMapFiles()) {
      if (f.path == "map/MAP001.MAP") dir.write("map/MAP001.MAP", std::string(f.bytes.begin(), f.bytes.end()));
    }
    ASSERT_EQ(map_load_file("MAP\\MAP001.MAP", 400, 300), 0);
    frame_input.frame_time = 50;
    frame_input.frame_ms = 50;
  }
  static bool on_wall(const SCENE_CHAR& c) {
    const WALK_GRID& g = scene_walk_grid;
    return g.cells[static_cast<size_t>(c.y / g.cell_height) * g.width + c.x / g.cell_width] & WALK_BLOCKED;
  }
  // The wanderers inside their patch, the one outside it where it stood.
  static void check_npcs(bool* wandered) {
    for (uint32_t id : {kNpc | 1, kNpc | 2}) {
      const SCENE_CHAR& n = of(id);
      ASSERT_EQ(map_cell_test_2000(n.x / 100, n.y / 150), 0) << id << " left the patch";
      *wandered = *wandered || n.x != (id == (kNpc | 1) ? 250 : 350) || n.y != (id == (kNpc | 1) ? 350 : 550);
    }
    ASSERT_EQ(of(kNpc | 3).x, 1300);
    ASSERT_EQ(of(kNpc | 3).y, 350);
  }
  static int32_t add(uint32_t id, const char* name, int32_t look, uint16_t x, uint16_t y, int8_t mode) {
    SCENE_CHAR_RECORD r = record(id, name, look, x, y);
    r.mode = mode;
    return scene_add_char(r);
  }
};

TEST_F(WalkRoad, AroundTheWall) {
  addPlayer(400, 300);
  ASSERT_GE(add(kNpc | 1, "Wanderer", 3, 250, 350, SCENE_MOVE_WANDER), 0);
  ASSERT_GE(add(kNpc | 2, "Stroller", 3, 350, 550, SCENE_MOVE_WANDER), 0);
  ASSERT_GE(add(kNpc | 3, "Sentry", 3, 1300, 350, SCENE_MOVE_WANDER), 0);
  ASSERT_GE(add(kAda, "Ada", 2, 600, 400, SCENE_MOVE_WALK), 0);
  ASSERT_GE(add(kFido, "Fido", 4, 600, 450, SCENE_MOVE_FOLLOW), 0);
  SCENE_CHAR& pet = scene_chars[scene_find_char(kFido)];
  pet.owner_id = kAda;
  pet.follower_ordinal = 0;
  for (uint32_t id : {kAda, kFido, kNpc | 1, kNpc | 2}) ASSERT_GE(of(id).look_handle, 0) << id;
  scene_update_char_position(SCENE_POSITION_RECORD{kAda, 250, 900, 1});
  plat::crt_srand(5);
  // Round the wall through its gap: from (600, 400) to the gap's middle (750, 675), then to
  // (250, 900); at 7 pixels a 50 ms frame, with a margin of half again.
  const double route = std::hypot(150.0, 275.0) + std::hypot(500.0, 225.0);
  const int frames = static_cast<int>(route / 7 * 1.5);
  int frame = 0;
  bool went_through_gap = false, wandered = false;
  for (; frame < frames; ++frame) {
    hp().fakeClock().advance(50);
    scene_update_chars();
    const SCENE_CHAR& ada = of(kAda);
    ASSERT_FALSE(on_wall(ada)) << "frame " << frame << " at " << ada.x << "," << ada.y;
    went_through_gap = went_through_gap || (ada.y / 150 == 4 && ada.x / 100 == 7);
    ASSERT_NO_FATAL_FAILURE(check_npcs(&wandered)) << "frame " << frame;
    // The walk ends in the target's cell (100 x 150 pixels here): she stands, her target where she is.
    if (ada.x / 100 == 2 && ada.y / 150 == 6 && ada.posture == 0) break;
  }
  EXPECT_LT(frame, frames) << "Ada did not arrive in time: at " << of(kAda).x << "," << of(kAda).y;
  EXPECT_TRUE(went_through_gap);
  EXPECT_EQ(of(kAda).target_x, of(kAda).x);
  EXPECT_EQ(of(kAda).target_y, of(kAda).y);
  const uint16_t ax = of(kAda).x, ay = of(kAda).y;
  // She arrived; the pet catches up and stops in the box round its follow point.
  for (int k = 0; k < 400; ++k) {
    hp().fakeClock().advance(50);
    scene_update_chars();
    ASSERT_NO_FATAL_FAILURE(check_npcs(&wandered)) << "frame " << k << " after the arrival";
  }
  const double apart = std::hypot(of(kFido).x - static_cast<double>(ax), of(kFido).y - static_cast<double>(ay));
  EXPECT_LT(apart, 120.0) << "the pet at " << of(kFido).x << "," << of(kFido).y;
  EXPECT_EQ(of(kAda).x, ax);
  EXPECT_TRUE(wandered) << "the wanderers never moved";
}

}  // namespace walk_road_test
