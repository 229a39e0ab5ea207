// The in-game chat panel and the channel view, drawn with the fixed-measure emote stand-in
// (20-pixel lines): how many lines fit, where they go, stripes, labels, formats, the hint and
// the drag, and the view's page scroll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/common/ui_palette.h"
#include "base/windows/panel_origins.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "social/chat_log/chat_line_format.h"
#include "social/windows/chat_panel.h"
#include "tests/client/fake_emote.h"
#include "tests/social/chat_fixture.h"
#include "ui/window_control/window_toggles.h"

namespace chat_test {
namespace {

class ChatPanel : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    fake = emote_fake::install_fake_emote();
    chat_log_reset();
  }
  void openPanel(int32_t height) {
    window_remove(CHAT_PANEL_WINDOW_ID, 0);
    window_add_plain(0, 400 - height, 360, 400, chat_panel_draw, chat_panel_hint, 0, CHAT_PANEL_WINDOW_ID);
  }
  void clearScreen() { gfx16_fill_rect(0, 0, screen_back->width, screen_back->height, 0, screen_back); }
  std::vector<std::string> drawn() const {
    std::vector<std::string> out;
    for (const auto& l : fake->lines) out.push_back(l.text);
    return out;
  }
  emote_fake::FakeEmote* fake = nullptr;
};

TEST_F(ChatPanel, HowManyLinesFit) {
  for (int i = 0; i < 10; ++i) chat_log_add(7, 0, nullptr, ("line " + std::to_string(i)).c_str(), 0);
  const struct {
    int32_t height;
    size_t lines;
  } cases[] = {{99, 4}, {100, 4}, {101, 5}, {19, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    openPanel(c.height);
    fake->lines.clear();
    chat_panel_draw();
    ASSERT_EQ(fake->lines.size(), c.lines);
    // Newest at the bottom, drawn first, 40 pixels right of the panel's edge.
    for (size_t k = 0; k < c.lines; ++k) {
      EXPECT_EQ(fake->lines[k].text, "line " + std::to_string(9 - k));
      EXPECT_EQ(fake->lines[k].rect.left, 40);
      EXPECT_EQ(fake->lines[k].rect.top, 400 - 20 * int32_t(k + 1));
    }
  }
  // Scrolled back two lines: the panel ends at the view cursor.
  openPanel(61);
  chat_log_scroll_line('H');
  chat_log_scroll_line('H');
  fake->lines.clear();
  chat_panel_draw();
  EXPECT_EQ(drawn(), (std::vector<std::string>{"line 7", "line 6", "line 5"}));
}

TEST_F(ChatPanel, FormatsLabelsAndStripes) {
  chat_log_add(5, kBob, "Bob", "hi all", 0);     // ring index 0: striped
  chat_log_add(2, 1001, "Bob", "psst", 0);       // sent by the player
  chat_log_add(2, kBob, "Bob", "psst back", 0);  // index 2: striped
  chat_log_add(9, 7, "GM", "hello", 0);
  chat_log_add(6, 0, nullptr, "restart", 0);     // index 4: striped
  chat_log_add(8, 0, nullptr, "plain", 0);
  openPanel(200);
  clearScreen();
  chat_panel_draw();
  EXPECT_EQ(drawn(), (std::vector<std::string>{"plain", "restart", "#C00FFFFGM: #Nhello", "#YBob#N whisper to you: psst back",
                                               "You whisper to #YBob#N: psst", "#C00FFFFBob: #Nhi all"}));
  // A striped row and a plain one, both inside the widened fill, right of the text.
  const int32_t plainY = 400 - 10, stripedY = 400 - 30;  // "plain" (index 5), "restart" (index 4)
  EXPECT_NE(screen_back->rows[stripedY][380], screen_back->rows[plainY][380]);
  // The fill reaches 40 pixels past the rectangle, not further.
  EXPECT_NE(screen_back->rows[plainY][395], 0);
  EXPECT_EQ(screen_back->rows[plainY][405], 0);
  // A label box stands at the left edge of labelled lines only.
  EXPECT_EQ(screen_back->rows[stripedY + 4][36], ui_colour(UiColour::System)) << "System's label box";
  EXPECT_EQ(screen_back->rows[stripedY + 7][3], screen_back->rows[stripedY + 7][300]) << "16 pixels high";
  EXPECT_EQ(screen_back->rows[plainY][3], screen_back->rows[plainY][300]) << "no box for channel 8";

  // Held: a fainter fill of the system colour.
  clearScreen();
  chat_panel_hold = 1;
  chat_panel_draw();
  const uint16_t held = screen_back->rows[plainY][395];
  chat_panel_hold = 0;
  clearScreen();
  chat_panel_draw();
  EXPECT_NE(held, screen_back->rows[plainY][395]);
}

TEST_F(ChatPanel, HintAndDrag) {
  openPanel(100);
  window_drag.id = -1;
  const struct {
    uint8_t ctrl, event;
    bool hint, drag, consumed;
  } cases[] = {
      {0, 0, true, false, false},   {0, CHAT_EVENT_HOVER, true, false, false}, {0, CHAT_EVENT_DRAG, false, false, false},
      {1, CHAT_EVENT_DRAG, false, true, true}, {1, 245, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ctrl) + " " + std::to_string(c.event));
    clearScreen();
    window_drag.id = -1;
    frame_input.ctrl_down = c.ctrl;
    frame_input.event_code = c.event;
    frame_input.mouse_x = 30;
    frame_input.mouse_y = 320;
    window_current_id = CHAT_PANEL_WINDOW_ID;
    chat_panel_hint();
    window_current_id = -1;
    int lit = 0;
    for (int32_t x = 0; x < 300; ++x) lit += screen_back->rows[300 - 15 + 5][x] != 0;
    EXPECT_EQ(lit > 0, c.hint);
    EXPECT_EQ(window_drag.id == CHAT_PANEL_WINDOW_ID, c.drag);
    if (c.drag) {
      EXPECT_EQ(window_drag.offset_x, 30);
      EXPECT_EQ(window_drag.offset_y, 20);
    }
    EXPECT_EQ(frame_input.event_code == 0, c.consumed || c.event == 0);
    EXPECT_EQ(chat_panel_rect[1], 300);
  }
  frame_input.ctrl_down = 0;
  window_drag.id = -1;
}

// The opener: the first time as tall as the line count asks, later where the panel last stood.
TEST_F(ChatPanel, Opener) {
  chat_panel_open();
  int32_t r[4];
  ASSERT_EQ(window_get_rect(CHAT_PANEL_WINDOW_ID, r, nullptr, 0), 0);
  EXPECT_EQ((std::vector<int32_t>{r[0], r[1], r[2], r[3]}), (std::vector<int32_t>{0, 440, 360, 545}));
  const int32_t moved[4] = {10, 100, 370, 205};
  window_set_rect(CHAT_PANEL_WINDOW_ID, moved, 0, 0);
  window_current_id = CHAT_PANEL_WINDOW_ID;
  chat_panel_hint();
  window_current_id = -1;
  chat_panel_open();  // already open: nothing
  window_remove(CHAT_PANEL_WINDOW_ID, 0);
  window_slots[WindowKind::ChatPanel] = -1;
  chat_panel_open();
  ASSERT_EQ(window_get_rect(CHAT_PANEL_WINDOW_ID, r, nullptr, 0), 0);
  EXPECT_EQ((std::vector<int32_t>{r[0], r[1], r[2], r[3]}), (std::vector<int32_t>{10, 100, 370, 205}));
}

TEST_F(ChatPanel, ChannelViewAndPageScroll) {
  chat_log_window_origin = {100, 50};
  chat_channel_view.channel = 5;
  chat_log_view_rebuild();
  chat_log_panel_draw();
  EXPECT_TRUE(fake->lines.empty()) << "an empty view draws nothing";

  for (int i = 0; i < 30; ++i) chat_log_add(i % 3 ? 5 : 2, kBob, "Bob", std::to_string(i).c_str(), 0);
  chat_log_view_rebuild();
  ASSERT_EQ(chat_channel_view.count, 20);
  chat_log_panel_draw();
  // 200 pixels hold nine 20-pixel lines; at 62, 76 from the window's corner, 360 wide.
  ASSERT_EQ(fake->lines.size(), 9u);
  EXPECT_EQ(fake->lines[0].text, "#C00FFFFBob: #N29");
  const plat::Rect r = fake->lines[0].rect;
  EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}), (std::vector<int32_t>{162, 306, 522, 326}));
  EXPECT_EQ(fake->lines[8].rect.top, 146);

  const struct {
    int32_t from, key, to;
  } cases[] = {
      {20, 'H', 13},  // six back; what lies above still fills the area: one more
      {14, 'H', 8},   // six back; eight lines above do not fill it
      {5, 'H', 1},    // stops at the start, then one past it
      {1, 'H', 1},    {0, 'H', 0},   {10, 'P', 16}, {16, 'P', 20}, {20, 'P', 20}, {0, 'P', 0}, {7, 'X', 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + char(c.key));
    chat_channel_view.cursor = c.from;
    chat_log_page_scroll(c.key);
    EXPECT_EQ(chat_channel_view.cursor, c.to);
  }
}

}  // namespace
}  // namespace chat_test
