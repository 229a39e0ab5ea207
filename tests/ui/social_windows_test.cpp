// The chat and friend windows: the friend info's actions by the kind already set, whispering,
// the head of an unknown look, the message entry closing on send, the group message's checks and
// the player search's fields, result and requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/chat/chat_log.h"
#include "base/chat/friend_table.h"
#include "base/items/item_containers.h"
#include "base/net/net_link.h"
#include "base/state/chat_input_state.h"
#include "base/state/core_state.h"
#include "base/state/group_message.h"
#include "base/windows/game_edit.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "tests/ui/game_screen_fixture.h"
#include "tests/ui/window_click.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/social_windows.h"

namespace {

using ui_test::FrameIn;
constexpr uint32_t kFriendId = 555;

FRIEND_RECORD friend_row(uint32_t id, const char* name, uint8_t kind, uint8_t online) {
  FRIEND_RECORD f{};
  f.id = id;
  f.kind = kind;
  f.online = online;
  std::memcpy(f.name, name, std::min(std::strlen(name), sizeof f.name));
  f.level = 20;
  return f;
}

class SocialWindows : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    friend_table_reset();
    FRIEND_CHOSEN = friend_row(kFriendId, "Ann", 0, 1);
    chat_input_state_reset();
    std::memset(group_message_flags, 0, sizeof group_message_flags);
    ASSERT_EQ(net_connect_chat(0x0100007F, 4001, 1, [](uint32_t, int32_t, const uint8_t*, uint32_t, bool) { return 0; }), 0);
    world->sends.clear();
  }
  void TearDown() override {
    edit_deactivate(&command_edit);
    edit_release(&search_name_edit);
    edit_release(&search_id_edit);
    GameScreenTest::TearDown();
  }
  // The point relative to the kind's window, after a press that raises it.
  static void at(WindowKind kind, int32_t x, int32_t y, uint8_t event, uint8_t scan = 0) {
    ui_test::windowEventAt(kind, x, y, event, scan);
  }
  static bool open(WindowKind k) { return window_slots[k] >= 0; }
  std::vector<uint32_t> sent_ids() const {
    std::vector<uint32_t> out;
    for (const auto& s : world->sends) out.push_back(s.id);
    return out;
  }
  static bool listed(const CEditBox* box) {
    for (int32_t i = 0; i < edit_list_count(); ++i)
      if (edit_list_at(i) == box) return true;
    return false;
  }
};

TEST_F(SocialWindows, FriendInfoActionsByKind) {
  struct Button {
    int32_t x, y;
  };
  const Button buttons[] = {{0, 0}, {270, 140}, {270, 170}, {270, 200}, {270, 230}, {250, 260}, {130, 260}, {20, 260}};
  struct Case {
    int32_t button;
    uint8_t kind;
    uint32_t sent;  // 0 none
    bool stays;
  } cases[] = {
      {1, 0, 0x30018, false}, {2, 0, 0x3001D, false}, {2, 2, 0, true},      {4, 0, 0x30019, true},
      {6, 1, 0x3001D, false}, {6, 0, 0, true},        {7, 0, 0x3001D, false}, {7, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button * 10 + c.kind);
    FRIEND_CHOSEN.kind = c.kind;
    world->sends.clear();
    friend_info_window_open();
    at(WindowKind::FriendInfo, buttons[c.button].x, buttons[c.button].y, 245);
    if (c.sent) {
      ASSERT_EQ(sent_ids(), std::vector<uint32_t>{c.sent});
      EXPECT_EQ(static_cast<uint32_t>(world->sends[0].arg), kFriendId);
    } else {
      EXPECT_TRUE(world->sends.empty());
    }
    EXPECT_EQ(open(WindowKind::FriendInfo), c.stays);
    if (open(WindowKind::FriendInfo)) window_close_all();
  }
}

TEST_F(SocialWindows, WhisperAndHead) {
  // An unknown look draws no head and opens no box.
  FRIEND_CHOSEN.appearance = 9999;
  friend_info_window_open();
  at(WindowKind::FriendInfo, 200, 100, 0);
  EXPECT_EQ(errorTxt().find("wrong command"), std::string::npos);
  // Whisper to oneself: nothing.
  FRIEND_CHOSEN.id = scene_test::kPlayerId;
  at(WindowKind::FriendInfo, 270, 200, 245);
  EXPECT_TRUE(open(WindowKind::FriendInfo));
  EXPECT_EQ(chat_input_state.target_id, -1);
  // To a friend: the target, its name, the Whisper channel and the notice line.
  FRIEND_CHOSEN.id = kFriendId;
  const int32_t lines = chat_log_count();
  at(WindowKind::FriendInfo, 270, 200, 245);
  EXPECT_FALSE(open(WindowKind::FriendInfo));
  EXPECT_EQ(chat_input_state.target_id, static_cast<int32_t>(kFriendId));
  EXPECT_STREQ(chat_input_state.target_name, "Ann");
  EXPECT_EQ(chat_input_state.channel, 2);
  EXPECT_EQ(chat_log_count(), lines + 1);
}

TEST_F(SocialWindows, MessageEntrySendsAndLeaves) {
  message_entry_window_open();
  ASSERT_TRUE(open(WindowKind::MessageEntry));
  EXPECT_EQ(window_slots.message_target, window_slots[WindowKind::MessageEntry]);
  // Spaces only: nothing.
  command_edit.insert_text("   ");
  at(WindowKind::MessageEntry, 260, 90, 245);
  EXPECT_TRUE(veldra_test::FakeNetModule::chat()->sends.empty());
  EXPECT_TRUE(open(WindowKind::MessageEntry));
  command_edit.clear_text();
  command_edit.insert_text("hi");
  at(WindowKind::MessageEntry, 260, 90, 245);
  ASSERT_EQ(veldra_test::FakeNetModule::chat()->sends.size(), 1u);
  EXPECT_EQ(veldra_test::FakeNetModule::chat()->sends[0].id, 0x40250u);
  // The window left the list: nothing stays behind to take clicks.
  EXPECT_FALSE(open(WindowKind::MessageEntry));
  EXPECT_EQ(window_slots.message_target, -1);
  for (const WINDOW_ENTRY& e : window_list(0)) EXPECT_TRUE(e.removed) << e.id;
  EXPECT_FALSE(window_any_open());
  // Closed as the front window: no target left, the field out of the edit list.
  message_entry_window_open();
  window_close_topmost();
  EXPECT_FALSE(open(WindowKind::MessageEntry));
  EXPECT_EQ(window_slots.message_target, -1);
  EXPECT_FALSE(listed(&command_edit));
}

TEST_F(SocialWindows, GroupMessageChecks) {
  // Without the item in the first bag page: the message, no window.
  group_message_window_open();
  EXPECT_FALSE(open(WindowKind::GroupMessage));
  item_containers().pages[0].slots[5].id = 83040;
  for (uint32_t i = 0; i < 10; ++i) {
    std::string name = "F" + std::to_string(i);
    friend_table[i] = friend_row(100 + i, name.c_str(), 0, 1);
  }
  friend_display_rebuild();
  message_entry_window_open();
  group_message_window_open();
  ASSERT_TRUE(open(WindowKind::GroupMessage));
  // Empty text: the message, the window stays; no one chosen: nothing goes, the window stays.
  at(WindowKind::GroupMessage, 90, 240, 245);
  EXPECT_TRUE(open(WindowKind::GroupMessage));
  command_edit.insert_text("hello");
  at(WindowKind::GroupMessage, 90, 240, 245);
  EXPECT_TRUE(veldra_test::FakeNetModule::chat()->sends.empty());
  EXPECT_TRUE(open(WindowKind::GroupMessage));
  // Eight rows chosen, then a ninth after scrolling: refused, eight stay.
  for (int32_t k = 0; k < 8; ++k) at(WindowKind::GroupMessage, 40, 55 + 22 * k, 245);
  at(WindowKind::GroupMessage, 50, 240, 245);  // down one
  at(WindowKind::GroupMessage, 40, 55 + 22 * 7, 245);
  int chosen = 0;
  for (uint8_t f : group_message_flags) chosen += f != 0;
  EXPECT_EQ(chosen, 8);
  at(WindowKind::GroupMessage, 90, 240, 245);
  ASSERT_EQ(veldra_test::FakeNetModule::chat()->sends.size(), 1u);
  EXPECT_EQ(veldra_test::FakeNetModule::chat()->sends[0].id, 0x40254u);
  EXPECT_FALSE(open(WindowKind::GroupMessage));
}

TEST_F(SocialWindows, PlayerSearch) {
  // Before any reply there is no result: the buttons do nothing.
  EXPECT_LT(player_search_row().id, 0);
  player_search_window_open();
  ASSERT_TRUE(open(WindowKind::PlayerSearch));
  EXPECT_TRUE(listed(&search_name_edit));
  EXPECT_TRUE(listed(&search_id_edit));
  at(WindowKind::PlayerSearch, 140, 245, 245);
  EXPECT_TRUE(world->sends.empty());
  // By name (the focused field).
  search_name_edit.insert_text("bob");
  at(WindowKind::PlayerSearch, 250, 80, 245);
  ASSERT_EQ(sent_ids(), std::vector<uint32_t>{0x3001E});
  EXPECT_EQ(world->sends[0].arg, 1);
  // No field focused: nothing.
  edit_deactivate(&search_name_edit);
  edit_deactivate(&search_id_edit);
  world->sends.clear();
  at(WindowKind::PlayerSearch, 250, 80, 245);
  EXPECT_TRUE(world->sends.empty());
  // A result: race 5 shows no word; guest sends the add, then the kind.
  uint8_t rec[28] = {};
  rec[0] = 0x39;  // id 313
  rec[1] = 0x01;
  std::memcpy(rec + 4, "Bob", 3);
  rec[22] = 35;
  rec[24] = 5;
  for (int i = 0; i < 7; ++i)
    player_search_result[i] = static_cast<uint32_t>(rec[4 * i] | rec[4 * i + 1] << 8 | rec[4 * i + 2] << 16 |
                                                    static_cast<uint32_t>(rec[4 * i + 3]) << 24);
  const PLAYER_SEARCH_ROW row = player_search_row();
  EXPECT_EQ(row.id, 313);
  EXPECT_STREQ(row.name, "Bob");
  EXPECT_EQ(row.level, 35);
  EXPECT_EQ(row.race, 5);
  at(WindowKind::PlayerSearch, 20, 245, 245);
  EXPECT_EQ(sent_ids(), (std::vector<uint32_t>{0x30017, 0x3001D}));
  // Whisper keeps the input channel.
  chat_input_state.channel = 0;
  at(WindowKind::PlayerSearch, 260, 245, 245);
  EXPECT_EQ(chat_input_state.target_id, 313);
  EXPECT_EQ(chat_input_state.channel, 0);
  // Closed from outside: both fields released.
  window_close_all();
  EXPECT_FALSE(listed(&search_name_edit));
  EXPECT_FALSE(listed(&search_id_edit));
}

TEST_F(SocialWindows, ChatLogSeventhTab) {
  chat_log_window_toggle();
  ASSERT_TRUE(open(WindowKind::ChatLog));
  at(WindowKind::ChatLog, 380, 50, 245);
  EXPECT_EQ(chat_channel_view.channel, 6);
  at(WindowKind::ChatLog, 30, 50, 245);
  EXPECT_EQ(chat_channel_view.channel, 0);
  at(WindowKind::ChatLog, 410, 20, 245);
  EXPECT_FALSE(open(WindowKind::ChatLog));
}

}  // namespace
