// The server switch window: load icons, the ten rows of a longer table, unavailable lines, the
// line in use, OK's switch and which closes keep the selection, no lines, a second load message.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/game/task_state.h"
#include "base/handover/server_lines.h"
#include "base/windows/message_box.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "client/front/server_select.h"
#include "core/settings/settings.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/window_control/window_close_all.h"
#include "ui/windows/server_switch_window.h"

namespace server_switch_test {

using ui_test::FrameIn;
// These are the release event codes the window reacts to; (kX, kY) is where open() pins the
// window's corner, and every at() offset is relative to it.
constexpr uint8_t kLeftRelease = 245, kRightRelease = 248;
constexpr int32_t kX = 200, kY = 100;

// Line id n gets the name "Line n" and the address 127.0.0.n.
SERVER_LINE_RECORD line(int32_t id, int32_t load, uint8_t available) {
  SERVER_LINE_RECORD r{};
  std::snprintf(r.name, sizeof r.name, "Line %d", id);
  r.line_id = id;
  r.address = plat::ipv4NetworkOrder(127, 0, 0, static_cast<uint8_t>(id));
  r.port = 0x10000 + 7000 + id;  // only the low 16 bits count
  r.load = load;
  r.available = available;
  return r;
}

class ServerSwitch : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    // The shared line table, the selection (-1 is none) and the line in use (-1 is none) are reset
    // so each test starts with no lines and no popups.
    server_lines_clear();
    server_switch.selected = -1;
    settings.last_server_id = -1;
    for (MESSAGE_SLOT& s : message_slots) s = MESSAGE_SLOT{};
  }
  static void lines(int32_t n, int32_t unavailable = -1) {
    // Lines get ids 1..n in rows 0..n-1, each with load 100; only the row given as unavailable is
    // stored with available 0.
    for (int32_t i = 0; i < n; ++i) server_lines_store(i, line(i + 1, 100, i == unavailable ? 0 : 1), n);
  }
  static void open() {
    server_switch_window_toggle();
    ASSERT_GE(window_slots[WindowKind::ServerSwitch], 0);
    // The 368x290 rectangle fixes the window at (kX, kY), so the hard-coded offsets land on its
    // rows and buttons.
    const int32_t r[4] = {kX, kY, kX + 368, kY + 290};
    window_set_rect(window_slots[WindowKind::ServerSwitch], r, 0, 0);
    at(1, 1, 0);  // a first frame makes it the front window
  }
  static void at(int32_t x, int32_t y, uint8_t event, uint8_t scan = 0) {
    input(FrameIn{.x = kX + x, .y = kY + y, .event = event, .scan = scan});
    window_lists_run(0);
  }
  // The centre of row k relative to the window.
  static void row(int32_t k, uint8_t event = kLeftRelease) {
    // Rows 0-4 are in a left column at x 20 and rows 5-9 in a right one at x 200, each 41 pixels
    // apart from y 47; for example, row 7 is at x 200, y 47 + 82 + 10 = 139.
    at(k < 5 ? 20 : 200, 47 + 41 * (k % 5) + 10, event);
  }
  static bool popup(const std::string& text) {
    for (const MESSAGE_SLOT& s : message_slots)
      if (s.in_use && text == s.text) return true;
    return false;
  }
  int switches() const {
    int n = 0;
    for (const auto& s : world->sends) n += s.id == MSG_LINE_SWITCH;
    return n;
  }
};

TEST_F(ServerSwitch, LoadIcons) {
  // Loads up to 200 give icon 17, up to 500 give 18, up to 800 give 19, and above that give 20; a
  // negative load falls in the first band.
  const std::pair<int32_t, int32_t> cases[] = {{200, 17}, {201, 18}, {500, 18}, {501, 19},
                                               {800, 19}, {801, 20}, {-5, 17}};
  for (const auto& [load, icon] : cases) EXPECT_EQ(server_switch_load_icon(load), icon) << load;
}

TEST_F(ServerSwitch, TenRowsOfTwelveAndUnavailableLines) {
  lines(12, 3);
  open();
  for (int32_t k = 0; k < 10; ++k) EXPECT_EQ(server_switch.rows[k], k);
  // Twelve lines are stored, but only ten are given rows.
  for (int32_t k = 10; k < SERVER_SWITCH_ROWS; ++k) EXPECT_EQ(server_switch.rows[k], -1);
  EXPECT_EQ(server_switch_hit(20, 47), 0);
  EXPECT_EQ(server_switch_hit(20, 75), -1);  // bottom edge outside
  // y 211 = 47 + 41 * 4 is the top edge of the fifth row; x 195 lies in the right column, so it
  // hits row 9.
  EXPECT_EQ(server_switch_hit(195, 211), 9);
  row(3);
  EXPECT_EQ(server_switch.selected, -1) << "an unavailable line cannot be chosen";
  row(7);
  EXPECT_EQ(server_switch.selected, 7);
  // Rows past the table's count are never read, even when the table shrinks under the window.
  server_lines_store(0, line(1, 100, 1), 2);
  row(8);
  EXPECT_EQ(server_switch.selected, 7);
  window_lists_run(0);
}

TEST_F(ServerSwitch, OkSwitchesToAnotherLineOnly) {
  lines(3);
  // Line id 2 is stored at row 1.
  settings.last_server_id = 2;  // the line in use is row 1
  open();
  row(1);
  // The OK button is at window offset (120, 260).
  at(120, 260, kLeftRelease);
  EXPECT_EQ(switches(), 0);
  EXPECT_GE(window_slots[WindowKind::ServerSwitch], 0) << "OK on the line in use does nothing";

  // A nonzero value here shows that the switch resets it.
  link_lost_word = 5;
  row(2);
  at(120, 260, kLeftRelease);
  ASSERT_EQ(switches(), 1);
  // The argument is the selected row (2); the line's id, 3, is what goes to the settings.
  EXPECT_EQ(world->sends.back().arg, 2);
  EXPECT_TRUE(world->sends.back().payload.empty());
  EXPECT_EQ(window_slots[WindowKind::ServerSwitch], -1);
  EXPECT_EQ(server_switch.selected, 2) << "OK keeps the selection";
  EXPECT_EQ(settings.last_server_id, 3);
  EXPECT_EQ(reconnect_host, plat::ipv4NetworkOrder(127, 0, 0, 3));
  // The stored port 0x10000 + 7003 keeps only its low 16 bits, 7003.
  EXPECT_EQ(reconnect_port, 7003);
  EXPECT_STREQ(current_server_name, "Line 3");
  EXPECT_EQ(link_lost_word, 0);
  EXPECT_TRUE(popup("Switching server connection, please wait."));
}

TEST_F(ServerSwitch, OtherClosesClearTheSelection) {
  lines(3);
  struct Case {
    const char* name;
    int32_t x, y;
    uint8_t event, scan;
  };
  // Escape comes as scan code 155 with no mouse event.
  const Case cases[] = {{"close", 340, 10, kLeftRelease, 0},
                        {"cancel", 210, 265, kLeftRelease, 0},
                        {"right click", 300, 150, kRightRelease, 0},
                        {"escape", 300, 150, 0, 155}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    row(0);
    ASSERT_EQ(server_switch.selected, 0);
    at(c.x, c.y, c.event, c.scan);
    EXPECT_EQ(window_slots[WindowKind::ServerSwitch], -1);
    EXPECT_EQ(server_switch.selected, -1);
  }
  // Closed from outside: the same.
  open();
  row(0);
  window_close_all();
  EXPECT_EQ(server_switch.selected, -1);
  EXPECT_EQ(switches(), 0);
}

TEST_F(ServerSwitch, NoLinesAndTheSecondLoadMessage) {
  // With no lines stored, the toggle opens nothing and shows the update message instead.
  server_switch_window_toggle();
  EXPECT_EQ(window_slots[WindowKind::ServerSwitch], -1);
  EXPECT_TRUE(popup("Unable to connect to the designated server, please run update.exe"));
  lines(2);
  server_switch_window_toggle();
  EXPECT_GE(window_slots[WindowKind::ServerSwitch], 0);
  server_switch_window_toggle();
  EXPECT_EQ(window_slots[WindowKind::ServerSwitch], -1);
}

}  // namespace server_switch_test
