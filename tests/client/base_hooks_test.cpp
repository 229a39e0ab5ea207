// The game base with its hooks unset, as a program that links only the base runs it: each place
// that reaches a feature above does without and leaves the base's own state right.
#include <gtest/gtest.h>

#include <cstring>

#include "base/base_hooks.h"
#include "base/chat/chat_input_box.h"
#include "base/game/battle_return.h"
#include "base/game/game_leave_mode.h"
#include "base/game/game_window_title.h"
#include "base/game/task_state.h"
#include "base/items/item_drag.h"
#include "base/state/pet_table.h"
#include "base/windows/confirm_box.h"
#include "base/windows/modal_box.h"
#include "base/windows/window_manager.h"
#include "engine/control/control.h"
#include "social/chat_msg/chat_msg_state.h"
#include "tests/client/task_fixture.h"
#include "world/scene/scene_chars.h"

namespace {

class BaseHooksUnset : public task_test::TaskTest {
 protected:
  void SetUp() override {
    TaskTest::SetUp();
    saved_ = base_hooks;
    base_hooks = BASE_HOOKS{};
  }
  void TearDown() override {
    base_hooks = saved_;
    TaskTest::TearDown();
  }

 private:
  BASE_HOOKS saved_{};
};

TEST_F(BaseHooksUnset, FrameStepAndLeave) {
  frame_input.own_char_id = 77;
  frame_input.own_scene_index = 5;
  frame_step();
  EXPECT_EQ(frame_input.own_scene_index, -2);  // no scene: the player is nowhere in it
  EXPECT_EQ(frame_input.mouse_x, frame_input.raw_mouse_x);  // no zoom
  EXPECT_EQ(frame_input.mouse_y, frame_input.raw_mouse_y);

  battle_return_word = 1;
  game_leave_to_login();
  EXPECT_EQ(game_leave_mode.flag, 1);
  EXPECT_EQ(game_leave_mode.mode, GAME_LEAVE_TO_LOGIN);
  EXPECT_EQ(battle_return_word, 0);
}

TEST_F(BaseHooksUnset, WindowsAndBoxes) {
  const std::string title = hp().windowTitle(window);
  game_window_title_show();
  EXPECT_EQ(hp().windowTitle(window), title);

  // No modal handler to draw the box: none is installed, so the game's input is not held by a box
  // that can never answer.
  confirm_box_open("sure?", [] {}, [] {});
  EXPECT_EQ(MODAL_BOX_HANDLER, nullptr);

  const int32_t id = window_add(0, 0, 100, 100, nullptr, nullptr, 0, 0);
  EXPECT_GE(id, 10);
  window_lists_run(0);  // no dragged icon to draw above it
  EXPECT_EQ(window_remove(id, 0), 0);

  chat_input_box.insert_text("hello");
  EXPECT_EQ(chat_input_box.on_enter(), CTL_OK);
  char text[16];
  EXPECT_STREQ(chat_input_box.get_text(text, sizeof text), "hello");  // nobody took the line
  chat_input_box.clear_text();
}

TEST_F(BaseHooksUnset, PetRemovalAndReplayedChat) {
  PET_RECORD pet{};
  pet.id = 900;
  ASSERT_EQ(pet_record_store(pet), 0);
  pet_shown_media = 3;
  pet_record_remove(900);
  EXPECT_EQ(pet_table[0].id, 0u);
  EXPECT_EQ(pet_shown_media, -1);

  const uint8_t payload[2] = {1, 2};
  ASSERT_NE(record_dispatch.chat, nullptr);
  EXPECT_EQ(record_dispatch.chat(0x40074, 0, payload, sizeof payload, true), 0);
}

// With the app's wiring, as the program runs: the places no feature test passes through.
class BaseHooksWired : public task_test::TaskTest {};

TEST_F(BaseHooksWired, FrameStepAndStartUpReachTheScene) {
  scene_clear_chars();
  for (uint32_t id : {500u, 77u}) {
    const int32_t i = scene_alloc_char();
    ASSERT_GE(i, 0);
    scene_chars[i].id = id;
  }
  frame_input.own_char_id = 77;
  frame_step();
  EXPECT_EQ(frame_input.own_scene_index, 1);

  task_state_reset();  // the start-up task begins with an empty scene
  EXPECT_EQ(scene_chars.count, 0);
  frame_step();
  EXPECT_EQ(frame_input.own_scene_index, -2);
}

TEST_F(BaseHooksWired, ChatLineAndDraggedIcon) {
  chat_input_box.insert_text("hello");
  EXPECT_EQ(chat_input_box.on_enter(), CTL_OK);
  char text[16];
  EXPECT_STREQ(chat_input_box.get_text(text, sizeof text), "");  // the chat line took it

  // The dragged icon is drawn after the windows; an icon below 2 leaves a log line.
  const int32_t id = window_add(0, 0, 100, 100, nullptr, nullptr, 0, 0);
  item_drag.active = 1;
  item_drag.icon = 1;
  window_lists_run(0);
  item_drag_end();
  window_remove(id, 0);
  EXPECT_NE(errorTxt().find("===========1"), std::string::npos);
}

TEST_F(BaseHooksWired, ReplayedChatReachesTheChatLink) {
  record_dispatch_reset();
  chat_msg_state.message_pending = 0;
  // The waiting private messages' count: the replay does not record it again.
  EXPECT_EQ(record_dispatch.chat(0x40247, 2, nullptr, 0, true), 0);
  EXPECT_EQ(chat_msg_state.message_pending, 1);
}

}  // namespace
