// The pet command menu: its rows, the phrase a click puts into the chat line, and its closes.
#include <gtest/gtest.h>

#include <string>

#include "base/chat/chat_input_box.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/pet_command_menu.h"

namespace pet_command_menu_test {

using ui_test::FrameIn;
// 155 is passed as a scan code, not as an event.
constexpr uint8_t kHover = 0, kLeftHeld = 242, kLeftRelease = 245, kRightRelease = 248, kEscape = 155;
// at() adds this origin, so the coordinates in the tests are relative to it.
constexpr int32_t kX = 310, kY = 340;

class SkillWindows : public ui_test::GameScreenTest {
 protected:
  // The chat line is emptied, the menu opened, and a release inside it raises the menu so later
  // input reaches it.
  void SetUp() override {
    GameScreenTest::SetUp();
    chat_input_box.clear_text();
    pet_command_menu_toggle();
    input(FrameIn{.x = kX + 5, .y = kY + 100, .event = kLeftRelease});
    window_lists_run(0);  // raises it
  }
  // Each call feeds one frame of input and runs the window lists once.
  static void at(int32_t x, int32_t y, uint8_t event, uint8_t scan = 0) {
    input(FrameIn{.x = kX + x, .y = kY + y, .event = event, .scan = scan});
    window_lists_run(0);
  }
  static std::string chat_line() {
    char text[256] = {};
    chat_input_box.get_text(text, sizeof text);
    return text;
  }
  static bool open() { return window_slots[WindowKind::PetCommandMenu] >= 0; }
};

TEST_F(SkillWindows, PetCommandRows) {
  struct Case {
    int32_t x, y, row;
  };
  // Rows start at y 8 and are 18 tall: y 26 gives (26-8)/18 = 1, y 87 gives row 4, and y 98 = 8 +
  // 5*18 is past the fifth row. With a width of 200, x counts only from 16 to 184.
  const Case cases[] = {{16, 8, 0},  {15, 8, -1}, {184, 8, 0},   {185, 8, -1}, {100, 7, -1},
                        {100, 25, 0}, {100, 26, 1}, {100, 87, 4}, {100, 98, -1}};
  for (const Case& c : cases) EXPECT_EQ(pet_command_row_at(c.x, c.y, 200), c.row) << c.x << "," << c.y;
  EXPECT_STREQ(pet_command_phrase(3), "Pet,save me!");
  // There are five rows, so index 5 has no phrase.
  EXPECT_EQ(pet_command_phrase(5), nullptr);
}

TEST_F(SkillWindows, PetCommandPhraseIntoChatLine) {
  ASSERT_TRUE(open());
  chat_input_box.insert_text("old text");
  // A hover over row 2 (y 48) only highlights it; the menu stays open.
  at(100, 8 + 18 * 2 + 4, kHover);  // draws the hovered row
  EXPECT_TRUE(open());
  at(100, 8 + 18 * 2 + 4, kLeftRelease);
  // The phrase replaces the old text rather than being added to it.
  EXPECT_EQ(chat_line(), "Wake me up!");
  EXPECT_EQ(sounds("button03"), 1);
  EXPECT_FALSE(open());
}

TEST_F(SkillWindows, PetCommandCloses) {
  // y 100 lies below the last row, which ends at 98.
  at(100, 100, kLeftRelease);  // off the rows: nothing
  EXPECT_TRUE(open());
  at(100, 100, kLeftHeld);
  EXPECT_EQ(window_drag.id, window_slots[WindowKind::PetCommandMenu]);
  window_drag.id = -1;
  at(100, 10, kRightRelease);
  EXPECT_FALSE(open());
  pet_command_menu_toggle();
  // x 5 is left of the rows, so this release only raises the reopened menu.
  at(5, 100, kLeftRelease);
  at(5, 100, kHover, kEscape);
  EXPECT_FALSE(open());
  EXPECT_EQ(chat_line(), "");
}

}  // namespace pet_command_menu_test
