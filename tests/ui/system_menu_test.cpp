// The system menu (its hover table and four buttons) and the chat channel menu (the filter rows,
// sent at once to both servers and never saved; the channel buttons).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "base/game/game_leave_mode.h"
#include "base/game/task_state.h"
#include "base/net/net_dispatch.h"
#include "base/net/net_link.h"
#include "base/state/chat_input_state.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "core/settings/settings.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/chat_channel_menu.h"
#include "ui/windows/server_switch_window.h"
#include "ui/windows/system_menu.h"

namespace system_menu_test {

using ui_test::FrameIn;
// The left-button release code, shared with the ChannelMenu tests.
constexpr uint8_t kLeftRelease = 245;

class SystemMenu : public ui_test::GameScreenTest {
 protected:
  // Feeds one input frame at absolute screen coordinates and runs the window lists once, so the
  // window callbacks see that frame.
  static void at(int32_t x, int32_t y, uint8_t event, uint8_t scan = 0) {
    input(FrameIn{.x = x, .y = y, .event = event, .scan = scan});
    window_lists_run(0);
  }
};

TEST_F(SystemMenu, HoverTable) {
  system_menu_window_open();  // the buttons' sizes come from the menu's media: 160 x 30
  struct Case {
    int32_t dx, dy, want;
  };
  // Each button is 160 by 30. Columns 38 to 197 are inside and 37 and 198 are not. By dy, button 3
  // covers 64 to 93, button 0 covers 106 to 135, button 1 covers 145 to 174, and button 2 covers
  // 210 to 239. Points between them give -1.
  const Case cases[] = {{37, 110, -1}, {38, 105, -1}, {38, 106, 0},  {197, 135, 0}, {198, 120, -1},
                        {38, 136, -1}, {50, 145, 1},  {50, 174, 1},  {50, 175, -1}, {50, 210, 2},
                        {50, 239, 2},  {50, 64, 3},   {50, 93, 3},   {50, 94, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(system_menu_hit(SYSTEM_MENU_X + c.dx, SYSTEM_MENU_Y + c.dy), c.want) << c.dx << "," << c.dy;
  // The input callback keeps the hover for the next draw.
  at(SYSTEM_MENU_X + 50, SYSTEM_MENU_Y + 150, 0);
  EXPECT_EQ(window_slots.system_menu_hover, 1);
}

TEST_F(SystemMenu, Buttons) {
  struct Case {
    const char* name;
    int32_t dy;
    bool open_after;
    int32_t leave_mode;
  };
  const Case cases[] = {{"back to login", 110, false, GAME_LEAVE_TO_LOGIN},
                        {"quit", 150, false, GAME_LEAVE_QUIT},
                        {"close", 215, false, GAME_LEAVE_NONE},
                        {"line switch", 70, false, GAME_LEAVE_NONE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // link_lost_word starts as 7 so the test can tell that only the line switch clears it.
    game_leave_mode = {0, GAME_LEAVE_NONE};
    net_link.world_connected = 1;
    world->sends.clear();
    link_lost_word = 7;
    mission_window_toggle();  // closed by the opening
    system_menu_window_open();
    // Opening the system menu closes the missions window that was opened just before it.
    EXPECT_EQ(window_slots[WindowKind::Missions], -1);
    ASSERT_GE(window_slots[WindowKind::SystemMenu], 0);
    mission_window_toggle();  // opened over the menu, which the next frame raises again
    // A plain frame comes first. It raises the menu above the missions window and records the
    // hover, and then the release lands on the button.
    at(SYSTEM_MENU_X + 60, SYSTEM_MENU_Y + c.dy, 0);
    at(SYSTEM_MENU_X + 60, SYSTEM_MENU_Y + c.dy, kLeftRelease);
    EXPECT_EQ(window_slots[WindowKind::SystemMenu] >= 0, c.open_after);
    EXPECT_EQ(game_leave_mode.mode, c.leave_mode);
    // The line switch sends MSG_LINE_SWITCH with arg 1 and no payload, clears link_lost_word, and
    // closes every window.
    if (std::string(c.name) == "line switch") {
      ASSERT_FALSE(world->sends.empty());
      EXPECT_EQ(world->sends.back().id, MSG_LINE_SWITCH);
      EXPECT_EQ(world->sends.back().arg, 1);
      EXPECT_TRUE(world->sends.back().payload.empty());
      EXPECT_EQ(link_lost_word, 0);
      EXPECT_EQ(window_slots[WindowKind::Missions], -1) << "every window closed";
    } else {
      EXPECT_EQ(link_lost_word, 7);
    }
    window_close_all();
  }
  // Escape and a right click off the buttons close it.
  for (const auto& [event, scan] : {std::pair<uint8_t, uint8_t>{248, 0}, {0, 155}}) {
    system_menu_window_open();
    // This first frame at (5,5) is off the buttons and raises the menu, so the second frame, a
    // right release or escape, reaches it.
    at(SYSTEM_MENU_X + 5, SYSTEM_MENU_Y + 5, 0);
    at(SYSTEM_MENU_X + 5, SYSTEM_MENU_Y + 5, event, scan);
    EXPECT_EQ(window_slots[WindowKind::SystemMenu], -1);
  }
}

class ChannelMenu : public SystemMenu {
 protected:
  // Connects the chat link through net_dispatch_message and keeps its fake client so that sends on
  // both links can be checked. Every chat filter starts at 1.
  void SetUp() override {
    SystemMenu::SetUp();
    ASSERT_EQ(net_connect_chat(0x0100007F, 4001, 0, net_dispatch_message), 0);
    chat = veldra_test::FakeNetModule::chat();
    for (int32_t& f : settings.chat_channels) f = 1;
  }
  veldra_test::FakeNetClient* chat = nullptr;
};

TEST_F(ChannelMenu, FilterRows) {
  // The settings file is removed so the last check can show that the filter clicks write nothing.
  std::filesystem::remove(dir.hostPath(SETTINGS_FILE_NAME));
  struct Case {
    int32_t x, y, filter;
  };
  // The menu's rows run World, Trade, Guild, Whisper, Party, Local: the record's order reversed.
  const Case cases[] = {{60, 433, -1}, {60, 434, 5}, {60, 454, 5}, {60, 455, 4}, {111, 500, 2},
                        {60, 543, 0},  {60, 564, 0}, {112, 450, -1}, {59, 450, -1}, {60, 565, -1}};
  // Rows are hit only for x from 60 to 111. Row 5 starts at y 434 and row 4 at y 455, and row 0
  // ends at y 564.
  for (const Case& c : cases) EXPECT_EQ(chat_channel_menu_filter_at(c.x, c.y), c.filter) << c.x << "," << c.y;

  chat_channel_menu_toggle();
  ASSERT_GE(window_slots[WindowKind::ChatChannelMenu], 0);
  at(70, 440, 0);
  settings.chat_channels[4] = 7;  // anything but 1 becomes 1
  // The first click turns filter 5 from 1 to 0, the second turns filter 4 from 7 to 1, and the
  // third turns filter 5 back to 1. Each click sends one MSG_SETTINGS_OPTIONS on the world link
  // and one on the chat link.
  for (const auto& [y, filter, want] : {std::tuple{440, 5, 0}, {460, 4, 1}, {440, 5, 1}}) {
    world->sends.clear();
    chat->sends.clear();
    at(70, y, kLeftRelease);
    EXPECT_EQ(settings.chat_channels[filter], want) << y;
    ASSERT_EQ(world->sends.size(), 1u);
    EXPECT_EQ(world->sends[0].id, MSG_SETTINGS_OPTIONS);
    ASSERT_EQ(chat->sends.size(), 1u);
    EXPECT_EQ(chat->sends[0].id, MSG_SETTINGS_OPTIONS);
  }
  EXPECT_GE(window_slots[WindowKind::ChatChannelMenu], 0) << "the filters leave the menu open";
  EXPECT_FALSE(dir.exists(SETTINGS_FILE_NAME)) << "nothing saved";

  // The seventh button's area: channel 9, the menu closes.
  at(10, 420, kLeftRelease);
  // The point (10,420) lies above the first filter row and left of the rows' x range, so the press
  // reaches the channel button and not a filter.
  EXPECT_EQ(chat_input_state.channel, 9);
  EXPECT_EQ(window_slots[WindowKind::ChatChannelMenu], -1);
}

}  // namespace system_menu_test
