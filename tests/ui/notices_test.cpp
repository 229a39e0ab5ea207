// The notice lines' box and the notice beat: call sound, news frames, the stall browse distance
// and the queued chat-link message.
#include <cstring>

#include "base/chat/chat_link_queue.h"
#include "base/net/net_dispatch.h"
#include "base/net/net_link.h"
#include "base/windows/modal_box.h"
#include "base/windows/notice_lines.h"
#include "base/windows/window_slots.h"
#include "core/settings/settings.h"
#include "graphics/bitmap/bitmap16.h"
#include "items/stall/stall_browse.h"
#include "social/chat_msg/chat_msg_state.h"
#include "tests/ui/game_screen_fixture.h"
#include "ui/hud/hud.h"
#include "ui/notices/notices.h"
#include "ui/window_control/window_toggles.h"

namespace {

using scene_test::kPlayerId;

class Notices : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    ASSERT_EQ(addPlayer(1000, 1000), 0);
    // An even half second: the beat runs.
    hp().fakeClock().set(200000);
    input({});
    ASSERT_EQ(net_connect_chat(0x0100007F, 4001, 0, net_dispatch_message), 0);
    chat = veldra_test::FakeNetModule::chat();
    ASSERT_NE(chat, nullptr);
  }
  veldra_test::FakeNetClient* chat = nullptr;
  // On to the next whole second, where the beat runs.
  void nextBeat() {
    advance(1000 - now() % 1000);
    input({});
  }
  static size_t sent(uint32_t id, const veldra_test::FakeNetClient* link) {
    size_t n = 0;
    for (const auto& m : link->sends) n += m.id == id;
    return n;
  }
};

TEST_F(Notices, BoxGrowsWithTheLines) {
  EXPECT_EQ(notice_box_top(0), 547);
  EXPECT_EQ(notice_box_height(0), 10);
  EXPECT_EQ(notice_box_top(10), 427);
  EXPECT_EQ(notice_box_height(10), 130);
  // The box shades the screen over its rectangle only.
  for (int32_t count : {0, 10}) {
    bitmap16_fill(screen_back, 0xFFFF);
    notice_lines().count = count;
    for (int i = 0; i < count; ++i) std::snprintf(notice_lines().lines[i], NOTICE_LINE_SIZE, "line %d", i);
    hud_draw_notice_lines();
    const int32_t top = notice_box_top(count), bottom = top + notice_box_height(count);  // bottom outside
    EXPECT_NE(screen_back->rows[top][NOTICE_BOX_X], 0xFFFF) << count;
    EXPECT_NE(screen_back->rows[bottom - 1][799], 0xFFFF) << count;
    EXPECT_EQ(screen_back->rows[top - 1][NOTICE_BOX_X], 0xFFFF) << count;
    EXPECT_EQ(screen_back->rows[bottom][NOTICE_BOX_X], 0xFFFF) << count;
    EXPECT_EQ(screen_back->rows[bottom - 1][NOTICE_BOX_X - 1], 0xFFFF) << count;
  }
}

TEST_F(Notices, ChatLinkSentOnceWithItsFlag) {
  chat_link_queue = {0x1234, 0x5};
  // Held under a modal box, and on the resting half second.
  MODAL_BOX_HANDLER = [] {};
  hud_update_notices();
  EXPECT_EQ(sent(0x60001, chat), 0u);
  MODAL_BOX_HANDLER = nullptr;
  advance(500);
  input({});
  hud_update_notices();
  EXPECT_EQ(chat_link_queue.value, 0x1234u);
  nextBeat();
  hud_update_notices();
  EXPECT_EQ(chat_link_queue.value, 0u);
  EXPECT_EQ(chat_link_queue.flags, 0u);
  ASSERT_EQ(sent(0x60001, chat), 1u);
  EXPECT_EQ(chat->sends.back().arg, 0x1234);
  EXPECT_EQ(chat->sends.back().payload, (std::vector<uint8_t>{5, 0, 0, 0}));
  // A value without its flag word is dropped without a send.
  chat_link_queue = {0x99, 0};
  nextBeat();
  hud_update_notices();
  EXPECT_EQ(chat_link_queue.value, 0u);
  EXPECT_EQ(sent(0x60001, chat), 1u);
}

TEST_F(Notices, CallSoundEveryFiveSeconds) {
  settings.player_option_2 = 1;
  CALL_PENDING_COUNT = 2;
  struct Step {
    uint32_t after;
    int sounds;
  };
  // The first notice starts the clock; the sound comes once more than 5000 ms passed.
  const Step steps[] = {{0, 0}, {5000, 0}, {1, 1}, {1000, 1}, {5000, 2}};
  for (const Step& st : steps) {
    advance(st.after);
    input({});
    hud_update_notices();
    EXPECT_EQ(sounds("call.wav"), st.sounds) << st.after;
  }
  // Nothing while the option is off or no call waits.
  settings.player_option_2 = 0;
  advance(10000);
  input({});
  hud_update_notices();
  EXPECT_EQ(sounds("call.wav"), 2);
}

// The beat rests in every odd half second.
TEST_F(Notices, HalfSecondGate) {
  chat_link_queue = {0x7, 0x1};
  for (uint32_t t : {200500u, 200999u}) {
    hp().fakeClock().set(t);
    input({});
    hud_update_notices();
    EXPECT_EQ(chat_link_queue.value, 0x7u) << t;
  }
  hp().fakeClock().set(201000);
  input({});
  hud_update_notices();
  EXPECT_EQ(chat_link_queue.value, 0u);
}

TEST_F(Notices, StallBrowseClosesOutOfReach) {
  struct Case {
    uint16_t x, y;
    bool open;
  };
  const Case cases[] = {{1800, 1000, true}, {1000, 1600, true}, {1801, 1000, false}, {1000, 1601, false}};
  for (const Case& c : cases) {
    scene_remove_char(scene_test::kNpc | 5);
    ASSERT_GE(scene_add_char(record(kPlayerId + 5, "Seller", 2, c.x, c.y)), 0);
    stall_browse_owner = kPlayerId + 5;
    window_slots[WindowKind::StallBrowse] = 33;
    nextBeat();
    hud_update_notices();
    EXPECT_EQ(window_slots[WindowKind::StallBrowse] >= 0, c.open) << c.x << "," << c.y;
    scene_remove_char(kPlayerId + 5);
  }
  // An owner who left the scene closes it too.
  stall_browse_owner = 4242;
  window_slots[WindowKind::StallBrowse] = 33;
  nextBeat();
  hud_update_notices();
  EXPECT_EQ(window_slots[WindowKind::StallBrowse], -1);
}

}  // namespace
