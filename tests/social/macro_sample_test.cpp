// The sample folder's game-screen script through the real library and host functions: the chat
// help box appears while event 10 is raised and its close button clears the event.
#include <gtest/gtest.h>

#include <string>

#include "base/game/frame_input.h"
#include "base/windows/hit_map.h"
#include "graphics/bitmap/screen_buffers.h"
#include "social/macro/macro_state.h"
#include "social/macro/macro_system.h"
#include "tests/social/macro_fixture.h"
#include "tools/mkgame/mkgame.h"

namespace {

using macro_test::QueuedText;
using macro_test::RecordingEmoteText;

class MacroSample : public veldra_test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    for (const mkgame::GameFile& f : mkgame::macroFiles()) dir.write(f.path, std::string(f.bytes.begin(), f.bytes.end()));
    ASSERT_EQ(screen_buffers_create(), 0);
    hit_map_create();
    saved_ = emote_text;
    emote_text = &texts;
    ASSERT_EQ(macro_system_load(), 1);
    macro_state_init();
    ASSERT_NE(macro_bound_system(), nullptr);
  }
  void TearDown() override {
    emote_text = saved_;
    screen_buffers_free();
    HeadlessTest::TearDown();
  }
  RecordingEmoteText texts;
  IEmoteText* saved_ = nullptr;
};

TEST_F(MacroSample, ChatHelpShowsUntilItsCloseButtonIsClicked) {
  macro_run_pending_file();
  EXPECT_TRUE(texts.lines.empty());  // event 10 not raised yet

  macro_state.flags[10] = 1;
  for (int frame = 0; frame < 3; ++frame) macro_run_pending_file();
  ASSERT_EQ(texts.lines.size(), 6u);
  EXPECT_EQ(texts.lines[0].text, "Chat");
  EXPECT_EQ(texts.lines[1], (QueuedText{270, 210, 260, 20, "Type a line and press Enter."}));
  EXPECT_EQ(hit_map_read(260, 160), 0xFFFE);
  EXPECT_EQ(macro_state.flags[10], 1);

  // A click on the close button ends the help; the event's mask bit is not touched.
  frame_input.mouse_x = 250 + 280;
  frame_input.mouse_y = 150 + 10;
  frame_input.event_code = 245;
  macro_run_pending_file();
  EXPECT_EQ(macro_state.flags[10], 0);
  texts.lines.clear();
  frame_input.event_code = 0;
  macro_run_pending_file();
  EXPECT_TRUE(texts.lines.empty());
}

}  // namespace
