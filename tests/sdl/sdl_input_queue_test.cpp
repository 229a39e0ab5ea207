// The SDL pump with input the desktop delivered faster than the frames: taps and clicks within
// one frame still come one drain each, in their order.
#include <string>
#include <vector>

#include "plat/winmsg.h"
#include "tests/sdl/sdl_window_fixture.h"
#include "tests/support/sdl_events/sdl_events.h"

namespace {

constexpr uint16_t kTab = 43, kReturn = 40, kD = 7, kR = 21, kPeriod = 55, kLeftAlt = 226;

class SdlInputQueue : public SdlWindowTest {
 protected:
  SdlInputQueue() : SdlWindowTest("input") {}

  // One drain's input records by name ("KEYDOWN CHAR9"); the window's own records left out.
  std::string drain() {
    std::string names;
    plat::Msg m;
    while (plat::get().events().peek(m)) {
      const bool input = (m.message >= plat::WM_KEYDOWN && m.message <= plat::WM_SYSKEYUP) ||
                         (m.message >= plat::WM_MOUSEMOVE && m.message <= plat::WM_MBUTTONDBLCLK);
      if (!input) continue;
      const std::string name = plat::messageName(m.message);
      names += (names.empty() ? "" : " ") + name.substr(name.rfind('_') + 1);
      if (m.message == plat::WM_CHAR) names += std::to_string(m.wParam);
    }
    return names;
  }
  std::vector<std::string> drains(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(drain());
    return out;
  }
};

TEST_F(SdlInputQueue, PressesWithinOneFrameComeOneDrainEachInOrder) {
  if (window == plat::kNoWindow) GTEST_SKIP() << "no video driver";
  drains(3);  // the window's start
  using veldra_test::sdlPushButton, veldra_test::sdlPushKey, veldra_test::sdlPushMove, veldra_test::sdlPushText;

  // Tab and Enter tapped between two frames, as a quick typist does.
  ASSERT_TRUE(sdlPushKey(window, kTab, true) && sdlPushKey(window, kTab, false) && sdlPushKey(window, kReturn, true) &&
              sdlPushKey(window, kReturn, false));
  EXPECT_EQ(drains(4), (std::vector<std::string>{"KEYDOWN CHAR9", "KEYUP KEYDOWN CHAR13", "KEYUP", ""}));

  // A click shorter than a frame, and the hand moving on after it.
  ASSERT_TRUE(sdlPushMove(window, 150, 300) && sdlPushButton(window, 150, 300, true) &&
              sdlPushButton(window, 150, 300, false) && sdlPushMove(window, 156, 303));
  EXPECT_EQ(drains(4), (std::vector<std::string>{"MOUSEMOVE LBUTTONDOWN", "LBUTTONUP", "MOUSEMOVE", ""}));

  // A typed letter: its key, its character, its release; Enter after it a frame later.
  ASSERT_TRUE(sdlPushKey(window, kD, true) && sdlPushText(window, "d") && sdlPushKey(window, kD, false) &&
              sdlPushKey(window, kReturn, true) && sdlPushKey(window, kReturn, false));
  EXPECT_EQ(drains(4), (std::vector<std::string>{"KEYDOWN CHAR100", "KEYUP KEYDOWN CHAR13", "KEYUP", ""}));

  // Alt+. and Alt+R: the desktop reports their text, and a key pressed with Alt types nothing.
  ASSERT_TRUE(sdlPushKey(window, kLeftAlt, true) && sdlPushKey(window, kPeriod, true) && sdlPushText(window, ".") &&
              sdlPushKey(window, kPeriod, false) && sdlPushKey(window, kR, true) && sdlPushText(window, "r") &&
              sdlPushKey(window, kR, false) && sdlPushKey(window, kLeftAlt, false) && sdlPushKey(window, kD, true) &&
              sdlPushText(window, "d") && sdlPushKey(window, kD, false));
  EXPECT_EQ(drains(5), (std::vector<std::string>{"SYSKEYDOWN SYSKEYDOWN", "SYSKEYUP SYSKEYDOWN",
                                                 "SYSKEYUP SYSKEYUP KEYDOWN CHAR100", "KEYUP", ""}));
}

}  // namespace
