// The game-screen fixture itself: the interface media load as the start-up loads them, the hit
// map reads back what is written and the scripted input lands in FRAME_INPUT.
#include "graphics/frame_cmd/frame_cmd.h"
#include "tests/ui/game_screen_fixture.h"

namespace {

using ui_test::GameScreenTest;

TEST_F(GameScreenTest, MediaHitMapAndInputAreReady) {
  const int32_t buttons = system_media_handle("SYSTEM\\C1MEU018B.MDA");
  ASSERT_GE(buttons, 0);
  // The interpreter's own lookup, case ignored; a missing command opens nothing.
  EXPECT_EQ(mda_has_command(buttons, "maincommand29"), 1);
  EXPECT_EQ(mda_has_command(buttons, "MainCommand9999"), 0);
  EXPECT_EQ(mda_has_command(-1, "MainCommand29"), 0);
  EXPECT_EQ(mda_has_command(buttons, nullptr), 0);
  EXPECT_TRUE(popups().empty());

  hitFill();
  hitRect(10, 20, 30, 40, HIT_LEFT_PANEL);
  EXPECT_EQ(hit_map_read(10, 20), HIT_LEFT_PANEL);
  EXPECT_EQ(hit_map_read(30, 20), HIT_GROUND);
  EXPECT_EQ(hit_map_read(800, 0), HIT_GROUND);
  EXPECT_EQ(hit_map_read(-1, 599), HIT_GROUND);

  input({.x = 12, .y = 34, .sx = 56, .sy = 78, .event = 241, .alt = 1});
  EXPECT_EQ(frame_input.mouse_x, 56);
  EXPECT_EQ(frame_input.raw_mouse_y, 34);
  EXPECT_EQ(frame_input.event_code, 241);
  const uint32_t before = frame_input.frame_time;
  advance(250);
  EXPECT_EQ(frame_input.frame_time - before, 250u);
}

}  // namespace
