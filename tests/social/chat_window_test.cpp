// The separate chat window: placement and hover as pure functions, then the window on the
// headless platform with the fixed-measure emote stand-in: creation, showing by screen size, the
// panes, target picking, link clicks, the buttons and the backgrounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/chat/chat_link_queue.h"
#include "base/state/chat_input_state.h"
#include "graphics/bmp/bmp_format.h"
#include "plat/cp936.h"
#include "plat/winmsg.h"
#include "social/windows/chat/chat_window.h"
#include "social/windows/chat/chat_window_hidden.h"
#include "social/windows/chat/chat_window_layout.h"
#include "tests/client/fake_emote.h"
#include "tests/social/chat_fixture.h"
#include "tools/curwrite/curwrite.h"
#include "ui/hud/hud.h"

namespace chat_test {
namespace {

// A w x h BMP of one colour at bits 24, or a palette image at 8.
std::string bmp(int32_t w, int32_t h, uint16_t bits, uint8_t r = 10, uint8_t g = 20, uint8_t b = 30) {
  const uint64_t stride = bits == 24 ? bmp_stride24(w) : bmp_stride8(w);
  const uint32_t palette = bits == 24 ? 0 : 1024;
  plat::ByteWriter wr;
  wr.u8('B');
  wr.u8('M');
  wr.u32(static_cast<uint32_t>(BMP_HEAD_SIZE + palette + stride * static_cast<uint64_t>(h)));
  wr.u32(0);
  wr.u32(static_cast<uint32_t>(BMP_HEAD_SIZE + palette));
  wr.u32(40);
  wr.i32(w);
  wr.i32(h);
  wr.u16(1);
  wr.u16(bits);
  wr.zeros(24);
  wr.zeros(palette);
  for (int32_t y = 0; y < h; ++y) {
    std::vector<uint8_t> row(stride, 0);
    for (int32_t x = 0; bits == 24 && x < w; ++x) {
      row[3 * size_t(x)] = b;
      row[3 * size_t(x) + 1] = g;
      row[3 * size_t(x) + 2] = r;
    }
    wr.bytes(row.data(), row.size());
  }
  return std::string(wr.data().begin(), wr.data().end());
}

TEST(ChatWindowLogic, Placement) {
  const CHAT_WINDOW_FRAME f{4, 4, 19};
  constexpr int32_t kMin = CHAT_WINDOW_MIN_W + 8;
  const struct {
    const char* name;
    plat::Rect main, own;
    int32_t screen, min_w;
    plat::Rect to;
    bool resized;
  } cases[] = {
      // clang-format off
      {"main at the left edge: right", {0, 10, 808, 633}, {900, 0, 1128, 627}, 1280, kMin, {808, 10, 1036, 637}, false},
      {"room right, window right of the middle", {300, 0, 1108, 623}, {1000, 0, 1228, 627}, 1920, kMin, {1108, 0, 1336, 627}, false},
      {"window left of the middle: left", {300, 0, 1108, 623}, {100, 0, 328, 627}, 1920, kMin, {72, 0, 300, 627}, false},
      {"right clamped: narrower", {110, 0, 910, 600}, {910, 0, 1062, 600}, 1024, CHAT_WINDOW_MIN_W, {910, 0, 1024, 600}, true},
      {"right, less room than the narrowest: on the screen", {50, 0, 1200, 623}, {0, 0, 228, 627}, 1280, kMin, {1160, 0, 1280, 627}, true},
      {"left clamped: narrower", {150, 5, 958, 628}, {0, 0, 228, 627}, 1000, kMin, {0, 5, 150, 632}, true},
      {"left, less room than the narrowest: on the screen", {110, 5, 918, 628}, {0, 0, 228, 627}, 1000, kMin, {0, 5, 120, 632}, true},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CHAT_WINDOW_PLACE p = chat_window_placement(c.main, c.own, c.screen, f, c.min_w);
    EXPECT_EQ((std::vector<int32_t>{p.rect.left, p.rect.top, p.rect.right, p.rect.bottom}),
              (std::vector<int32_t>{c.to.left, c.to.top, c.to.right, c.to.bottom}));
    EXPECT_EQ(p.resized, c.resized);
  }
  // The size at creation: 220 and the frames, less when the screen has no room, never below the
  // narrowest.
  EXPECT_EQ(chat_window_initial_rect({0, 0, 800, 623}, 1280, f).width(), 228);
  EXPECT_EQ(chat_window_initial_rect({0, 0, 800, 623}, 1000, f).width(), 192);
  EXPECT_EQ(chat_window_initial_rect({480, 0, 1280, 623}, 1280, f).width(), kMin);
  EXPECT_EQ(chat_window_initial_rect({0, 0, 800, 623}, 1280, f).height(), 19 + 600 + 8);
}

// Every language's texts as code page 936 bytes of the same words written in UTF-8.
TEST(ChatWindowLogic, LanguageTexts) {
  const struct {
    const char *title, *notice, *tabs[CHAT_WINDOW_TABS];
  } rows[] = {
      {"CHAT WINDOW",
       "#R Chat target is #N(#Y%s#N)#G%d",
       {"Local", "Party", "PM", "Guild", "Market", "World", "System", "Info", "FD", "GM"}},
      {"聊天界面",
       "#R私聊对象设定为#N(#Y%s#N)#G%d",
       {"当前", "队伍", "私聊", "公会", "经济", "世界", "系统", "讯息", "FD", "GM"}},
      {"聊天界面",
       "#R私聊對象設定為#N(#Y%s#N)#G%d",
       {"當前", "隊伍", "私聊", "公會", "經濟", "世界", "系統", "訊息", "FD", "GM"}},
      {"チャット",
       "#Rチャット相手の設定は#N(#Y%s#N)#G%d",
       {"現在", "チーム", "内緒", "ギルド", "経済", "世界", "INFO", "INFO", "FD", "GM"}},
  };
  for (int language = 0; language < 4; ++language) {
    SCOPED_TRACE(language);
    const auto& r = rows[language];
    EXPECT_EQ(std::string(CHAT_WINDOW_TITLES[language]), plat::cp936::fromUtf8(r.title));
    EXPECT_EQ(std::string(CHAT_TARGET_NOTICES[language]), plat::cp936::fromUtf8(r.notice));
    for (int i = 0; i < CHAT_WINDOW_TABS; ++i)
      EXPECT_EQ(std::string(CHAT_TAB_LABELS[language][i]), plat::cp936::fromUtf8(r.tabs[i])) << i;
  }
}

TEST(ChatWindowLogic, Hover) {
  const struct {
    int32_t x, y, button;
  } cases[] = {{16, 580, -1}, {17, 580, 0},  {39, 580, 0},  {40, 580, 1},  {63, 580, 1}, {64, 580, 2},
               {87, 580, 2},  {88, 580, 3},  {109, 580, 3}, {110, 580, -1}, {50, 575, -1}, {50, 576, 1}};
  for (const auto& c : cases) EXPECT_EQ(chat_window_hovered_button(c.x, c.y), c.button) << c.x << "," << c.y;
}

class ChatWindow : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    fake = emote_fake::install_fake_emote();
    hp().options().screen = plat::Size{1280, 1024};
    dir.mkdir("system/chat");
    dir.write("system/chat/chat_back0.bmp", bmp(64, 32, 24));
    chat_log_reset();
    frame_input.frame_time = 100000;
  }
  void TearDown() override {
    chat_window_destroy();
    ChatTest::TearDown();
  }
  static int32_t send(uint32_t message, int32_t x = 0, int32_t y = 0) {
    plat::Msg m;
    m.window = chat_window_get().window;
    m.message = message;
    m.lParam = (y << 16) | (x & 0xFFFF);
    return chat_window_wndproc(m);
  }
  void update() {
    frame_input.frame_time += 200;
    chat_window_update();
  }
  emote_fake::FakeEmote* fake = nullptr;
};

TEST_F(ChatWindow, SmallScreenRefusesAndFailuresLeaveTheGameRunning) {
  hp().options().screen = plat::Size{800, 600};
  ASSERT_EQ(chat_window_create(0, 0), 0);
  chat_window_hidden = 0;
  chat_window_show(1);
  EXPECT_EQ(chat_window_hidden, 1);
  EXPECT_EQ(hp().canvasPresents(chat_window_get().window), 0);
  chat_window_destroy();

  // No background, or no second window: 0x80004005, logged, and later shows do nothing.
  dir.write("system/chat/chat_back0.bmp", bmp(8, 8, 8));
  EXPECT_EQ(chat_window_create(0, 0), int32_t(0x80004005u));
  hp().setWindowCreateFails(true);
  dir.write("system/chat/chat_back0.bmp", bmp(8, 8, 24));
  EXPECT_EQ(chat_window_create(0, 0), int32_t(0x80004005u));
  hp().setWindowCreateFails(false);
  chat_window_show(1);
  EXPECT_EQ(logLines("chat window:").size(), 2u);
}

TEST_F(ChatWindow, PanesClicksAndButtons) {
  ASSERT_EQ(chat_window_create(0, 0), 0);
  const plat::WindowId id = chat_window_get().window;
  chat_window_hidden = 0;
  chat_window_show(1);
  EXPECT_EQ(hp().canvasPresents(id), 1);
  EXPECT_EQ(chat_window_get().client_rect.width(), 220);

  chat_log_add(5, kBob, "Bob", "hi all", 0x55);
  chat_log_add(6, 0, nullptr, "restart soon", 0);
  chat_log_add(0, 1001, "Hero", "hello", 0);
  update();
  const CHAT_PANE& upper = chat_window_get().panes[CHAT_WINDOW_UPPER];
  const CHAT_PANE& lower = chat_window_get().panes[CHAT_WINDOW_LOWER];
  ASSERT_EQ(upper.count, 1);
  EXPECT_EQ(upper.lines[0].y, 200);
  ASSERT_EQ(lower.count, 2);
  EXPECT_STREQ(lower.lines[0].text, "#C00FFFFHero: #Nhello");
  EXPECT_EQ(lower.lines[0].y, 600 - 25 - 20);
  EXPECT_EQ(lower.lines[1].y, 600 - 25 - 40);
  EXPECT_EQ(hp().canvasPresents(id), 2);

  // Within 100 ms nothing is redrawn.
  frame_input.frame_time += 50;
  chat_window_update();
  EXPECT_EQ(hp().canvasPresents(id), 2);

  // Right clicks: the own line and System change nothing; Bob's line names him.
  chat_input_state.target_id = -1;
  send(plat::WM_RBUTTONDOWN, 100, 560);  // Hero's line
  update();
  send(plat::WM_RBUTTONDOWN, 100, 210);  // the upper pane
  update();
  EXPECT_EQ(chat_input_state.target_id, -1);
  send(plat::WM_RBUTTONDOWN, 100, 540);
  update();
  EXPECT_EQ(chat_input_state.target_id, int32_t(kBob));
  EXPECT_STREQ(chat_input_state.target_name, "Bob");
  EXPECT_STREQ(chat_log.lines[chat_log_prev(chat_log.head)].text, "#R Chat target is #N(#YBob#N)#G1002");

  // A left click on Bob's line (moved up by the notice) hands the link over.
  update();
  int32_t bobY = -1;
  for (int32_t k = 0; k < lower.count; ++k)
    if (lower.lines[k].line.sender == kBob) bobY = lower.lines[k].y;
  ASSERT_GT(bobY, 220);
  send(plat::WM_LBUTTONDOWN, 100, bobY + 5);
  update();
  EXPECT_EQ(chat_link_queue.value, kBob);
  EXPECT_EQ(chat_link_queue.flags, 0x55u);
  // The notice beat asks the chat server for the link's details once, on its next active half
  // second.
  const size_t before = chat->sends.size();
  frame_input.frame_time = (frame_input.frame_time / 1000 + 1) * 1000 - 300;
  for (int i = 0; i < 12; ++i) {
    hud_update_notices();
    if (i == 2) {
      EXPECT_EQ(chat->sends.size(), before) << "the resting half second";
    }
    frame_input.frame_time += 100;
  }
  ASSERT_EQ(chat->sends.size(), before + 1);
  EXPECT_EQ(chat->sends.back().id, 0x60001u);
  EXPECT_EQ(chat->sends.back().arg, int32_t(kBob));
  EXPECT_EQ(chat->sends.back().payload, (std::vector<uint8_t>{0x55, 0, 0, 0}));

  // The buttons: hold, scroll up, then hide.
  const int32_t view = chat_log.view;
  send(plat::WM_LBUTTONDOWN, 50, 580);
  update();
  EXPECT_EQ(chat_panel_hold, 1);
  send(plat::WM_LBUTTONDOWN, 70, 580);
  update();
  EXPECT_EQ(chat_log.view, chat_log_prev(view));
  send(plat::WM_LBUTTONDOWN, 20, 580);
  update();
  EXPECT_EQ(chat_window_hidden, 1);
  EXPECT_EQ(chat_window_values.shown, 0);
  chat_panel_hold = 0;
}

TEST_F(ChatWindow, ReuseBySequenceAndHold) {
  ASSERT_EQ(chat_window_create(0, 0), 0);
  chat_window_hidden = 0;
  chat_window_show(1);
  chat_log_add(5, kBob, "Bob", "first", 0);
  update();
  const size_t measured = fake->layouts.size();
  update();
  EXPECT_EQ(fake->layouts.size(), measured) << "a shown line is not laid out again";
  // 1,024 new lines reuse the same ring entry: its new line is laid out anew.
  for (int i = 0; i < 1024; ++i) chat_log_add(5, kBob, "Bob", ("n" + std::to_string(i)).c_str(), 0);
  update();
  EXPECT_STREQ(chat_window_get().panes[CHAT_WINDOW_LOWER].lines[0].text, "#C00FFFFBob: #Nn1023");

  // Clearing the hold flag empties the panes; they refill from the newest line.
  chat_panel_hold = 1;
  update();
  chat_log_add(5, kBob, "Bob", "while held", 0);
  update();
  EXPECT_STREQ(chat_window_get().panes[CHAT_WINDOW_LOWER].lines[0].text, "#C00FFFFBob: #Nn1023");
  chat_panel_hold = 0;
  chat_log.view = chat_log.head;
  update();
  EXPECT_STREQ(chat_window_get().panes[CHAT_WINDOW_LOWER].lines[0].text, "#C00FFFFBob: #Nwhile held");
}

TEST_F(ChatWindow, BackgroundsAndProcedure) {
  ASSERT_EQ(chat_window_create(0, 0), 0);
  for (int i = 1; i < 5; ++i) dir.write("system/chat/chat_back" + std::to_string(i) + ".bmp", bmp(16, 16, 24, 200));
  for (int i = 1; i <= 5; ++i) {
    send(plat::WM_LBUTTONDBLCLK);
    EXPECT_EQ(chat_window_values.background, i % 5);
  }
  EXPECT_EQ(chat_window_get().back->pixel(100, 10), plat::rgb24(10, 20, 30)) << "background 0 again";
  EXPECT_EQ(chat_window_get().back->pixel(100, 220), plat::rgb24(128, 128, 128)) << "the separator";
  dir.write("system/chat/chat_back1.bmp", bmp(8, 8, 8));
  send(plat::WM_LBUTTONDBLCLK);
  EXPECT_EQ(popups(), std::vector<std::string>{"bmp bitsPixel erro"});
  EXPECT_EQ(chat_window_values.background, 0);
  EXPECT_EQ(chat_window_get().back->pixel(100, 10), plat::rgb24(10, 20, 30)) << "the old pixels stay";

  // Close is ignored; keys go to the main window.
  EXPECT_EQ(send(plat::WM_CLOSE), 0);
  EXPECT_TRUE(plat::get().windows().exists(chat_window_get().window));
}

// The player sizes the window by its border within its limits, and the panes are laid out again
// at once at the new width; the placement keeps it beside the main window and on the screen,
// narrowing it. A window manager's frame lies round both windows: the chat window's outer corner
// goes to the main window's outer top right.
TEST_F(ChatWindow, SizedByThePlayerAndNarrowedByTheScreen) {
  hp().options().screen = plat::Size{1920, 1080};
  hp().options().frame = plat::IWindowSystem::FrameMetrics{4, 4, 19};
  plat::IWindowSystem& ws = hp().windows();
  const plat::WindowId main = ws.mainWindow();
  ws.move(main, {200, 0});  // outer 200..1008
  ASSERT_EQ(chat_window_create(0, 0), 0);
  const plat::WindowId id = chat_window_get().window;
  chat_window_hidden = 0;
  chat_window_show(1);
  chat_log_add(5, kBob, "Bob", "hi all", 0);
  const auto outer = [&] {
    const plat::Rect r = ws.windowRect(id);
    return std::vector<int32_t>{r.left, r.top, r.right, r.bottom};
  };
  const auto pump = [] {
    plat::Msg m;
    while (plat::get().events().peek(m)) plat::get().events().dispatch(m);
  };
  pump();
  update();
  EXPECT_EQ(outer(), (std::vector<int32_t>{1008, 0, 1236, 627}));
  EXPECT_EQ(ws.clientToScreen(id, {0, 0}).x, 1012);

  const struct {
    const char* what;
    int32_t asked;             // the client width the player drags to; 0: the main window moves to main_x
    int32_t main_x, client_w;  // the chat window's client width after it
    std::vector<int32_t> outer;
  } steps[] = {
      {"wider", 250, 200, 250, {1008, 0, 1266, 627}},
      {"never narrower than the tabs and buttons", 50, 200, CHAT_WINDOW_MIN_W, {1008, 0, 1128, 627}},
      {"at most the background's width", 900, 200, 760, {1008, 0, 1776, 627}},
      {"the screen's edge narrows it", 0, 700, 404, {1508, 0, 1920, 627}},
      {"less room than the narrowest: against the edge", 0, 1000, CHAT_WINDOW_MIN_W, {1800, 0, 1920, 627}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.asked) ws.resize(id, {step.asked, 600});
    else ws.move(main, {step.main_x, 0});
    pump();
    const size_t laid = fake->layouts.size();
    update();
    EXPECT_EQ(ws.clientRect(id).width(), step.client_w);
    EXPECT_EQ(ws.clientRect(id).height(), 600);
    EXPECT_EQ(outer(), step.outer);
    ASSERT_GT(fake->layouts.size(), laid) << "laid out again";
    EXPECT_EQ(fake->layouts.back().rect.width(), step.client_w - CHAT_LABEL_W);
  }

  // A window manager refuses the placement while the player still holds the window he dragged
  // away; once he lets go the window goes back beside the main one.
  ws.move(id, {1500, 300});
  hp().holdWindow(id, true);
  pump();
  update();
  EXPECT_EQ(outer()[0], 1500);
  hp().holdWindow(id, false);
  update();
  EXPECT_EQ(outer(), (std::vector<int32_t>{1800, 0, 1920, 627}));

  // Closed and shown again it keeps its width and its place.
  chat_window_show(0);
  chat_window_show(1);
  pump();
  update();
  EXPECT_EQ(outer(), (std::vector<int32_t>{1800, 0, 1920, 627}));
}

// The chat window on the headless platform's own pump: its cursor through the default procedure,
// showing without focus, presents, a real double click and keys handing the focus back.
TEST_F(ChatWindow, Platform) {
  const plat::WindowId main = hp().windows().mainWindow();
  ASSERT_NE(main, plat::kNoWindow);
  const std::vector<uint8_t> ani = curwrite::writeAni({curwrite::arrowPicture(24, 0xF0E6C8)});
  dir.write("system/chat/chat_curor.ani", std::string(ani.begin(), ani.end()));
  for (int i = 1; i < 5; ++i) dir.write("system/chat/chat_back" + std::to_string(i) + ".bmp", bmp(16, 16, 24, 200));
  ASSERT_EQ(chat_window_create(0, 0), 0);
  const plat::WindowId id = chat_window_get().window;
  ASSERT_NE(chat_window_get().cursor, 0u);
  EXPECT_NE(hp().cursorImage(chat_window_get().cursor), nullptr);

  // Created hidden: nothing presented until shown, and showing leaves the focus where it was.
  EXPECT_EQ(hp().canvasPresents(id), 0);
  chat_window_hidden = 0;
  chat_window_show(1);
  EXPECT_FALSE(hp().windows().hasFocus(id));
  EXPECT_GT(hp().canvasPresents(id), 0);
  const uint64_t first = hp().canvasHash(id);

  // The pump: a move over the chat window shows its cursor; two quick clicks are one double click
  // (the next background); a key goes on to the main window.
  const auto pump = [] {
    plat::Msg m;
    for (int drain = 0; drain < 4; ++drain)
      while (plat::get().events().peek(m)) plat::get().events().dispatch(m);
  };
  pump();
  hp().cursorRecord().current = 0;
  hp().scheduleScript(plat::EventScript::parse(
      "IN 2\n0 MOVE 50 50\n0 BUTTON down left 50 50\n0 BUTTON up left 50 50\n0 BUTTON down left 50 50\n"
      "0 BUTTON up left 50 50\n"));
  pump();
  EXPECT_EQ(hp().cursorRecord().current, chat_window_get().cursor);
  EXPECT_EQ(chat_window_values.background, 1);
  update();
  EXPECT_NE(hp().canvasHash(id), first) << "the new background was presented";

  // A button under the pointer is lit until the pointer leaves the window.
  hp().scheduleScript(plat::EventScript::parse("IN 2\n0 MOVE 50 580\n"));
  pump();
  update();
  EXPECT_EQ(fake->strips.back(), CHAT_BUTTON_X[1]);
  hp().scheduleScript(plat::EventScript::parse("IN 2\n0 LEAVE\n"));
  pump();
  update();
  EXPECT_EQ(fake->strips.back(), 0);

  hp().setFocus(id, true);
  send(plat::WM_KEYDOWN);
  EXPECT_TRUE(hp().windows().hasFocus(main)) << "keys hand the focus back to the main window";

  // A missing cursor file keeps the arrow: the window is made all the same, here in the third
  // language, whose title it shows and whose labels its tabs draw.
  const auto tab_bytes = [] {
    const plat::Canvas24& t = *chat_window_get().tabs;
    return std::vector<uint8_t>(t.row(0), t.row(0) + t.stride() * size_t(t.height()));
  };
  const std::vector<uint8_t> tabs0 = tab_bytes();
  chat_window_destroy();
  std::remove(dir.hostPath("system/chat/chat_curor.ani").c_str());
  ASSERT_EQ(chat_window_create(0, 3), 0);
  EXPECT_EQ(chat_window_get().cursor, 0u);
  EXPECT_EQ(hp().windowTitle(chat_window_get().window), plat::cp936::fromUtf8("チャット"));
  EXPECT_TRUE(tab_bytes() != tabs0) << "the tabs keep the first language's labels";
}

}  // namespace
}  // namespace chat_test
