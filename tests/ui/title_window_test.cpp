// The title window: the list request, the title box, scrolling, wear and take off, every close
// deactivating the box, and the description tooltip's pace and place.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/state/player_state.h"
#include "base/state/title_table.h"
#include "base/windows/game_edit.h"
#include "base/windows/tip_state.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/title_window.h"

namespace title_window_test {

using ui_test::FrameIn;
// Event bytes put into each frame; the tooltip test moves the pointer with kHover.
constexpr uint8_t kHover = 0, kLeftRelease = 245, kRightRelease = 248;
// Screen corner that open() gives the window; at() adds it, so at(20, 125) lands at screen (110,
// 225).
constexpr int32_t kX = 90, kY = 100;

class TitleWindow : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    // Each test starts with no list loaded, nothing selected, the list scrolled to its first row
    // and the player's title reset.
    title_records_reset();
    title_table.list_loaded = 0;
    title_table.selected = -1;
    title_list_top = 0;
    player_state_reset();
    tip_state = TIP_STATE{};
    // TIP_STATE{} leaves shown_row at zero, which would name row 0; TIP_NO_ROW marks that no row's
    // tip is shown.
    tip_state.shown_row = TIP_NO_ROW;
  }
  void TearDown() override {
    // Releases the title box so it does not stay in the edit list for the next test.
    edit_deactivate(&title_edits[0]);
    GameScreenTest::TearDown();
  }
  // Titles get ids 100 plus their index, so wearing row 2 sends 102; setting list_loaded tells
  // opening that the list is already there.
  static void titles(int n) {
    title_records_reset();
    for (int i = 0; i < n; ++i) {
      TITLE_RECORD t{};
      std::snprintf(t.name, sizeof t.name, "Title%d", i);
      std::snprintf(t.description, sizeof t.description, "About %d", i);
      t.id = static_cast<uint16_t>(100 + i);
      title_add(t);
    }
    title_table.list_loaded = 1;
  }
  static void open() {
    title_window_toggle();
    // A failed ASSERT here only leaves open(); the calling test goes on.
    ASSERT_GE(window_slots[WindowKind::Title], 0);
    const int32_t r[4] = {kX, kY, kX + 280, kY + 250};
    window_set_rect(window_slots[WindowKind::Title], r, 0, 0);
    // The window is first placed at a fixed 280 by 250 rectangle, so every offset in the tests is
    // relative to the corner (kX, kY).
    at(270, 240, kLeftRelease);  // raises it
  }
  static void at(int32_t x, int32_t y, uint8_t event, uint8_t scan = 0) {
    input(FrameIn{.x = kX + x, .y = kY + y, .event = event, .scan = scan});
    // One frame of window list 0 after the input is set.
    window_lists_run(0);
  }
  // Checks whether any path that closes the window also took the title box out of the active edit
  // list.
  static bool box_listed() {
    for (int32_t i = 0; i < edit_list_count(); ++i)
      if (edit_list_at(i) == &title_edits[0]) return true;
    return false;
  }
  static std::string box_text() {
    char text[64] = {};
    title_edits[0].get_text(text, sizeof text);
    return text;
  }
  static bool is_open() { return window_slots[WindowKind::Title] >= 0; }
};

TEST_F(TitleWindow, ListAskedUntilLoadedAndTheBox) {
  // 27 bytes of title: the box keeps 17 at most, never half a character.
  std::strcpy(player_state.title, "ABCDEFGHIJKLMNOP\xB0\xA1XYZABCDE");
  open();
  EXPECT_EQ(box_text(), "ABCDEFGHIJKLMNOP");
  EXPECT_TRUE(box_listed());
  title_window_toggle();
  EXPECT_FALSE(is_open());
  EXPECT_FALSE(box_listed());  // the toggle's close deactivates the box too
  titles(3);
  open();
  ASSERT_EQ(world->sends.size(), 2u);  // the second opening still found the list missing
  EXPECT_EQ(world->sends[0].id, 0xe0002u);
  title_window_toggle();
  title_window_toggle();
  // The list is loaded now, so opening and closing it again sends no further request.
  EXPECT_EQ(world->sends.size(), 2u);
  window_close_all();
  EXPECT_FALSE(is_open());
  EXPECT_FALSE(box_listed());
}

TEST_F(TitleWindow, Scrolling) {
  struct Case {
    int count, downs, want_top;
  };
  // want_top is the count less five, never below zero: with 7 titles, 3 clicks on down stop at top
  // 2.
  const Case cases[] = {{5, 3, 0}, {6, 3, 1}, {7, 3, 2}, {0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // Each case clears the windows so that open() builds a new window.
    window_manager_reset();
    window_slots_reset();
    titles(c.count);
    title_list_top = 0;
    open();
    at(190, 200, kLeftRelease);  // up at the top: nothing
    EXPECT_EQ(title_list_top, 0);
    for (int i = 0; i < c.downs; ++i) at(190, 230, kLeftRelease);
    EXPECT_EQ(title_list_top, c.want_top);
    // Releases the box before the next case wipes the window without closing it.
    edit_deactivate(&title_edits[0]);
  }
  // The first visible row and the selection survive a close.
  at(20, 123 + 24 * 1 + 2, kLeftRelease);
  title_window_toggle();
  open();
  EXPECT_EQ(title_list_top, 0);
}

TEST_F(TitleWindow, WearAndTakeOff) {
  titles(7);
  open();
  at(200, 110, kLeftRelease);  // wear without a selection: nothing
  EXPECT_TRUE(world->sends.empty());
  EXPECT_TRUE(is_open());
  // 123 + 96 + 17 = 236 still counts as row 4, so each row's hit area is at least 18 pixels high.
  at(20, 123 + 24 * 4 + 17, kLeftRelease);  // row 4, its last line
  EXPECT_EQ(title_table.selected, 4);
  at(272, 123 + 24 * 2, kLeftRelease);  // row 2 at the right edge
  EXPECT_EQ(title_table.selected, 2);
  at(200, 110, kLeftRelease);
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0xe0004u);
  EXPECT_EQ(world->sends[0].arg, 102);
  EXPECT_FALSE(is_open());
  EXPECT_FALSE(box_listed());
  open();
  at(200, 140, kLeftRelease);
  ASSERT_EQ(world->sends.size(), 2u);
  EXPECT_EQ(world->sends[1].id, 0xe0005u);
  EXPECT_FALSE(is_open());
  open();
  // A right click closes the window without wearing or taking off, so nothing is sent.
  at(100, 20, kRightRelease);
  EXPECT_FALSE(is_open());
  EXPECT_EQ(world->sends.size(), 2u);
  EXPECT_FALSE(box_listed());
}

TEST_F(TitleWindow, TooltipPace) {
  titles(3);
  open();
  // The delay counts from changed_at; 501 ms later the tip for row 0 shows.
  tip_state.changed_at = now();
  at(20, 125, kHover);  // row 0 before the delay: nothing
  EXPECT_EQ(tip_state.shown, 0);
  advance(501);
  at(20, 125, kHover);
  EXPECT_EQ(tip_state.shown, 1);
  EXPECT_EQ(tip_state.kind, TIP_KIND_TITLE);
  EXPECT_STREQ(tip_state.text, "About 0");
  advance(100);
  // Only 100 ms after the last change, moving to row 1 leaves the tip on row 0.
  at(20, 149, kHover);  // another row too soon
  EXPECT_EQ(tip_state.shown_row, 0);
  advance(500);
  at(20, 149, kHover);
  EXPECT_STREQ(tip_state.text, "About 1");
  at(250, 240, kHover);  // over nothing: hidden
  EXPECT_EQ(tip_state.shown, 0);
}

TEST_F(TitleWindow, TipPlace) {
  struct Case {
    int32_t mx, my, h, x, y;
  };
  // At (790, 590) the tip goes to (608, 494). A height of 100 at y 590 gives 474, 20 higher than a
  // height of 80.
  const Case cases[] = {{0, 10, 80, 0, 42}, {400, 300, 80, 304, 204}, {790, 590, 80, 608, 494},
                        {790, 10, 80, 608, 42}, {50, 590, 100, 50, 474}};
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    title_tip_place(c.mx, c.my, c.h, &x, &y);
    EXPECT_EQ(x, c.x) << c.mx << "," << c.my;
    EXPECT_EQ(y, c.y) << c.mx << "," << c.my;
  }
}

}  // namespace title_window_test
