// Entering and leaving the battle screen: the graphics, the entry with its first-round wait, the
// way back to the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/frame_input.h"
#include "client/ui/message_box.h"
#include "graphics/img256/scene_view_origin.h"
#include "graphics/mda/mda.h"
#include "tests/support/battle_art.h"
#include "tests/world/scene_fixture.h"
#include "world/battle/battle_graphics.h"

namespace {

[[maybe_unused]] std::vector<std::string> popups() {
  std::vector<std::string> out;
  for (const MESSAGE_SLOT& s : message_slots)
    if (s.in_use) out.emplace_back(s.text);
  return out;
}

class BattleEnterLeave : public scene_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    veldra_test::writeBattleArt(dir);
  }
};

TEST_F(BattleEnterLeave, Graphics) {
  blankMap(80, 60, 20, 20);  // 1600 x 1200: the map's own picture
  EXPECT_EQ(battle_load_graphics(), 0) << testing::PrintToString(popups());
  blankMap(10, 10, 20, 20);
  EXPECT_EQ(battle_load_graphics(), 0) << testing::PrintToString(popups());
}

}  // namespace
