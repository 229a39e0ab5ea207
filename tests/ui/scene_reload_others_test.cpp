// The other characters' looks reloaded: each character is found again by id, as a look's message
// box runs frames whose handlers change the table.
#include <gtest/gtest.h>

#include <string>

#include "tests/world/scene_fixture.h"
#include "world/scene/scene_reload_others.h"

namespace scene_test {
namespace {

class SceneReload : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    blankMap(400, 400, 20, 20);
  }
};

TEST_F(SceneReload, FindsEachAgain) {
  addPlayer(1000, 1000);
  // X and Y stand far away without looks; then both walk within reach.
  ASSERT_GE(scene_add_char(record(kNpc | 1, "X", 9, 4000, 4000)), 0);
  ASSERT_GE(scene_add_char(record(kNpc | 2, "Y", 3, 4000, 4000)), 0);
  for (uint32_t id : {kNpc | 1, kNpc | 2}) {
    SCENE_CHAR& c = scene_chars[scene_find_char(id)];
    c.target_x = c.target_y = 1100;
  }
  // X's look is damaged by now: its box runs frames in which the link removes X.
  dir.write("NPC/NPC009a.MDA", std::string(64, 'x'));
  world->inbound.push_back({0x3001f, 1, {1, 0, 0, 0x80}});
  dismissNextBox();
  scene_reload_others();
  ASSERT_EQ(scene_find_char(kNpc | 1), -2) << "removed during the box";
  EXPECT_GE(of(kNpc | 2).look_handle, 0) << "Y, moved up into X's place, is examined too";
}

}  // namespace
}  // namespace scene_test
