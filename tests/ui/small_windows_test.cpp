// The nickname entry, the text viewer, the emote picker, the friend list and the message reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/chat/chat_input_box.h"
#include "base/chat/friend_table.h"
#include "base/net/net_dispatch.h"
#include "base/net/net_link.h"
#include "base/state/login_state.h"
#include "base/windows/game_edit.h"
#include "base/windows/window_contract.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "engine/input/input.h"
#include "social/chat_msg/chat_msg_state.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/window_control/text_viewer.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/emote_picker.h"
#include "ui/windows/friend_list_window.h"
#include "ui/windows/nickname_window.h"

namespace small_windows_test {

using ui_test::FrameIn;
constexpr uint8_t kLeftRelease = 245, kRightRelease = 248;

class SmallWindows : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    ASSERT_EQ(net_connect_chat(0x0100007F, 4001, 0, net_dispatch_message), 0);
    chat = veldra_test::FakeNetModule::chat();
    friend_table_reset();
    friend_display_rebuild();
    FRIEND_TAB = 0;
    chat_msg_state_reset();
    CALL_PENDING_COUNT = 0;
  }
  void TearDown() override {
    edit_deactivate(&nickname_edit);
    GameScreenTest::TearDown();
  }
  static void at(int32_t x, int32_t y, uint8_t event, uint8_t topmost = 0) {
    input(FrameIn{.x = x, .y = y, .event = event});
    window_lists_run(topmost);
  }
  // The window's rectangle, after a first frame that makes it the front window.
  static WINDOW_RECT rect_of(WindowKind kind, uint8_t topmost = 0) {
    int32_t r[4] = {};
    uint32_t state = 0;
    window_get_rect(window_slots[kind], r, &state, topmost);
    at(r[0] + 1, r[1] + 1, 0, topmost);
    return {r[0], r[1], r[2], r[3]};
  }
  static void add_friend(int32_t slot, uint32_t id, const char* name, uint8_t kind = 0) {
    FRIEND_RECORD& f = friend_table[slot];
    f = FRIEND_RECORD{};
    f.id = id;
    f.kind = kind;
    std::strncpy(f.name, name, sizeof f.name - 1);
    f.level = 10;
  }
  int chat_sent(uint32_t id) const {
    int n = 0;
    for (const auto& s : chat->sends) n += s.id == id;
    return n;
  }
  veldra_test::FakeNetClient* chat = nullptr;
};

TEST_F(SmallWindows, Nickname) {
  selected_char_id = 4711;
  nickname_window_toggle();
  ASSERT_TRUE(nickname_window_is_open());
  EXPECT_STREQ(NICKNAME_PROMPT, "Please enter a nickname!");
  const WINDOW_RECT r = rect_of(WindowKind::Nickname, 1);
  // OK with an empty field sends nothing.
  at(r.x0 + 70, r.y0 + 70, kLeftRelease, 1);
  EXPECT_TRUE(world->sends.empty());

  // Typed text reaches the field through the routing, Chinese included; 14 bytes at most.
  edit_list_route_input();
  for (const char* c = "AB\xC4\xE3\xBA\xC3" "CDEFGHIJKLMNOPQ"; *c; ++c) input_add_char(static_cast<uint8_t>(*c));
  frame_input.frame_time += 31;
  edit_list_route_input();
  char typed[32] = {};
  nickname_edit.get_text(typed, sizeof typed);
  EXPECT_EQ(std::string(typed), "AB\xC4\xE3\xBA\xC3" "CDEFGHIJ");
  at(r.x0 + 70, r.y0 + 70, kLeftRelease, 1);
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, MSG_NICKNAME_SET);
  EXPECT_EQ(world->sends[0].arg, 4711);
  std::vector<uint8_t> want(typed, typed + 15);  // 14 bytes and the NUL
  EXPECT_EQ(world->sends[0].payload, want);
  EXPECT_TRUE(nickname_window_is_open()) << "the reply decides";

  // Neither a right click nor Escape closes it; Cancel does, and takes the field out of the list.
  at(r.x0 + 5, r.y0 + 5, kRightRelease, 1);
  input(FrameIn{.x = r.x0 + 5, .y = r.y0 + 5, .scan = 155});
  window_lists_run(1);
  EXPECT_TRUE(nickname_window_is_open());
  at(r.x0 + 160, r.y0 + 70, kLeftRelease, 1);
  EXPECT_FALSE(nickname_window_is_open());
  for (int32_t i = 0; i < edit_list_count(); ++i) EXPECT_NE(edit_list_at(i), &nickname_edit);
  // Opening again starts empty.
  nickname_window_toggle();
  nickname_edit.get_text(typed, sizeof typed);
  EXPECT_STREQ(typed, "");
}

TEST_F(SmallWindows, TextViewerHeight) {
  EXPECT_EQ(text_viewer_height(100), 132);
  EXPECT_EQ(text_viewer_height(528), 560);
  EXPECT_EQ(text_viewer_height(900), 560);
  text_viewer_window_toggle();
  ASSERT_GE(window_slots[WindowKind::TextViewer], 0);
  const WINDOW_RECT r = rect_of(WindowKind::TextViewer);
  EXPECT_EQ(r.x0, 350);
  EXPECT_EQ(r.y0, 150);
  EXPECT_LE(r.y1 - r.y0, 560);
  // The first click closes it.
  at(r.x0 + 10, r.y0 + 10, kLeftRelease);
  EXPECT_EQ(window_slots[WindowKind::TextViewer], -1);
}

TEST_F(SmallWindows, EmotePicker) {
  EXPECT_EQ(emote_cell_at(0, 0), 0);
  EXPECT_EQ(emote_cell_at(8 * 48 + 47, 8 * 48 + 47), 80);
  EXPECT_EQ(emote_cell_at(432, 0), -1);
  EXPECT_STREQ(EMOTE_CELLS[54].code, "#54");
  EXPECT_STREQ(EMOTE_CELLS[55].code, "#74");
  EXPECT_STREQ(EMOTE_NAMES[18], "Villian smile");
  EXPECT_STREQ(EMOTE_NAMES[67], "smile sheepishly");
  char hint[64];
  emote_hint_text(80, hint, sizeof hint);
  EXPECT_STREQ(hint, "#99##99#ENose bleed");

  // A slot of -2 only becomes -1.
  window_slots[WindowKind::EmotePicker] = -2;
  emote_picker_toggle();
  EXPECT_EQ(window_slots[WindowKind::EmotePicker], -1);

  // No focused field: nothing inserted; with one, the code goes in and the picker stays.
  emote_picker_toggle();
  ASSERT_GE(window_slots[WindowKind::EmotePicker], 0);
  rect_of(WindowKind::EmotePicker);
  at(184 + 8 * 48 + 10, 84 + 8 * 48 + 10, kLeftRelease);
  nickname_window_toggle();
  at(184 + 10, 84 + 58, 0);
  at(184 + 10, 84 + 58, kLeftRelease);
  char typed[32] = {};
  nickname_edit.get_text(typed, sizeof typed);
  EXPECT_STREQ(typed, "#1");
  EXPECT_GE(window_slots[WindowKind::EmotePicker], 0);
  at(184 + 10, 84 + 58, kRightRelease);
  EXPECT_EQ(window_slots[WindowKind::EmotePicker], -1);
}

TEST_F(SmallWindows, FriendList) {
  add_friend(0, 101, "Ada");
  add_friend(1, 102, "Bob");
  add_friend(2, 103, "Cy", 1);
  friend_selected = 5;
  friend_list_toggle();
  ASSERT_GE(window_slots[WindowKind::FriendList], 0);
  EXPECT_EQ(friend_display[0].count, 2) << "the lists were rebuilt";
  EXPECT_EQ(friend_selected, 0) << "as the rebuild leaves it";
  const WINDOW_RECT r = rect_of(WindowKind::FriendList);  // the corner P

  // A right click on a row chooses it and opens the friend info.
  call_log_clear();
  at(r.x0 + 20, r.y0 + 77 + 21 + 3, kRightRelease);
  EXPECT_EQ(friend_selected, 1);
  EXPECT_EQ(friend_details.id, 102u);
  EXPECT_GE(window_slots[WindowKind::MessageEntry], 0);
  EXPECT_GE(window_slots[WindowKind::FriendInfo], 0);
  // A row past the list's entries is no row.
  EXPECT_EQ(friend_list_hit(r.x0 + 20, r.y0 + 77 + 21 * 5 + 3), -1);

  // The buttons: scroll up and down (two rows: the list stays at its first row), the add-friend
  // pick.
  at(r.x0 + 105, r.y0 + 390, kLeftRelease);
  at(r.x0 + 130, r.y0 + 390, kLeftRelease);
  EXPECT_EQ(friend_display[0].scroll, 0);
  at(r.x0 + 80, r.y0 + 390, kLeftRelease);
  EXPECT_EQ(PICK_MODE, 90);
  EXPECT_EQ(cursor(), 6);
  PICK_MODE = -1;

  // A tab clears the chosen row only when it changes.
  for (int32_t k = 0; k < FRIEND_KINDS; ++k) {
    // A point on tab k (the tabs stand at their own screen rectangles).
    int32_t hit_x = -1, hit_y = -1;
    for (int32_t y = r.y0; y < r.y0 + 80 && hit_x < 0; ++y)
      for (int32_t x = r.x0; x < r.x1; ++x)
        if (friend_list_hit(x, y) == FRIEND_HIT_TAB + k) {
          hit_x = x;
          hit_y = y;
          break;
        }
    ASSERT_GE(hit_x, 0) << k;
    friend_selected = 1;
    at(hit_x, hit_y, kLeftRelease);
    EXPECT_EQ(FRIEND_TAB, k);
    EXPECT_EQ(friend_selected, k == 0 ? 1 : -1) << k;
  }
  // Off every control a right click closes the list.
  at(r.x0 + 100, r.y0 + 300, kRightRelease);
  EXPECT_EQ(window_slots[WindowKind::FriendList], -1);
}

TEST_F(SmallWindows, ReaderInsteadOfTheListWhileMessagesWait) {
  chat_msg_state.message_pending = 1;
  CALL_PENDING_COUNT = 2;
  CHAT_LAST_MESSAGE& m = chat_msg_state.last_message;
  m.sender = 321;
  // Twenty bytes of name: the reply keeps 14, never half a character.
  std::memcpy(m.name, "ABCDEFGHIJKLM\xC4\xE3XYZABC", 20);
  friend_list_toggle();
  friend_list_toggle();
  EXPECT_EQ(chat_sent(MSG_CHAT_NEXT_MAIL), 1) << "asked once";
  EXPECT_GE(window_slots[WindowKind::MessageReader], 0);
  EXPECT_EQ(window_slots[WindowKind::FriendList], -1);
  const WINDOW_RECT r = rect_of(WindowKind::MessageReader);

  at(r.x0 + 230, r.y0 + 90, kLeftRelease);  // next while messages wait
  EXPECT_EQ(chat_sent(MSG_CHAT_NEXT_MAIL), 2);
  CALL_PENDING_COUNT = 0;
  at(r.x0 + 230, r.y0 + 90, kLeftRelease);  // none waiting: nothing
  EXPECT_EQ(chat_sent(MSG_CHAT_NEXT_MAIL), 2);

  call_log_clear();
  at(r.x0 + 260, r.y0 + 280, kLeftRelease);  // reply
  EXPECT_EQ(friend_details.id, 321u);
  EXPECT_EQ(std::string(friend_details.name), "ABCDEFGHIJKLM");
  EXPECT_GE(window_slots[WindowKind::MessageEntry], 0);
  EXPECT_EQ(window_slots[WindowKind::MessageReader], -1);
}

}  // namespace small_windows_test
