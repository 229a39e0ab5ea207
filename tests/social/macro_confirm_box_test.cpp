// The two-button question box: which click answers what.
#include <gtest/gtest.h>

#include "base/game/frame_input.h"
#include "core/settings/settings.h"
#include "social/windows/macro_confirm_box.h"
#include "tests/support/call_log.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/recording_sound_module.h"

namespace {

using MacroConfirmBox = veldra_test::HeadlessTest;

// Counts the logged voice-file calls that name the button sound; each match adds one, so the
// result is how many times the click sound played.
int clickSounds() {
  int n = 0;
  for (const LOGGED_CALL& c : call_log_named("sound_play_voice_file")) n += c.text == "EFC\\button03.wav";
  return n;
}

// An answer comes with the button sound; waiting is silent.
TEST_F(MacroConfirmBox, ButtonsAnswerAndEverythingElseWaits) {
  // Sound effects are switched on so an answer's button sound reaches the recording module and the
  // call log.
  settings.effects = 1;
  veldra_test::RecordingSoundModule sound;
  struct Case {
    int32_t dx, dy;  // from the box origin
    uint8_t event;
    int32_t answer;
  } cases[] = {
      {54, 89, 245, 1},   {116, 109, 245, 1}, {175, 89, 245, 0},  {237, 109, 245, 0},
      {53, 89, 245, -1},  {117, 100, 245, -1}, {60, 88, 245, -1}, {60, 110, 245, -1},
      {150, 100, 245, -1}, {60, 100, 244, -1},  {200, 100, 0, -1},
  };
  // The first button spans dx 54..116, dy 89..109 and answers 1; the second spans dx 175..237 with
  // the same rows and answers 0; one pixel past an edge, or event 244 or 0, answers -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " event " << int(c.event));
    frame_input.mouse_x = MACRO_CONFIRM_X + c.dx;
    frame_input.mouse_y = MACRO_CONFIRM_Y + c.dy;
    frame_input.event_code = c.event;
    frame_input.key_code = 13;
    call_log_clear();
    EXPECT_EQ(macro_confirm_box("The server is full"), c.answer);
    EXPECT_EQ(clickSounds(), c.answer == -1 ? 0 : 1);
    if (c.answer == -1) {
      EXPECT_EQ(frame_input.event_code, 0);
      EXPECT_EQ(frame_input.key_code, 0);
    }
  }
}

}  // namespace
