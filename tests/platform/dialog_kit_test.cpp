// The dialog kit on the headless backend: image buttons, keys, timers, posts from other threads,
// end codes, the drag test, painting and the busy wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <functional>
#include <stdexcept>
#include <memory>
#include <thread>
#include <vector>

#include "plat/dialog_kit.h"
#include "plat/headless.h"
#include "plat/winmsg.h"
#include "tests/support/headless_fixture.h"

namespace {

using plat::ButtonFace;
using plat::DialogHost;
using plat::Point;
using plat::ScriptInput;

constexpr uint32_t kBackground = 0x102030;

constexpr uint32_t kCorner = 0xABCDEF;

// A face of one colour with its top-left pixel marked.
plat::DialogImage solid(int32_t w, int32_t h, uint32_t rgb, bool bottomUp = false) {
  auto c = std::make_shared<plat::Canvas24>(w, h, bottomUp);
  c->fill(plat::Rect{0, 0, w, h}, rgb);
  c->setPixel(0, 0, kCorner);
  return c;
}

// Five faces of 40 x 20 in colours told apart by their low byte: normal 1, disabled 2, focus 3,
// pressed 4, hover 5; every other one stored bottom-up.
plat::ButtonFaces faces(uint32_t base) {
  plat::ButtonFaces f;
  for (size_t i = 0; i < plat::kButtonFaces; ++i) f.face[i] = solid(40, 20, base + static_cast<uint32_t>(i) + 1, i % 2);
  return f;
}

// Records what reaches it; each hook may act.
class ProbeDialog : public plat::IDialog {
 public:
  std::function<void(DialogHost&)> init;
  std::function<bool(const plat::Msg&)> pre;
  std::function<void(uint32_t)> onCmd;
  std::function<int32_t(uint32_t, uint32_t, int32_t)> onMsg;

  DialogHost* host = nullptr;
  std::vector<plat::Msg> preSeen;
  std::vector<uint32_t> commands;
  std::vector<plat::Msg> messages;
  std::vector<std::thread::id> messageThreads;
  std::atomic<int> paints{0};
  bool paintedMinimised = false;

  void onInit(DialogHost& h) override {
    host = &h;
    if (init) init(h);
  }
  bool onPreTranslate(const plat::Msg& m) override {
    preSeen.push_back(m);
    return pre && pre(m);
  }
  void onPaint(plat::Canvas24& s) override {
    ++paints;
    paintedMinimised = host->minimised();
    s.fill(plat::Rect{0, 0, s.width(), s.height()}, kBackground);
  }
  void onCommand(uint32_t id) override {
    commands.push_back(id);
    if (onCmd) onCmd(id);
  }
  int32_t onMessage(uint32_t m, uint32_t w, int32_t l) override {
    messages.push_back(plat::Msg{plat::kNoWindow, m, w, l, 0});
    messageThreads.push_back(std::this_thread::get_id());
    return onMsg ? onMsg(m, w, l) : 0;
  }
  size_t count(uint32_t message) const {
    size_t n = 0;
    for (const plat::Msg& m : messages) n += m.message == message;
    return n;
  }
};

class DialogKit : public veldra_test::HeadlessTest {
 protected:
  void TearDown() override {
    host.reset();
    HeadlessTest::TearDown();
  }
  // Opens the probe with two buttons: 10 at (100, 100) and 11 at (200, 100), shown.
  void openWithButtons() {
    dlg.init = [](DialogHost& h) {
      h.addButton(10, Point{100, 100}, faces(0x000100));
      h.addButton(11, Point{200, 100}, faces(0x000200));
      h.showButton(10, true);
      h.showButton(11, true);
    };
    ASSERT_TRUE(host->open(dlg));
    host->pump();
  }
  void in(ScriptInput::Kind kind, Point p = {}, uint8_t button = 1) {
    ScriptInput i;
    i.kind = kind;
    i.point = p;
    i.button = button;
    hp().input(i);
    host->pump();
  }
  void key(uint16_t usage) {
    ScriptInput i;
    i.kind = ScriptInput::Kind::KeyDown;
    i.usage = usage;
    hp().input(i);
    i.kind = ScriptInput::Kind::KeyUp;
    hp().input(i);
    host->pump();
  }
  uint32_t pixel(int32_t x, int32_t y) { return hp().dialogRecord().lastSurface.pixel(x, y); }

  std::unique_ptr<DialogHost> host = std::make_unique<DialogHost>();
  ProbeDialog dlg;
};

constexpr uint16_t kUsageReturn = 40, kUsageEscape = 41, kUsageA = 4;

// ---- buttons ---------------------------------------------------------------------------------

TEST_F(DialogKit, ButtonFaceFollowsStateInPriorityOrder) {
  openWithButtons();
  struct Case {
    bool enabled, pressed, hover, focus;
    ButtonFace face;
  } cases[] = {
      {true, false, false, false, ButtonFace::Normal},  {true, false, false, true, ButtonFace::Focus},
      {true, false, true, true, ButtonFace::Hover},     {true, true, true, true, ButtonFace::Pressed},
      {false, false, false, true, ButtonFace::Disabled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.face));
    host->enableButton(10, true);
    host->focusButton(c.focus ? 10 : 0);
    in(ScriptInput::Kind::Move, c.hover ? Point{110, 105} : Point{5, 5});
    if (c.pressed) in(ScriptInput::Kind::ButtonDown, Point{110, 105});
    host->enableButton(10, c.enabled);
    host->pump();
    EXPECT_EQ(host->button(10).shown, c.face);
    // The face is what the window shows, bottom-up images upright as top-down ones.
    EXPECT_EQ(pixel(100, 100), kCorner);
    EXPECT_EQ(pixel(139, 119), 0x000100u + static_cast<uint32_t>(c.face) + 1);
    if (c.pressed) in(ScriptInput::Kind::ButtonUp, Point{5, 5});
  }
  EXPECT_TRUE(dlg.commands.empty());
}

TEST_F(DialogKit, HoverFollowsMotionAndLeaveRedrawingEachTime) {
  openWithButtons();
  const uint64_t before = hp().dialogRecord().presents;
  in(ScriptInput::Kind::Move, Point{105, 105});
  EXPECT_TRUE(host->button(10).hover);
  EXPECT_EQ(pixel(120, 110), 0x000105u);
  EXPECT_EQ(hp().dialogRecord().presents, before + 1);
  in(ScriptInput::Kind::Move, Point{210, 110});  // onto the other button
  EXPECT_FALSE(host->button(10).hover);
  EXPECT_TRUE(host->button(11).hover);
  EXPECT_EQ(pixel(120, 110), 0x000101u);
  EXPECT_EQ(pixel(220, 110), 0x000205u);
  in(ScriptInput::Kind::Leave);
  EXPECT_FALSE(host->button(11).hover);
  EXPECT_EQ(pixel(220, 110), 0x000201u);
  EXPECT_EQ(hp().dialogRecord().presents, before + 3);
  // Motion over a button is the button's; elsewhere the dialog's.
  EXPECT_EQ(dlg.count(plat::WM_MOUSEMOVE), 0u);
  in(ScriptInput::Kind::Move, Point{5, 5});
  EXPECT_EQ(dlg.count(plat::WM_MOUSEMOVE), 1u);
}

TEST_F(DialogKit, ReleaseInsideCommandsOutsideDoesNothing) {
  openWithButtons();
  struct Case {
    Point down, up;
    std::vector<uint32_t> commands;
  } cases[] = {
      {{110, 105}, {139, 119}, {10}},  // inside, to the last pixel
      {{110, 105}, {140, 105}, {}},    // released just outside
      {{110, 105}, {210, 105}, {}},    // released on the other button
      {{50, 50}, {110, 105}, {}},      // pressed outside, released inside
  };
  for (const Case& c : cases) {
    dlg.commands.clear();
    in(ScriptInput::Kind::ButtonDown, c.down);
    in(ScriptInput::Kind::ButtonUp, c.up);
    EXPECT_EQ(dlg.commands, c.commands) << c.down.x << "," << c.down.y << " -> " << c.up.x << "," << c.up.y;
    EXPECT_FALSE(host->button(10).pressed);
  }
  // Leaving while held shows the button up; coming back shows it pressed again.
  in(ScriptInput::Kind::ButtonDown, Point{110, 105});
  EXPECT_TRUE(host->button(10).pressed);
  in(ScriptInput::Kind::Move, Point{300, 300});
  EXPECT_FALSE(host->button(10).pressed);
  in(ScriptInput::Kind::Move, Point{111, 106});
  EXPECT_TRUE(host->button(10).pressed);
  EXPECT_TRUE(host->button(10).focus);
  // The dialog never saw a press or release that a button took.
  EXPECT_EQ(dlg.count(plat::WM_LBUTTONDOWN), 1u);  // the one at (50, 50)
  EXPECT_EQ(dlg.count(plat::WM_LBUTTONUP), 0u);
}

TEST_F(DialogKit, DisabledAndHiddenButtons) {
  openWithButtons();
  host->enableButton(10, false);
  host->pump();
  in(ScriptInput::Kind::Move, Point{110, 105});
  EXPECT_FALSE(host->button(10).hover);
  in(ScriptInput::Kind::ButtonDown, Point{110, 105});
  in(ScriptInput::Kind::ButtonUp, Point{110, 105});
  EXPECT_TRUE(dlg.commands.empty());
  EXPECT_EQ(dlg.count(plat::WM_LBUTTONDOWN), 0u);  // a disabled button still covers its area

  // Disabled while held: the release gives nothing.
  in(ScriptInput::Kind::ButtonDown, Point{210, 105});
  host->enableButton(11, false);
  in(ScriptInput::Kind::ButtonUp, Point{210, 105});
  EXPECT_TRUE(dlg.commands.empty());

  // Hiding repaints what lay under it, and the area becomes the dialog's.
  const int paints = dlg.paints;
  host->showButton(10, false);
  host->pump();
  EXPECT_EQ(dlg.paints.load(), paints + 1);
  EXPECT_EQ(pixel(110, 105), kBackground);
  in(ScriptInput::Kind::ButtonDown, Point{110, 105});
  EXPECT_EQ(dlg.count(plat::WM_LBUTTONDOWN), 1u);
}

TEST_F(DialogKit, ButtonWithoutImageTakesTheLayoutSizeAndDrawsNothing) {
  dlg.init = [](DialogHost& h) {
    h.addButton(1031, Point{183, 119}, {}, plat::Size{85, 24});
    h.showButton(1031, true);
  };
  ASSERT_TRUE(host->open(dlg));
  host->pump();
  const plat::ButtonState s = host->button(1031);
  EXPECT_EQ(s.rect.right - s.rect.left, 85);
  EXPECT_EQ(s.rect.bottom - s.rect.top, 24);
  EXPECT_EQ(pixel(183, 119), kBackground);
  in(ScriptInput::Kind::ButtonDown, Point{267, 142});
  in(ScriptInput::Kind::ButtonUp, Point{267, 142});
  EXPECT_EQ(dlg.commands, std::vector<uint32_t>{1031});
  // New faces resize it; the host keeps them alive while the dialog drops its own.
  host->setButtonFaces(1031, faces(0x000300));
  host->pump();
  EXPECT_EQ(host->button(1031).rect.right, 183 + 40);
  EXPECT_EQ(pixel(184, 120), 0x000303u);  // the focus face: the click gave it the focus
}

// ---- keys, close, pre-translation --------------------------------------------------------------

TEST_F(DialogKit, EnterIsOkEscapeAndCloseAreCancel) {
  openWithButtons();
  key(kUsageReturn);
  key(kUsageEscape);
  hp().inject(plat::Msg{host->window(), plat::WM_CLOSE, 0, 0, 0});
  host->post(plat::WM_COMMAND, 1006, 0);  // a posted command too
  host->pump();
  EXPECT_EQ(dlg.commands, (std::vector<uint32_t>{plat::IDOK, plat::IDCANCEL, plat::IDCANCEL, 1006}));
  // Other keys are the dialog's.
  key(kUsageA);
  EXPECT_EQ(dlg.count(plat::WM_KEYDOWN), 1u);
  // A disabled OK button takes Enter away.
  host->addButton(plat::IDOK, Point{664, 495}, faces(0x000400));
  host->enableButton(plat::IDOK, false);
  key(kUsageReturn);
  EXPECT_EQ(dlg.commands.size(), 4u);
}

TEST_F(DialogKit, PreTranslateSeesEveryRecordFirstAndMaySwallowIt) {
  dlg.pre = [](const plat::Msg& m) { return m.message == plat::WM_KEYDOWN && m.wParam == plat::VK_ESCAPE; };
  openWithButtons();
  host->setTimer(5, 10);
  hp().fakeClock().advance(10);
  host->post(plat::WM_UPDATE_STATUS, 0x9006, 0);
  host->pump();
  key(kUsageEscape);
  in(ScriptInput::Kind::ButtonDown, Point{110, 105});
  std::vector<uint32_t> seen;
  for (const plat::Msg& m : dlg.preSeen) seen.push_back(m.message);
  for (uint32_t m : {plat::WM_PAINT, plat::WM_TIMER, plat::WM_UPDATE_STATUS, plat::WM_KEYDOWN, plat::WM_LBUTTONDOWN})
    EXPECT_NE(std::find(seen.begin(), seen.end(), m), seen.end()) << m;
  EXPECT_TRUE(dlg.commands.empty());  // Escape was swallowed
  EXPECT_EQ(dlg.count(plat::WM_UPDATE_STATUS), 1u);
}

// ---- timers ------------------------------------------------------------------------------------

TEST_F(DialogKit, TimersFireInDeadlineOrderOnTheFakeClock) {
  ASSERT_TRUE(host->open(dlg));
  host->pump();
  host->setTimer(81000, 300);
  host->setTimer(91000, 200);
  host->setTimer(91001, 300);  // same deadline as 81000, set later
  std::vector<uint32_t> order;
  dlg.onMsg = [&](uint32_t m, uint32_t w, int32_t) {
    if (m == plat::WM_TIMER) order.push_back(w);
    return 0;
  };
  for (int i = 0; i < 6; ++i) {
    hp().fakeClock().advance(100);
    host->pump();
  }
  // At 600 all three are due together: the order they were set in.
  EXPECT_EQ(order, (std::vector<uint32_t>{91000, 81000, 91001, 91000, 81000, 91000, 91001}));
  // Killed timers stop; a late one fires once, not once per period missed.
  order.clear();
  host->killTimer(91000);
  host->killTimer(91001);
  EXPECT_FALSE(host->timerSet(91000));
  hp().fakeClock().advance(3000);
  host->pump();
  EXPECT_EQ(order, std::vector<uint32_t>{81000});
  // Setting again restarts the count.
  order.clear();
  host->setTimer(81000, 300);
  hp().fakeClock().advance(299);
  host->pump();
  EXPECT_TRUE(order.empty());
  hp().fakeClock().advance(1);
  host->pump();
  EXPECT_EQ(order, std::vector<uint32_t>{81000});
}

TEST_F(DialogKit, RunModalEndsWithTheCodeItsTimerGives) {
  int ticks = 0;
  plat::WindowId window = plat::kNoWindow;
  dlg.init = [&](DialogHost& h) {
    h.setTimer(7, 300);
    window = h.window();
  };
  dlg.onMsg = [&](uint32_t m, uint32_t, int32_t) {
    if (m == plat::WM_TIMER && ++ticks == 3) {
      dlg.host->end(10);
      dlg.host->end(1);  // the first code wins
    }
    return 0;
  };
  const uint32_t start = hp().clock().ms();
  EXPECT_EQ(host->runModal(dlg), 10);
  EXPECT_EQ(ticks, 3);
  EXPECT_GE(hp().clock().ms() - start, 900u);
  EXPECT_NE(window, plat::kNoWindow);
  EXPECT_FALSE(plat::get().windows().exists(window));
  EXPECT_GE(dlg.paints.load(), 1);
}

TEST_F(DialogKit, EndInInitReturnsWithoutShowing) {
  dlg.init = [](DialogHost& h) { h.end(2); };
  EXPECT_EQ(host->runModal(dlg), 2);
  EXPECT_EQ(dlg.paints.load(), 0);
  EXPECT_EQ(hp().dialogRecord().presents, 0u);
  hp().setWindowCreateFails(true);
  ProbeDialog other;
  EXPECT_EQ(DialogHost().runModal(other), -1);
}

// ---- posts -------------------------------------------------------------------------------------

TEST_F(DialogKit, PostsFromWorkersArriveInOrderOnTheUiThread) {
  constexpr int kEach = 200;
  std::vector<std::thread> workers;
  dlg.init = [&](DialogHost& h) {
    for (int t = 0; t < 2; ++t)
      workers.emplace_back([poster = h.poster(), t] {
        for (int i = 0; i < kEach; ++i) poster.post(plat::WM_USER + 1 + t, static_cast<uint32_t>(i), -i);
        poster.post(plat::WM_USER + 10, 0, 0);
      });
  };
  int finished = 0;
  dlg.onMsg = [&](uint32_t m, uint32_t, int32_t) {
    if (m == plat::WM_USER + 10 && ++finished == 2) dlg.host->end(0);
    return 0;
  };
  EXPECT_EQ(host->runModal(dlg), 0);
  for (std::thread& w : workers) w.join();
  const std::thread::id ui = std::this_thread::get_id();
  std::vector<int> next(2, 0);
  for (size_t i = 0; i < dlg.messages.size(); ++i) {
    const plat::Msg& m = dlg.messages[i];
    EXPECT_EQ(dlg.messageThreads[i], ui);
    if (m.message != plat::WM_USER + 1 && m.message != plat::WM_USER + 2) continue;
    int& want = next[m.message - plat::WM_USER - 1];
    EXPECT_EQ(m.wParam, static_cast<uint32_t>(want));
    EXPECT_EQ(m.lParam, -want);
    ++want;
  }
  EXPECT_EQ(next, (std::vector<int>{kEach, kEach}));
  // A poster kept past the dialog's end posts nothing and is harmless.
  const plat::DialogPoster late = host->poster();
  EXPECT_FALSE(late.alive());
  late.post(plat::WM_USER + 1, 0, 0);
  plat::Msg m;
  while (plat::get().events().peek(m)) EXPECT_NE(m.message, plat::WM_USER + 1u);
}

// ---- drag, paint, boxes, busy work -------------------------------------------------------------

TEST_F(DialogKit, DragTestDecidesOutsideVisibleButtons) {
  std::vector<Point> asked;
  dlg.init = [&](DialogHost& h) {
    h.addButton(10, Point{100, 100}, faces(0x000100));
    h.showButton(10, true);
    h.addButton(12, Point{300, 300}, faces(0x000100));  // hidden
    h.setDragTest([&](Point p) {
      asked.push_back(p);
      return p.x >= 50;  // left of 50 is the dialog's
    });
  };
  ASSERT_TRUE(host->open(dlg));
  host->pump();
  in(ScriptInput::Kind::ButtonDown, Point{110, 105});  // a button: never asked
  in(ScriptInput::Kind::ButtonUp, Point{110, 105});
  in(ScriptInput::Kind::ButtonDown, Point{310, 305});  // under the hidden button: drags
  in(ScriptInput::Kind::ButtonUp, Point{310, 305});
  in(ScriptInput::Kind::ButtonDown, Point{10, 10});    // the dialog's
  ASSERT_EQ(hp().dialogRecord().drags.size(), 1u);
  EXPECT_EQ(hp().dialogRecord().drags[0].x, 310);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(dlg.count(plat::WM_LBUTTONDOWN), 1u);
  // The right button never drags.
  in(ScriptInput::Kind::ButtonDown, Point{400, 400}, 3);
  EXPECT_EQ(hp().dialogRecord().drags.size(), 1u);
  EXPECT_EQ(dlg.count(plat::WM_RBUTTONDOWN), 1u);
}

TEST_F(DialogKit, PaintsWhenIdleHashesPresentsAndTellsMinimised) {
  dlg.init = [](DialogHost& h) {
    h.setIcon(solid(32, 32, 0xFF0000));
    h.move(Point{0, 0});
  };
  dlg.onMsg = [](uint32_t m, uint32_t, int32_t) { return m == plat::WM_QUERYDRAGICON ? 0x1234 : 0; };
  ASSERT_TRUE(host->open(dlg));
  host->pump();
  const plat::DialogRecord& r = hp().dialogRecord();
  EXPECT_TRUE(r.iconSet);
  EXPECT_EQ(plat::get().windows().windowRect(host->window()).left, 0);
  EXPECT_EQ(dlg.paints.load(), 1);
  EXPECT_EQ(r.lastSurface.pixel(799, 599), kBackground);
  const uint64_t hash = r.lastHash;
  // Several invalidations before the loop runs make one paint.
  host->invalidate();
  host->invalidate();
  host->pump();
  EXPECT_EQ(dlg.paints.load(), 2);
  EXPECT_EQ(r.lastHash, hash);
  // Drawing outside a paint shows at present().
  host->surface().setPixel(1, 1, 0xFFFFFF);
  host->present();
  EXPECT_NE(r.lastHash, hash);
  EXPECT_EQ(r.lastSurface.pixel(1, 1), 0xFFFFFFu);

  host->addButton(10, Point{100, 100}, faces(0x000100));
  host->showButton(10, true);
  host->show(plat::ShowMode::Minimise);
  host->pump();
  EXPECT_TRUE(dlg.paintedMinimised);
  EXPECT_EQ(r.lastSurface.pixel(110, 110), kBackground);  // no button over the iconic look
  host->show(plat::ShowMode::Restore);
  host->pump();
  EXPECT_FALSE(dlg.paintedMinimised);
  EXPECT_EQ(r.lastSurface.pixel(110, 110), 0x000101u);
  // Hidden, nothing paints until shown again.
  host->show(plat::ShowMode::Hide);
  const int paints = dlg.paints;
  host->invalidate();
  host->pump();
  EXPECT_EQ(dlg.paints.load(), paints);
  host->show(plat::ShowMode::Normal);
  host->pump();
  EXPECT_EQ(dlg.paints.load(), paints + 1);

  EXPECT_EQ(host->send(plat::WM_QUERYDRAGICON, 0, 0), 0x1234);
  if (!plat::environment().testDump.empty()) r.dumpPpm(plat::environment().testDump + "/dialog_kit.ppm");
}

TEST_F(DialogKit, MessageBoxIsOwnedAndAnsweredFromTheQueue) {
  ASSERT_TRUE(host->open(dlg));
  hp().boxAnswers().push_back(plat::IDCANCEL);
  EXPECT_EQ(host->messageBox("Do you want to quit the program?", "Veldra", plat::MB_OKCANCEL | plat::MB_ICONQUESTION),
            plat::IDCANCEL);
  EXPECT_EQ(host->messageBox("no owner", "Veldra", plat::MB_ICONERROR, false), plat::IDOK);
  ASSERT_EQ(hp().boxes().size(), 2u);
  EXPECT_EQ(hp().boxes()[0].owner, host->window());
  EXPECT_EQ(hp().boxes()[0].style, plat::MB_OKCANCEL | plat::MB_ICONQUESTION);
  EXPECT_EQ(hp().boxes()[1].owner, plat::kNoWindow);
}

TEST_F(DialogKit, BusyWorkPaintsDropsInputAndHoldsTheRest) {
  openWithButtons();
  const int paints = dlg.paints;
  const size_t seen = dlg.preSeen.size();
  // A key waits in the queue, a paint is due, and the work posts: the UI thread paints while the
  // work runs, drops the key and keeps the posts for afterwards.
  ScriptInput esc;
  esc.kind = ScriptInput::Kind::KeyDown;
  esc.usage = kUsageEscape;
  hp().input(esc);
  host->invalidate();
  const plat::DialogPoster poster = host->poster();
  std::atomic<bool> painted{false};
  host->runBusy([&] {
    poster.post(plat::WM_UPDATE_STATUS, 0x9006, 0);
    poster.post(plat::WM_UPDATE_STATUS, 0x9007, 0);
    for (int i = 0; i < 5000 && dlg.paints == paints; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    painted = dlg.paints > paints;
  });
  EXPECT_TRUE(painted);
  EXPECT_EQ(dlg.preSeen.size(), seen);  // nothing reached the dialog but the paint
  host->pump();
  EXPECT_TRUE(dlg.commands.empty());  // the Escape was dropped
  ASSERT_EQ(dlg.count(plat::WM_UPDATE_STATUS), 2u);
  EXPECT_EQ(dlg.messages[dlg.messages.size() - 2].wParam, 0x9006u);
  EXPECT_EQ(dlg.messages.back().wParam, 0x9007u);
  // The work's exception comes out on the UI thread.
  EXPECT_THROW(host->runBusy([] { throw std::runtime_error("fetch failed"); }), std::runtime_error);
}

// An end from outside, asked before the window exists, reaches onMessage at the first pump after
// it does, past onPreTranslate (which would take it for a press).
TEST_F(DialogKit, EndFromOutsideWaitsForTheWindowAndPassesPreTranslate) {
  hp().events().requestEnd(143);
  dlg.onMsg = [this](uint32_t m, uint32_t, int32_t l) {
    if (m == plat::WM_ENDSESSION) host->end(l);
    return 0;
  };
  ASSERT_TRUE(host->open(dlg));
  EXPECT_FALSE(host->pump());
  EXPECT_EQ(host->endCode(), 143);
  EXPECT_EQ(dlg.count(plat::WM_ENDSESSION), 1u);
  for (const plat::Msg& m : dlg.preSeen) EXPECT_NE(m.message, plat::WM_ENDSESSION);
}

// During busy work the end comes at once, so that the dialog can stop the work, which otherwise
// runs to its end before anything else is handled.
TEST_F(DialogKit, EndFromOutsideReachesABusyDialogAtOnce) {
  std::atomic<bool> stop{false};
  dlg.onMsg = [&stop](uint32_t m, uint32_t, int32_t) {
    if (m == plat::WM_ENDSESSION) stop = true;
    return 0;
  };
  ASSERT_TRUE(host->open(dlg));
  host->pump();
  host->runBusy([&] {
    hp().events().requestEnd(130);
    for (int i = 0; i < 30000 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  EXPECT_TRUE(stop);
  EXPECT_EQ(dlg.count(plat::WM_ENDSESSION), 1u);
}

}  // namespace

namespace {

// VELDRA_TEST_DUMP: the first present after a debugger-output line is written under its name.
class DialogKitDump : public DialogKit {
 protected:
  void configure(plat::HeadlessOptions& o) override { o.dumpDir = dir.path(); }
};

TEST_F(DialogKitDump, FirstPresentAfterADebugLineIsWrittenAsPpm) {
  ASSERT_TRUE(host->open(dlg));
  host->pump();
  plat::get().debugOut("update: page 1");
  host->surface().setPixel(0, 0, 0x0A0B0C);
  host->present();
  host->present();  // only the first after the line
  std::ifstream in(dir.hostPath("1-update-page-1.ppm"), std::ios::binary);
  ASSERT_TRUE(in.good());
  std::string header, size, depth;
  std::getline(in, header);
  std::getline(in, size);
  std::getline(in, depth);
  EXPECT_EQ(header, "P6");
  EXPECT_EQ(size, "800 600");
  EXPECT_EQ(depth, "255");
  char rgb[3] = {};
  in.read(rgb, 3);
  EXPECT_EQ(std::string(rgb, 3), std::string("\x0A\x0B\x0C", 3));  // R, G, B
  EXPECT_FALSE(std::ifstream(dir.hostPath("2-update-page-1.ppm")).good());
}

}  // namespace
