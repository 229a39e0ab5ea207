// The attribute window: spending free points, what the confirm control sends, the closing paths
// that keep or drop the pending points, and what stays put while an allocation is on its way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/state/player_state.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/attribute_window.h"

namespace {

using ui_test::FrameIn;
constexpr uint8_t kHover = 0, kLeftHeld = 242, kLeftRelease = 245, kRightRelease = 248, kEscape = 155;

// The window's corner without the art: the picture frame's default place.
constexpr int32_t kX = 20, kY = 60;

class AttributeWindow : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    player_state_reset();
    player_state.stat_refresh = 1;
  }
  static void free_points(int16_t n) { player_record_set_i16(PLAYER_AT_DERIVED[0], n); }
  static int16_t pending(int i) { return point_allocation_value(player_state.pending, i); }
  static void open() {
    attribute_window_toggle();
    ASSERT_GE(window_slots[WindowKind::Attributes], 0);
    // The sample media's picture is small: the window takes the size of the game's.
    const int32_t r[4] = {kX, kY, kX + 370, kY + 450};
    window_set_rect(window_slots[WindowKind::Attributes], r, 0, 0);
    at(200, 200, kLeftRelease);  // raises it
  }
  static int32_t rx() {
    int32_t r[4];
    uint32_t state = 0;
    window_get_rect(window_slots[WindowKind::Attributes], r, &state, 0);
    return r[0];
  }
  static int32_t ry() {
    int32_t r[4];
    uint32_t state = 0;
    window_get_rect(window_slots[WindowKind::Attributes], r, &state, 0);
    return r[1];
  }
  // One frame of the window lists with the mouse at (x, y) relative to the window.
  static void at(int32_t x, int32_t y, uint8_t event, uint8_t scan = 0) {
    input(FrameIn{.x = rx() + x, .y = ry() + y, .event = event, .scan = scan});
    window_lists_run(0);
  }
  static void click(int32_t control) {
    static const int32_t k_at[][2] = {{340, 50},  {305, 310}, {330, 310}, {305, 336}, {330, 336}, {305, 362},
                                      {330, 362}, {305, 388}, {330, 388}, {250, 90},  {210, 420}, {70, 420}};
    at(k_at[control][0], k_at[control][1], kLeftRelease);
  }
  static bool is_open() { return window_slots[WindowKind::Attributes] >= 0; }
};

struct PointCase {
  const char* name;
  int16_t free;
  std::vector<int32_t> clicks;
  std::vector<int16_t> want;  // POINT_ALLOCATION afterwards
};

TEST_F(AttributeWindow, Points) {
  const PointCase cases[] = {
      {"no free points: plus does nothing", 0, {1, 3, 5, 7}, {0, 0, 0, 0, 0}},
      {"one point: the second plus is refused", 1, {1, 3}, {-1, 1, 0, 0, 0}},
      {"minus at 0 does nothing", 5, {2, 4, 6, 8}, {0, 0, 0, 0, 0}},
      {"spend and take back", 5, {1, 1, 7, 2}, {-2, 1, 0, 0, 1}},
      {"all five spent, then the plus is off", 5, {1, 3, 5, 7, 7, 7}, {-5, 1, 1, 1, 2}},
      {"taking one back enables plus again", 5, {1, 3, 5, 7, 7, 8, 5}, {-5, 1, 1, 2, 1}},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    window_manager_reset();
    window_slots_reset();
    std::memset(player_state.pending, 0, sizeof player_state.pending);
    free_points(c.free);
    open();
    for (int32_t k : c.clicks) click(k);
    for (int i = 0; i < POINT_ALLOCATION_VALUES; ++i) EXPECT_EQ(pending(i), c.want[static_cast<size_t>(i)]) << i;
  }
}

TEST_F(AttributeWindow, ConfirmSendsTheAllocation) {
  free_points(5);
  open();
  click(ATTR_CONFIRM);  // nothing spent: nothing sent
  EXPECT_TRUE(world->sends.empty());
  click(1);
  click(1);
  click(7);
  click(ATTR_CONFIRM);
  // The toggle raised event 0, each point event 14.
  EXPECT_EQ(macro_queued_events(), (std::vector<int32_t>{0, 14, 14, 14}));
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0x50002u);
  EXPECT_EQ(world->sends[0].arg, 0);
  EXPECT_EQ(world->sends[0].payload, (std::vector<uint8_t>{0xfd, 0xff, 2, 0, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(sounds("button03"), 1);
  // On its way: the buttons and a second confirm do nothing, and no close drops the points.
  click(3);
  click(2);
  click(ATTR_CONFIRM);
  EXPECT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(pending(0), -3);
  at(200, 200, kRightRelease);
  EXPECT_FALSE(is_open());
  EXPECT_EQ(pending(0), -3);
  open();
  window_close_all();
  EXPECT_EQ(pending(1), 2);
}

TEST_F(AttributeWindow, ClosingPaths) {
  struct Case {
    const char* name;
    void (*close)();
    bool keeps;
  };
  const Case cases[] = {
      {"the toggle keeps", [] { attribute_window_toggle(); }, true},
      {"a top-most close keeps", [] { window_close_topmost(); }, true},
      {"the close control drops", [] { click(ATTR_CLOSE); }, false},
      {"a right click drops", [] { at(200, 200, kRightRelease); }, false},
      {"Escape drops", [] { at(200, 200, kHover, kEscape); }, false},
      {"closing everything drops", [] { window_close_all(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_manager_reset();
    window_slots_reset();
    std::memset(player_state.pending, 0, sizeof player_state.pending);
    free_points(3);
    open();
    click(1);
    c.close();
    EXPECT_EQ(pending(1), c.keeps ? 1 : 0);
    EXPECT_EQ(pending(0), c.keeps ? -1 : 0);
  }
}

TEST_F(AttributeWindow, GridAndTitleControls) {
  open();
  click(ATTR_TITLE);
  EXPECT_GE(window_slots[WindowKind::Title], 0);
  title_window_toggle();
  // Details opens the grid behind the window (the details asked for while missing).
  click(ATTR_DETAILS);
  const int32_t grid = window_slots[WindowKind::CharStatGrid];
  ASSERT_GE(grid, 0);
  EXPECT_EQ(window_front_id, window_slots[WindowKind::Attributes]);
  ASSERT_EQ(world->sends.size(), 3u);  // the title list asked for by both title toggles
  EXPECT_EQ(world->sends[0].id, 0xe0002u);
  EXPECT_EQ(world->sends[2].id, 0x50005u);
  // With the grid open Escape closes only the grid; a second Escape closes the window.
  free_points(2);
  click(1);
  at(200, 200, kLeftRelease);  // the empty area: the grid goes back behind the window, still open
  EXPECT_GE(window_slots[WindowKind::CharStatGrid], 0);
  EXPECT_EQ(window_front_id, window_slots[WindowKind::Attributes]);
  at(200, 200, kHover, kEscape);
  EXPECT_EQ(window_slots[WindowKind::CharStatGrid], -1);
  EXPECT_TRUE(is_open());
  EXPECT_EQ(pending(1), 1);
  at(200, 200, kHover, kEscape);
  EXPECT_FALSE(is_open());
  EXPECT_EQ(pending(1), 0);
  // A right click closes an open grid with the window.
  open();
  click(ATTR_DETAILS);
  at(200, 200, kRightRelease);
  EXPECT_FALSE(is_open());
  EXPECT_EQ(window_slots[WindowKind::CharStatGrid], -1);
}

TEST_F(AttributeWindow, OwnStallAndDrag) {
  window_slots[WindowKind::OwnStall] = 5;
  attribute_window_toggle();
  EXPECT_FALSE(is_open());
  window_slots[WindowKind::OwnStall] = -1;
  open();
  at(200, 20, kLeftHeld);
  EXPECT_EQ(window_drag.id, window_slots[WindowKind::Attributes]);
}

TEST_F(AttributeWindow, HintsAndDraw) {
  // The apostrophe is the code page's typographic one.
  EXPECT_EQ(std::string(attribute_hint(1)), "Stamina, increases character\xA1\xAFs HP greatly");
  EXPECT_EQ(std::string(attribute_hint(4)), "Speed, determines the charging speed of SP bar");
  EXPECT_EQ(attribute_hint(0), nullptr);
  // The draw runs with and without the record, hovering each control.
  free_points(2);
  open();
  for (uint8_t loaded : {0, 1}) {
    player_state.stat_refresh = loaded;
    for (int32_t y : {50, 310, 336, 362, 388, 90, 420}) at(305, y, kHover);
  }
  EXPECT_TRUE(is_open());
}

}  // namespace
