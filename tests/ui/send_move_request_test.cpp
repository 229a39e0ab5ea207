// The walk request's bytes and the time it stamps.
#include <gtest/gtest.h>

#include "plat/tier0.h"
#include "tests/world/scene_fixture.h"
#include "world/scene/send_move_request.h"

namespace {

class MoveRequest : public scene_test::SceneTest {};

TEST_F(MoveRequest, SendsTheRecordAndStampsTheTime) {
  const int32_t i = addPlayer(1000, 1000);
  ASSERT_GE(i, 0);
  world->sends.clear();
  // The clock is moved forward first, so the stamp checked below must be a time read during the
  // call.
  hp().fakeClock().advance(1234);
  const uint32_t now = plat::tier0::msTime();
  // The send's return value is set to 7 to show that send_move_request hands it back unchanged.
  world->sendResult = 7;
  EXPECT_EQ(send_move_request(i, 0x1234, 0xBEEF, 1), 7);
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0x30001u);
  EXPECT_EQ(world->sends[0].arg, static_cast<int32_t>(scene_test::kPlayerId));
  // The twelve bytes are three little-endian 32-bit words: 1001 (0x3E9), then the arguments 0x1234
  // and 0xBEEF as two 16-bit halves, then 1.
  const std::vector<uint8_t> bytes{0xE9, 0x03, 0x00, 0x00, 0x34, 0x12, 0xEF, 0xBE, 0x01, 0x00, 0x00, 0x00};
  EXPECT_EQ(world->sends[0].payload, bytes);
  EXPECT_EQ(player_walk_request_time, now);
}

TEST_F(MoveRequest, IndexOutsideTheTableSendsNothing) {
  addPlayer(1000, 1000);
  world->sends.clear();
  // A known stamp of 5 shows that a refused index leaves the walk time alone.
  player_walk_request_time = 5;
  // These are below the table, one past its last entry, and far past it; each must return -1.
  for (int32_t index : {-1, scene_chars.count, 1000}) EXPECT_EQ(send_move_request(index, 1, 2, 1), -1) << index;
  EXPECT_TRUE(world->sends.empty());
  EXPECT_EQ(player_walk_request_time, 5u);
}

}  // namespace
