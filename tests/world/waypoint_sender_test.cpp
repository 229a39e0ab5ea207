// The per-frame waypoint sender and the start of a planned route: which waypoint goes out, when,
// and the request's bytes; a map load drops the route.
#include <gtest/gtest.h>

#include "jpeg/jcodec.h"
#include "plat/tier0.h"
#include "tests/world/scene_fixture.h"
#include "tools/mkgame/mkgame.h"
#include "world/map/map_load.h"
#include "world/scene/scene_frame.h"
#include "world/scene/scene_walk_path.h"
#include "world/scene/send_move_request.h"

namespace {

class WaypointSender : public scene_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    player = addPlayer(100, 100);
    ASSERT_GE(player, 0);
    world->sends.clear();
    hp().fakeClock().advance(10000);
  }
  // A route of n waypoints along x from (101, 100), one pixel apart.
  static void route(int32_t n) {
    scene_waypoints.count = 0;
    for (int32_t i = 0; i < n; ++i) {
      waypoint_array_insert(&scene_waypoints, i, WAYPOINT{static_cast<uint16_t>(101 + i), 100, 0});
    }
  }
  // The x of each walk request sent so far.
  std::vector<int32_t> sentX() const {
    std::vector<int32_t> xs;
    for (const auto& m : world->sends) {
      EXPECT_EQ(m.id, 0x30001u);
      xs.push_back(m.payload[4] | (m.payload[5] << 8));
    }
    return xs;
  }
  int32_t player = -1;
};

TEST_F(WaypointSender, Timing) {
  route(25);
  // No anchor: the origin is 100 pixels off, close enough; waypoint 10 goes, as a started route's.
  scene_walk_send_next_waypoint();
  EXPECT_EQ(sentX(), (std::vector<int32_t>{101 + 10}));
  const std::vector<uint8_t> bytes{0xE9, 0x03, 0, 0, 111, 0, 100, 0, 1, 0, 0, 0};
  EXPECT_EQ(world->sends[0].payload, bytes);
  EXPECT_EQ(world->sends[0].arg, static_cast<int32_t>(scene_test::kPlayerId));
  hp().fakeClock().advance(249);
  scene_walk_send_next_waypoint();
  EXPECT_EQ(sentX().size(), 1u) << "not within 250 ms of the last request";
  hp().fakeClock().advance(1);
  scene_walk_send_next_waypoint();
  EXPECT_EQ(sentX(), (std::vector<int32_t>{111, 121})) << "10 after the anchor";
  hp().fakeClock().advance(250);
  scene_walk_send_next_waypoint();
  EXPECT_EQ(sentX(), (std::vector<int32_t>{111, 121, 125})) << "the last when fewer remain";
  hp().fakeClock().advance(250);
  scene_walk_send_next_waypoint();
  EXPECT_EQ(sentX().size(), 3u) << "nothing once the last is sent";
}

TEST_F(WaypointSender, PlayerTooFarFromTheAnchor) {
  struct Case {
    const char* name;
    uint16_t px, py;
    bool sends;
  } cases[] = {
      {"255 across", 110 + 255, 100, true}, {"256 across", 110 + 256, 100, false},
      {"256 down", 110, 100 + 256, false},  {"255 up", 110, 0, true},
  };
  for (const Case& c : cases) {
    route(25);
    scene_waypoints.data[9].sent = 1;  // the anchor at (110, 100)
    scene_chars[player].x = c.px;
    scene_chars[player].y = c.py;
    world->sends.clear();
    hp().fakeClock().advance(300);
    scene_walk_send_next_waypoint();
    EXPECT_EQ(world->sends.size(), c.sends ? 1u : 0u) << c.name;
  }
  scene_waypoints.count = 0;
  world->sends.clear();
  hp().fakeClock().advance(300);
  scene_walk_send_next_waypoint();
  EXPECT_EQ(world->sends.size(), 0u) << "an empty route";
}

// A planned route goes out at once: waypoint 10, or the last of a shorter route. A route nobody
// started (nothing sent yet) has the same waypoint sent first by the per-frame sender.
TEST_F(WaypointSender, StartRoute) {
  for (int32_t n : {25, 12, 11, 10, 4, 1}) {
    const int32_t flagged = n - 1 < 10 ? n - 1 : 10;
    route(n);
    world->sends.clear();
    EXPECT_EQ(scene_walk_start_route(), 0) << n;
    EXPECT_EQ(sentX(), (std::vector<int32_t>{101 + flagged})) << n;
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(scene_waypoints.data[i].sent, i == flagged ? 1u : 0u) << n;

    route(n);
    world->sends.clear();
    hp().fakeClock().advance(300);
    scene_walk_send_next_waypoint();
    EXPECT_EQ(sentX(), (std::vector<int32_t>{101 + flagged})) << n << " (sender)";
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(scene_waypoints.data[i].sent, i == flagged ? 1u : 0u) << n << " (sender)";
  }
  scene_waypoints.count = 0;
  EXPECT_EQ(scene_walk_start_route(), -1);
}

// A route planned on one map leads nowhere on the next: loading a map drops it, so the sender
// asks for none of its points there.
TEST_F(WaypointSender, MapLoadDropsTheRoute) {
  jpeg_register_module();
  for (const mkgame::GameFile& f : mkgame::gameMapFiles()) {
    if (f.path == "map/MAP001.MAP") dir.write("map/MAP001.MAP", std::string(f.bytes.begin(), f.bytes.end()));
  }
  route(25);
  ASSERT_EQ(scene_walk_start_route(), 0);
  world->sends.clear();
  ASSERT_EQ(map_load_file("MAP\\MAP001.MAP", 100, 100), 0);
  EXPECT_EQ(scene_waypoints.count, 0);
  world->sends.clear();
  hp().fakeClock().advance(300);
  scene_walk_send_next_waypoint();
  EXPECT_TRUE(world->sends.empty());
}

}  // namespace
