// The headless backend as a test harness: event scripts, fake time and ticks, the frame budget
// and frame limit, the memory display, recorded boxes and posts from other threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "plat/headless.h"
#include "plat/test.h"
#include "plat/winmsg.h"
#include "tests/support/frame_hash.h"
#include "tests/support/headless_fixture.h"

namespace {

// Every message recordProc receives, in arrival order, from all windows built with it; SetUp
// clears it so each test starts empty.
std::vector<plat::Msg> g_seen;

// Records each message; WM_CLOSE goes on to the default procedure, which destroys the window, so a
// WM_DESTROY lands here too during the same dispatch; all other messages return 0.
int32_t recordProc(const plat::Msg& m) {
  g_seen.push_back(m);
  if (m.message == plat::WM_CLOSE) return plat::get().windows().defWindowProc(m);
  return 0;
}

class HeadlessPlatform : public veldra_test::HeadlessTest {
 protected:
  // The base SetUp runs first so the headless platform is in place; g_seen is cleared after it so
  // nothing recorded by an earlier test leaks in.
  void SetUp() override {
    HeadlessTest::SetUp();
    g_seen.clear();
  }
  // Creating a window queues its start records (WM_SIZE, WM_ACTIVATEAPP, WM_PAINT), which is why
  // most tests drain once right after this call.
  plat::WindowId makeWindow(bool acceptFiles = false) {
    plat::WindowDesc d;
    d.titleCp936 = "test";
    d.proc = recordProc;
    d.acceptFiles = acceptFiles;
    return plat::get().windows().create(d);
  }
  // Takes every pending record (up to the first drain).
  std::vector<plat::Msg> drain() {
    // peek returns false once nothing is ready, and that ends one drain; records the backend holds
    // back for a later drain stay queued, so one call may return fewer than all due records.
    std::vector<plat::Msg> out;
    plat::Msg m;
    while (plat::get().events().peek(m)) out.push_back(m);
    return out;
  }
  // Keeps only the message ids, so whole sequences can be compared in one assertion.
  static std::vector<uint32_t> ids(const std::vector<plat::Msg>& ms) {
    std::vector<uint32_t> out;
    for (const auto& m : ms) out.push_back(m.message);
    return out;
  }
};

// ---- event scripts ---------------------------------------------------------------------------

TEST(EventScriptParse, NamesNumbersHexCommentsAndFrames) {
  // Covers '#' comments, blank lines, tabs, CRLF endings, a hex time (0x10 gives 16 ms), a raw
  // message number, lParam -1, 0xFFFFFFFF read as the 32-bit lParam -1, and "@12", which schedules
  // by frame rather than by time.
  auto s = plat::EventScript::parse(
      "# opening comment\n"
      "500 WM_CLOSE\n"
      "\n"
      "  20\tWM_KEYDOWN 0x0D 0x1C0001   # trailing comment\r\n"
      "0x10 1289 7 -1\n"
      "30 0x0010 0 0xFFFFFFFF\n"
      "@12 WM_ACTIVATEAPP 1");
  // Seven lines give five events, because the comment line and the blank line produce none.
  ASSERT_EQ(s.events.size(), 5u);
  EXPECT_EQ(s.events[0].atMs, 500u);
  EXPECT_EQ(s.events[0].message, plat::WM_CLOSE);
  // A parameter left out defaults to 0.
  EXPECT_EQ(s.events[0].wParam, 0u);
  EXPECT_EQ(s.events[1].atMs, 20u);
  EXPECT_EQ(s.events[1].message, plat::WM_KEYDOWN);
  EXPECT_EQ(s.events[1].wParam, 13u);
  EXPECT_EQ(s.events[1].lParam, 0x1C0001);
  EXPECT_EQ(s.events[2].atMs, 16u);
  EXPECT_EQ(s.events[2].message, 1289u);
  EXPECT_EQ(s.events[2].wParam, 7u);
  EXPECT_EQ(s.events[2].lParam, -1);
  EXPECT_EQ(s.events[3].message, plat::WM_CLOSE);
  EXPECT_EQ(s.events[3].lParam, -1);
  EXPECT_FALSE(s.events[3].atFrame);
  ASSERT_TRUE(s.events[4].atFrame);
  EXPECT_EQ(*s.events[4].atFrame, 12u);
  EXPECT_EQ(s.events[4].wParam, 1u);
}

TEST(EventScriptParse, BadLinesNameTheirLine) {
  struct Case {
    const char* text;
    // The fragment that must appear in the exception text.
    const char* expect;
  } cases[] = {
      {"10 WM_CLOSE\n20 WM_NO_SUCH_THING\n", "line 2"},
      {"abc WM_CLOSE", "line 1"},
      {"10", "line 1"},
      {"10 WM_CLOSE 1 2 3", "line 1"},
      {"10 WM_CLOSE 0x", "line 1"},
      {"10 WM_CLOSE 0x123456789", "line 1"},
      {"10 WM_CLOSE 4294967296", "line 1"},
      {"10 WM_CLOSE -1", "line 1"},  // wParam is unsigned
      {"10 WM_CLOSE 0 -2147483649", "line 1"},
      {"-5 WM_CLOSE", "line 1"},
      {"@x WM_CLOSE", "line 1"},
      {"\n\n# c\n7 WM_CLOSE 1z", "line 4"},
  };
  // Any exception other than invalid_argument is not caught here and fails the test.
  for (const auto& c : cases) {
    try {
      plat::EventScript::parse(c.text);
      // Reached only when parse accepted a text that it should refuse.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << c.text << " -> " << e.what();
    }
  }
}

// The two records are scheduled out of time order (100 before 40) and must arrive sorted by their
// due time, each carrying its fake timestamp.
TEST_F(HeadlessPlatform, ScriptedRecordsArriveWhenFakeTimeReachesThem) {
  plat::WindowId w = makeWindow();
  drain();  // the window's own start records
  // The script runs against the fake clock; hp().schedule adds each parsed event to the backend's
  // pending script.
  for (const auto& e : plat::EventScript::parse("100 1289 5 6\n40 WM_USER 1\n").events) hp().schedule(e);
  const uint32_t start = hp().options().clockStart;  // script times count from the clock's start
  std::vector<std::pair<uint32_t, uint32_t>> got;  // message, fake ms since the start
  plat::Msg m;
  for (int i = 0; i < 200 && got.size() < 2; ++i)
    if (plat::get().events().peek(m)) got.emplace_back(m.message, m.time - start);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, plat::WM_USER);
  EXPECT_GE(got[0].second, 40u);
  // The small upper bound allows for the peeks that were already taken when time crossed 40 ms.
  EXPECT_LT(got[0].second, 45u);
  EXPECT_EQ(got[1].first, 1289u);
  EXPECT_GE(got[1].second, 100u);
  // m still holds the last record taken, the 1289 one, carrying the script's wParam 5 and lParam 6
  // and addressed to the test's window.
  EXPECT_EQ(m.window, w);
  EXPECT_EQ(m.wParam, 5u);
  EXPECT_EQ(m.lParam, 6);
}

// Delivering a scripted WM_SIZE with wParam 1 or WM_ACTIVATEAPP 0 also changes the window's state,
// not only the queue.
TEST_F(HeadlessPlatform, ScriptedMinimiseAndFocusChangeTheWindow) {
  plat::WindowId w = makeWindow();
  EXPECT_TRUE(plat::get().windows().hasFocus(w));
  drain();
  // Both are due at 0 ms, so one drain takes them in script order.
  for (const auto& e : plat::EventScript::parse("0 WM_SIZE 1\n0 WM_ACTIVATEAPP 0\n").events) hp().schedule(e);
  auto got = drain();
  EXPECT_EQ(ids(got), (std::vector<uint32_t>{plat::WM_SIZE, plat::WM_ACTIVATEAPP}));
  EXPECT_TRUE(plat::get().windows().isMinimised(w));
  EXPECT_FALSE(plat::get().windows().hasFocus(w));
  // Setting the same state again reports nothing.
  hp().setMinimised(w, true);
  hp().setFocus(w, false);
  EXPECT_TRUE(drain().empty());
  hp().setMinimised(w, false);
  got = drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, plat::WM_SIZE);
  EXPECT_EQ(got[0].wParam, plat::SIZE_RESTORED);
  // lParam packs the client height in the high 16 bits and the width in the low: (600 << 16) | 800
  // for the 800 x 600 client.
  EXPECT_EQ(got[0].lParam, (600 << 16) | 800);
}

// A frame that samples key and button state after one drain must see a scripted press even when
// its release was due in the same drain (slow frames under load): the release waits one drain,
// and so does a key pressed after typed text.
TEST_F(HeadlessPlatform, ReleasesDueWithTheirPressWaitForTheNextDrain) {
  makeWindow();
  drain();
  const char* script =
      "0 KEYDOWN RETURN\n1 KEYUP RETURN\n2 BUTTON down left 10 10\n3 BUTTON up left 10 10\n"
      "4 KEYDOWN TAB\n";
  // Advancing 10 ms first puts all five script times (0 to 4) in the past, so they are all due at
  // the first drain.
  hp().fakeClock().advance(10);  // all five are due at once
  for (const auto& e : plat::EventScript::parse(script).events) hp().schedule(e);
  // Trace: the first drain gives only the RETURN press; its release is held, and the button press
  // behind it waits as well so that order is kept.
  auto first = ids(drain());
  const auto has = [](const std::vector<uint32_t>& v, uint32_t id) {
    return std::find(v.begin(), v.end(), id) != v.end();
  };
  EXPECT_TRUE(has(first, plat::WM_KEYDOWN));
  EXPECT_FALSE(has(first, plat::WM_KEYUP));
  EXPECT_FALSE(has(first, plat::WM_LBUTTONDOWN)) << "records keep their order behind a held release";
  // The second drain gives the RETURN release and the button press; the button release is held
  // because its press came in this same drain.
  auto second = ids(drain());
  EXPECT_TRUE(has(second, plat::WM_KEYUP));
  EXPECT_TRUE(has(second, plat::WM_LBUTTONDOWN));
  EXPECT_FALSE(has(second, plat::WM_LBUTTONUP));
  // The third drain gives the button release and then the TAB press.
  auto third = ids(drain());
  EXPECT_TRUE(has(third, plat::WM_LBUTTONUP));
  EXPECT_TRUE(has(third, plat::WM_KEYDOWN));

  // Enter right after typed text: the frame that takes the characters would drop the key.
  for (const auto& e : plat::EventScript::parse("0 TEXT hi\n1 KEYDOWN RETURN\n").events) hp().schedule(e);
  // The drain that delivers WM_CHAR for the text holds back the RETURN press that follows it.
  auto typed = ids(drain());
  EXPECT_TRUE(has(typed, plat::WM_CHAR));
  EXPECT_FALSE(has(typed, plat::WM_KEYDOWN));
  EXPECT_TRUE(has(ids(drain()), plat::WM_KEYDOWN));
}

// The scripted backend types as the desktop one: text reported with Alt held gives no character.
TEST_F(HeadlessPlatform, ScriptedTextWithAltHeldTypesNothing) {
  makeWindow();
  drain();
  // LALT stays down from 0 ms to 7 ms, so the TEXT lines at 2 ms and 5 ms must give no WM_CHAR;
  // the TEXT at 8 ms comes after the release.
  const char* script =
      "0 KEYDOWN LALT\n1 KEYDOWN PERIOD\n2 TEXT .\n3 KEYUP PERIOD\n4 KEYDOWN R\n5 TEXT r\n6 KEYUP R\n"
      "7 KEYUP LALT\n8 TEXT hi\n";
  hp().fakeClock().advance(10);
  for (const auto& e : plat::EventScript::parse(script).events) hp().schedule(e);
  std::string typed;
  // Ten drains leave room for every release that is held over one drain, so the whole script is
  // taken.
  for (int i = 0; i < 10; ++i)
    for (const plat::Msg& m : drain())
      if (m.message == plat::WM_CHAR) typed += static_cast<char>(m.wParam);
  EXPECT_EQ(typed, "hi");
}

// The wait moves fake time to the next scripted record rather than sleeping in real time.
TEST_F(HeadlessPlatform, WaitWakesForAScriptedRecord) {
  makeWindow();
  drain();
  uint32_t before = hp().fakeClock().ms();
  plat::ScriptEvent e;
  e.atMs = 300;
  e.message = plat::WM_USER;
  hp().schedule(e);
  EXPECT_TRUE(plat::get().events().wait(1000));
  // The record is due 300 ms after the clock's start, and the earlier drain had already used some
  // of that time, so the measured wait is at most 300.
  EXPECT_LE(hp().fakeClock().ms() - before, 300u);
  // Nothing more pending: the wait sleeps its whole time.
  plat::Msg m;
  // Takes the woken record so that the queue is empty for the second wait.
  ASSERT_TRUE(plat::get().events().peek(m));
  before = hp().fakeClock().ms();
  EXPECT_FALSE(plat::get().events().wait(50));
  EXPECT_EQ(hp().fakeClock().ms() - before, 50u);
}

// ---- fake clock and ticks ----------------------------------------------------------------------

TEST_F(HeadlessPlatform, FakeClockStartsAwayFromZeroAndWraps) {
  // The clock begins at 0x10000 ms, not at zero.
  plat::FakeClock& c = hp().fakeClock();
  EXPECT_EQ(c.ms(), 0x10000u);
  EXPECT_EQ(c.wallTime(), 1767225600);  // 2026-01-01 00:00 UTC
  c.set(0xFFFFFFF0u);
  uint32_t before = c.ms();
  // 0xFFFFFFF0 plus 0x20 wraps past 2^32 to 0x10, and the unsigned subtraction still gives 0x20.
  c.advance(0x20);
  EXPECT_EQ(c.ms(), 0x10u);
  EXPECT_EQ(c.ms() - before, 0x20u);  // unsigned difference across the wrap
  // sleepMs moves the millisecond count and the wall time together: 1000 ms adds one second.
  c.sleepMs(1000);
  EXPECT_EQ(c.ms(), 0x10u + 1000u);
  EXPECT_EQ(c.wallTime(), 1767225601);
  c.setWallTime(42);
  EXPECT_EQ(c.wallTime(), 42);
}

// Atomic because ticks can run on any thread that advances the fake clock.
std::atomic<int> g_ticks{0};
// The thread of the latest tick; the test reads it only after that thread has been joined.
std::thread::id g_tickThread;
void countTick(void*) {
  ++g_ticks;
  g_tickThread = std::this_thread::get_id();
}

// start refuses a zero period and any period above maxPeriod(), and the rejected calls must leave
// no source running.
TEST_F(HeadlessPlatform, TicksFollowFakeTimeOnTheAdvancingThread) {
  g_ticks = 0;
  plat::ITickSource& t = plat::get().ticks();
  EXPECT_FALSE(t.start(0, countTick, nullptr));
  EXPECT_FALSE(t.start(t.maxPeriod() + 1, countTick, nullptr));
  ASSERT_TRUE(t.start(10, countTick, nullptr));
  // With a 10 ms period, 25 ms crosses 10 and 20, giving two ticks, each run inside advance on the
  // calling thread.
  hp().fakeClock().advance(25);
  EXPECT_EQ(g_ticks, 2);
  EXPECT_EQ(g_tickThread, std::this_thread::get_id());
  hp().fakeClock().sleepMs(5);  // crosses 30
  EXPECT_EQ(g_ticks, 3);
  hp().fakeClock().advance(9);  // 39: none due
  EXPECT_EQ(g_ticks, 3);
  // 100 ms on another thread moves from 39 to 139 and crosses 40 through 130, ten ticks (3 + 10 =
  // 13), each run on that thread.
  std::thread other([&] { hp().fakeClock().advance(100); });
  other.join();
  EXPECT_EQ(g_ticks, 13);
  EXPECT_NE(g_tickThread, std::this_thread::get_id());
  t.stop();
  // After stop, fake time passing runs no more ticks.
  hp().fakeClock().advance(100);
  EXPECT_EQ(g_ticks, 13);
}

// No window exists, so every peek is empty, and each one counts as a drain and moves fake time on.
TEST_F(HeadlessPlatform, EachEmptyPumpAdvancesFakeTime) {
  g_ticks = 0;
  ASSERT_TRUE(plat::get().ticks().start(10, countTick, nullptr));
  // A loop waiting for ticks while pumping ends because pumps move time on.
  plat::Msg m;
  int pumps = 0;
  // The 1000 bound stops the loop if pumps ever stop moving time.
  while (g_ticks < 3 && pumps < 1000) {
    plat::get().events().peek(m);
    ++pumps;
  }
  EXPECT_EQ(g_ticks, 3);
  // Three ticks at 10 ms took 30 pumps, which traces to 1 ms of fake time per empty pump.
  EXPECT_EQ(pumps, 30);
  EXPECT_EQ(hp().drains(), 30u);
  plat::get().ticks().stop();
}

// ---- frame budget and frame limit ----------------------------------------------------------------

class HeadlessBudget : public HeadlessPlatform {
  // Limits low enough that the tests below hit them: 50 drains and 1000 fake milliseconds.
  void configure(plat::HeadlessOptions& o) override {
    o.maxDrains = 50;
    o.maxFakeMs = 1000;
  }
};

TEST_F(HeadlessBudget, TooManyDrainsEndTheTestWithAReport) {
  plat::WindowId w = makeWindow();
  drain();
  // Messages WM_USER through WM_USER + 24, one for each i.
  for (int i = 0; i < 25; ++i) plat::get().events().post(w, plat::WM_USER + i, 0, 0);
  plat::Msg m;
  std::string report;
  int drains = 0;
  try {
    // Each outer iteration is one drain: it peeks until nothing is left.
    for (; drains < 100; ++drains)
      while (plat::get().events().peek(m)) {
      }
  } catch (const plat::test::FrameBudgetExceeded& e) {
    // The report is kept for the checks below; the exception ends the loop early.
    report = e.report;
  }
  EXPECT_EQ(hp().drains(), 51u);  // the 51st drain is over the budget
  // The drains made by makeWindow's start records and the first drain() count toward the budget
  // too, so the loop stops before 50 of its own.
  EXPECT_LT(drains, 50);
  EXPECT_NE(report.find("51 drains"), std::string::npos) << report;
  EXPECT_NE(report.find("frame hash"), std::string::npos) << report;
  // The last 20 records taken, the oldest five forgotten.
  EXPECT_EQ(report.find("0x0404"), std::string::npos) << report;
  EXPECT_NE(report.find("0x0405"), std::string::npos) << report;
  EXPECT_NE(report.find("0x0418"), std::string::npos) << report;
}

TEST_F(HeadlessBudget, TooMuchFakeTimeEndsTheTest) {
  makeWindow();
  drain();
  // A loop that sleeps without ever finishing: fake time runs out first.
  EXPECT_THROW(
      {
        for (int i = 0; i < 100; ++i) {
          plat::Msg m;
          plat::get().events().peek(m);
          // At 31 ms a sleep, the 1000 fake ms are used up within about 33 iterations, well before
          // 100 iterations or the 50-drain budget.
          plat::get().clock().sleepMs(31);
        }
      },
      plat::test::FrameBudgetExceeded);
  EXPECT_LE(hp().drains(), 50u);
}

class HeadlessFrameLimit : public HeadlessPlatform {
  // After three drains the backend posts a close to the window.
  void configure(plat::HeadlessOptions& o) override { o.frameLimit = 3; }
};

TEST_F(HeadlessFrameLimit, PostsCloseOnceAfterTheLimit) {
  plat::WindowId w = makeWindow();
  plat::Msg m;
  int closes = 0;
  uint64_t drainAtClose = 0;
  // Forty drains run well past the limit, so a second close would show up here.
  for (int i = 0; i < 40; ++i) {
    while (plat::get().events().peek(m)) {
      if (m.message == plat::WM_CLOSE) {
        ++closes;
        drainAtClose = hp().drains();
        EXPECT_EQ(m.window, w);
      }
    }
  }
  EXPECT_EQ(closes, 1);
  // The close arrives in the third drain, counting the drain that takes the window's start
  // records.
  EXPECT_EQ(drainAtClose, 3u);
}

// ---- windows ---------------------------------------------------------------------------------

TEST_F(HeadlessPlatform, CloseThroughTheDefaultProcedureDeliversDestroy) {
  plat::WindowId w = makeWindow();
  EXPECT_EQ(plat::get().windows().mainWindow(), w);
  drain();
  g_seen.clear();
  // A post to kNoWindow goes to the main window, as the next checks show.
  plat::get().events().post(plat::kNoWindow, plat::WM_CLOSE, 0, 0);
  plat::Msg m;
  ASSERT_TRUE(plat::get().events().peek(m));
  EXPECT_EQ(m.window, w);
  // The close runs through recordProc to the default procedure, which destroys the window inside
  // this same dispatch, so both messages are recorded before dispatch returns.
  plat::get().events().dispatch(m);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].message, plat::WM_CLOSE);
  EXPECT_EQ(g_seen[1].message, plat::WM_DESTROY);
  EXPECT_FALSE(plat::get().windows().exists(w));
  // Destroying the main window leaves no main window; a was the only one.
  EXPECT_EQ(plat::get().windows().mainWindow(), plat::kNoWindow);
  // Records for a window that is gone are dropped.
  plat::get().events().post(w, plat::WM_USER, 0, 0);
  EXPECT_FALSE(plat::get().events().peek(m));
}

// A WM_DESTROY handler that destroys its window again and then leaves by an exception: one
// WM_DESTROY, the window still goes, and the application's loss of focus is reported at once,
// ahead of a record posted after the destroy.
TEST_F(HeadlessPlatform, DestroyRunsOnceSurvivesAThrowingProcedureAndReportsFocusAtOnce) {
  const plat::WindowId a = makeWindow();
  // Static so that the capture-free lambda can reach it and still convert to a plain procedure
  // pointer.
  static int destroys;
  destroys = 0;
  plat::WindowDesc d;
  d.proc = [](const plat::Msg& m) -> int32_t {
    if (m.message != plat::WM_DESTROY) return 0;
    ++destroys;
    // A nested destroy of the same window must not send a second WM_DESTROY.
    plat::get().windows().destroy(m.window);
    throw std::runtime_error("procedure left");
  };
  const plat::WindowId b = plat::get().windows().create(d);
  drain();
  ASSERT_TRUE(plat::get().windows().hasFocus(b));
  // The procedure's exception leaves through destroy, yet the window is still removed and a stays
  // the main window.
  EXPECT_THROW(plat::get().windows().destroy(b), std::runtime_error);
  EXPECT_EQ(destroys, 1);
  EXPECT_FALSE(plat::get().windows().exists(b));
  EXPECT_EQ(plat::get().windows().mainWindow(), a);
  plat::get().events().post(a, plat::WM_USER, 0, 0);
  const auto got = drain();
  // The loss of focus was queued during the destroy, so it comes ahead of the WM_USER posted
  // afterwards.
  ASSERT_EQ(ids(got), (std::vector<uint32_t>{plat::WM_ACTIVATEAPP, plat::WM_USER}));
  EXPECT_EQ(got[0].window, a);
  EXPECT_EQ(got[0].wParam, 0u);
}

TEST_F(HeadlessPlatform, StartRecordsFocusCoalescingAndCreateFailure) {
  plat::WindowId a = makeWindow();
  // Start records of the first window: its size, the application gaining focus, then a paint.
  EXPECT_EQ(ids(drain()), (std::vector<uint32_t>{plat::WM_SIZE, plat::WM_ACTIVATEAPP, plat::WM_PAINT}));
  plat::WindowDesc d;
  d.proc = recordProc;
  d.pos = plat::Point{10, 20};
  plat::WindowId b = plat::get().windows().create(d);
  ASSERT_NE(b, plat::kNoWindow);
  // With no frame metrics set, the client corner is the window position, so y is 20 + 2 = 22.
  EXPECT_EQ(plat::get().windows().clientToScreen(b, {1, 2}).y, 22);
  // Focus moving between two windows of ours is no change for the application.
  auto got = drain();
  // No WM_ACTIVATEAPP for the second window, because the application already had focus.
  EXPECT_EQ(ids(got), (std::vector<uint32_t>{plat::WM_SIZE, plat::WM_PAINT}));
  EXPECT_TRUE(plat::get().windows().hasFocus(b));
  EXPECT_FALSE(plat::get().windows().hasFocus(a));
  hp().setWindowCreateFails(true);
  // A failed create returns kNoWindow and leaves a message in lastError.
  EXPECT_EQ(plat::get().windows().create(d), plat::kNoWindow);
  EXPECT_FALSE(plat::get().windows().lastError().empty());
  // Centred in the usable area when no position is given.
  hp().setWindowCreateFails(false);
  // Traced: (1024 - 800) / 2 = 112 for the 800-wide default client.
  EXPECT_EQ(plat::get().windows().windowRect(a).left, (1024 - 800) / 2);
}

// A window manager's frame round the windows that are not borderless: windows are placed by
// their outer corner and the client sits inside; only a sizable window changes its size, within
// its limits, and says so with WM_SIZE.
TEST_F(HeadlessPlatform, FramesPlacementAndSizing) {
  // These metrics give an outer rect 806 wide and 622 tall for the 800 x 600 client: 3 on each
  // side, 20 above and 2 below.
  hp().options().frame = plat::IWindowSystem::FrameMetrics{3, 2, 18};
  plat::IWindowSystem& ws = plat::get().windows();
  const plat::WindowId fixed = makeWindow();
  plat::WindowDesc d;
  d.proc = recordProc;
  d.client = plat::Size{200, 100};
  d.sizable = true;
  d.minClient = plat::Size{120, 100};
  d.maxClient = plat::Size{300, 100};
  const plat::WindowId sizable = ws.create(d);
  d.borderless = true;
  d.sizable = false;
  const plat::WindowId bare = ws.create(d);
  drain();

  ws.move(fixed, {100, 50});
  const plat::Rect r = ws.windowRect(fixed);
  // Placed by its outer corner (100, 50), so right is 100 + 806 = 906 and bottom is 50 + 622 =
  // 672.
  EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}), (std::vector<int32_t>{100, 50, 906, 672}));
  // The client corner is 3 in from the outer left edge and 20 down from the top: (103, 70).
  EXPECT_EQ(ws.clientToScreen(fixed, {0, 0}).x, 103);
  EXPECT_EQ(ws.screenToClient(fixed, {103, 70}).y, 0);
  auto got = drain();
  ASSERT_EQ(ids(got), (std::vector<uint32_t>{plat::WM_MOVE}));
  EXPECT_EQ(got[0].lParam, (70 << 16) | 103) << "WM_MOVE gives the client's corner";
  // Borderless: the client starts at the outer corner itself.
  ws.move(bare, {100, 50});
  EXPECT_EQ(ws.clientToScreen(bare, {0, 0}).x, 100);
  drain();

  // Neither of these windows is sizable, so both resizes are ignored and no WM_SIZE is queued.
  ws.resize(fixed, {1000, 700});
  ws.resize(bare, {250, 100});
  EXPECT_EQ(ws.clientRect(fixed).width(), 800);
  EXPECT_EQ(ws.clientRect(bare).width(), 200);
  EXPECT_TRUE(drain().empty());
  // Width is clamped to 120..300; the height asked for (400) comes back as 100 because min and max
  // height are both 100.
  const struct { int32_t asked, got; } sizes[] = {{250, 250}, {50, 120}, {900, 300}};
  for (const auto& c : sizes) {
    ws.resize(sizable, {c.asked, 400});
    EXPECT_EQ(ws.clientRect(sizable).width(), c.got) << c.asked;
    EXPECT_EQ(ws.clientRect(sizable).height(), 100) << c.asked;
    got = drain();
    ASSERT_EQ(ids(got), (std::vector<uint32_t>{plat::WM_SIZE})) << c.asked;
    EXPECT_EQ(got[0].lParam, (100 << 16) | c.got);
  }
  ws.resize(sizable, {300, 100});
  EXPECT_TRUE(drain().empty()) << "the same size again says nothing";
}

// ---- display ---------------------------------------------------------------------------------

// An 800 x 600 frame as the display keeps it.
uint64_t displayHash(const std::vector<uint16_t>& px) {
  return veldra_test::frame_hash(600, 1600, [&](int32_t y) { return px.data() + size_t{800} * y; });
}

TEST_F(HeadlessPlatform, MemoryDisplayKeepsHashesAndCountsPresents) {
  plat::WindowId w = makeWindow();
  plat::MemoryDisplay& d = hp().memoryDisplay();
  std::vector<uint16_t> frame(800 * 600);
  // Presenting before open fails.
  EXPECT_FALSE(d.present(frame.data(), 1600, 0, 600));  // not open
  ASSERT_TRUE(d.open(w, false, plat::PixelFamily::Rgb565));
  // i * 7 fills the frame with a pattern, so that rows differ and a wrong copy changes the hash.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i * 7);
  ASSERT_TRUE(d.present(frame.data(), 1600, 0, 600));
  EXPECT_EQ(d.presentCount(), 1u);
  EXPECT_EQ(d.lastFrame(), frame);
  EXPECT_EQ(d.lastHash(), displayHash(frame));
  // Rows out of range or a short pitch are refused and change nothing.
  EXPECT_FALSE(d.present(frame.data(), 1600, 590, 11));
  EXPECT_FALSE(d.present(frame.data(), 1598, 0, 1));
  EXPECT_FALSE(d.present(frame.data(), 1600, -1, 1));
  EXPECT_EQ(d.presentCount(), 1u);
  // A partial present changes only its rows; the pointer is the frame's row 0.
  std::vector<uint16_t> other(800 * 600, 0xFFFF);
  // Copies rows 10 and 11 of `other`, read at the frame's own row offsets.
  ASSERT_TRUE(d.present(other.data(), 1600, 10, 2));
  std::vector<uint16_t> expect = frame;
  std::fill(expect.begin() + 10 * 800, expect.begin() + 12 * 800, 0xFFFF);
  EXPECT_EQ(d.lastFrame(), expect);
  EXPECT_EQ(d.lastHash(), displayHash(expect));
  EXPECT_EQ(d.presentCount(), 2u);
  // Nothing is drawn while minimised, and that is not a failure.
  hp().setMinimised(w, true);
  // Counted as success but not as a present, so the kept frame and hash stay as before.
  EXPECT_TRUE(d.present(frame.data(), 1600, 0, 600));
  EXPECT_EQ(d.presentCount(), 2u);
  EXPECT_EQ(d.lastHash(), displayHash(expect));
  EXPECT_TRUE(d.dumpPpm(dir.hostPath("frame.ppm")));
  // A PPM header followed by 3 bytes for each of the 800 x 600 pixels.
  EXPECT_EQ(dir.read("frame.ppm").size(), std::string("P6\n800 600\n255\n").size() + 800 * 600 * 3);
}

TEST_F(HeadlessPlatform, DisplayMasksFollowThePixelFamily) {
  struct Case {
    plat::PixelFamily f;
    uint32_t r, g, b;
  } cases[] = {
      {plat::PixelFamily::Rgb565, 0xF800, 0x07E0, 0x001F}, {plat::PixelFamily::Rgb555, 0x7C00, 0x03E0, 0x001F},
      {plat::PixelFamily::Rgb655, 0xFC00, 0x03E0, 0x001F}, {plat::PixelFamily::Rgb556, 0xF800, 0x07C0, 0x003F},
      {plat::PixelFamily::Rgb444, 0x0F00, 0x00F0, 0x000F},
  };
  plat::WindowId w = makeWindow();
  for (const auto& c : cases) {
    // Each case reopens the same window fullscreen with another family.
    ASSERT_TRUE(plat::get().display().open(w, true, c.f));
    plat::PixelMasks m = plat::get().display().masks();
    EXPECT_EQ(m.red, c.r);
    EXPECT_EQ(m.green, c.g);
    EXPECT_EQ(m.blue, c.b);
    EXPECT_TRUE(hp().memoryDisplay().fullscreen());
  }
}

// ---- boxes, posts, exit ------------------------------------------------------------------------

TEST_F(HeadlessPlatform, MessageBoxesAreRecordedAndAnsweredFromTheQueue) {
  // Answers are taken from the front of this queue, one per box shown.
  hp().boxAnswers() = {plat::IDCANCEL, plat::IDOK};
  plat::IMessageBox& box = plat::get().messageBox();
  EXPECT_EQ(box.show(plat::kNoWindow, "first", "Error", plat::MB_OKCANCEL), plat::IDCANCEL);
  EXPECT_EQ(box.show(plat::kNoWindow, "second", "INFO", 0), plat::IDOK);
  // Once the queue is empty, a box answers IDOK.
  EXPECT_EQ(box.show(plat::kNoWindow, "third", "INFO", 0), plat::IDOK);  // queue empty: IDOK
  ASSERT_EQ(hp().boxes().size(), 3u);
  EXPECT_EQ(hp().boxes()[0].text, "first");
  EXPECT_EQ(hp().boxes()[0].caption, "Error");
  EXPECT_EQ(hp().boxes()[0].style, plat::MB_OKCANCEL);
  EXPECT_EQ(hp().boxes()[2].text, "third");
}

TEST_F(HeadlessPlatform, PostsFromOtherThreadsAllArriveInTheirOrder) {
  plat::WindowId w = makeWindow();
  drain();
  // Empty peeks while the posters are slow count as drains; a loaded machine must not end the
  // test through the frame budget, which has its own tests.
  hp().options().maxDrains = 1u << 30;
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, w] {
      // The message id tells which thread posted; wParam counts up from 0 within each thread.
      for (int i = 0; i < kEach; ++i) plat::get().events().post(w, plat::WM_USER + t, static_cast<uint32_t>(i), 0);
    });
  std::vector<int> next(kThreads, 0);
  int total = 0;
  plat::Msg m;
  // Each thread's posts must arrive in its own order, while records from different threads may
  // interleave.
  for (int spins = 0; total < kThreads * kEach && spins < 100000; ++spins) {
    while (plat::get().events().peek(m)) {
      int t = static_cast<int>(m.message - plat::WM_USER);
      ASSERT_GE(t, 0);
      ASSERT_LT(t, kThreads);
      EXPECT_EQ(m.wParam, static_cast<uint32_t>(next[t]));
      ++next[t];
      ++total;
    }
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(total, kThreads * kEach);
  // Only windows of ours receive records.
  plat::get().events().post(w + 100, plat::WM_USER, 0, 0);
  EXPECT_TRUE(drain().empty());
}

TEST_F(HeadlessPlatform, ShellRecordsAndAnotherCopyIsTheTestsAnswer) {
  // By default openUrl answers 42 and winExec 33, and each call is recorded.
  EXPECT_EQ(plat::get().shell().openUrl("http://a b/"), 42);
  EXPECT_EQ(plat::get().shell().winExec("\"C:\\x y\\b.exe\" -p 1", 1), 33);
  hp().setShellResult(2, 2);
  EXPECT_EQ(plat::get().shell().openUrl("u"), 2);
  ASSERT_EQ(hp().openedUrls().size(), 2u);
  EXPECT_EQ(hp().openedUrls()[0], "http://a b/");
  ASSERT_EQ(hp().execs().size(), 1u);
  // The command line is split into arguments; the quoted path keeps its space and loses its
  // quotes.
  EXPECT_EQ(hp().execs()[0], (std::vector<std::string>{"C:\\x y\\b.exe", "-p", "1"}));
  // Another copy counts as running only after the test sets it.
  EXPECT_FALSE(plat::get().process().anotherCopyRaised("title"));
  hp().setAnotherCopyRunning(true);
  EXPECT_TRUE(plat::get().process().anotherCopyRaised("title"));
  plat::get().debugOut("line");
  ASSERT_EQ(hp().debugLines().size(), 1u);
  EXPECT_EQ(hp().systemInfo().query().cpuVendor, "HeadlessTest");
}

// The fixed system information has an adapter address, as a machine with a network card; a test
// can take it away.
TEST(HeadlessSystemInfo, AdapterAddressByDefaultAndNone) {
  // A default-built backend reports this adapter address.
  EXPECT_EQ(plat::makeHeadlessPlatform()->systemInfo().query().macAddress, "02-00-00-00-00-01");
  plat::HeadlessOptions none;
  none.systemInfo.macAddress.clear();
  // Clearing the address in the options makes query return an empty one.
  EXPECT_EQ(plat::makeHeadlessPlatform(none)->systemInfo().query().macAddress, "");
}

TEST_F(HeadlessPlatform, ExitThrowsAfterTheHooksInTests) {
  std::vector<int> order;
  plat::get().process().onExit([&] { order.push_back(1); });
  plat::get().process().onExit([&] { order.push_back(2); });
  try {
    // In tests exit throws ExitCalled with the code rather than ending the process.
    plat::get().process().exit(7);
  } catch (const plat::test::ExitCalled& e) {
    EXPECT_EQ(e.code, 7);
  }
  // The hooks ran before the throw, the last registered first.
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

// ---- start from the environment ----------------------------------------------------------------

TEST_F(HeadlessPlatform, InstallFromEnvironmentLoadsTheScriptAndTheFrameLimit) {
  dir.write("script.txt", "5 WM_USER 3\n");
  setenv("VELDRA_PLATFORM", "headless", 1);
  setenv("VELDRA_EVENT_SCRIPT", dir.hostPath("script.txt").c_str(), 1);
  setenv("VELDRA_GAME_DIR", dir.path().c_str(), 1);
  setenv("VELDRA_FRAME_LIMIT", "7", 1);
  // reloadEnvironment rereads the variables just set; installFromEnvironment then builds a
  // headless backend from them.
  plat::reloadEnvironment();
  plat::installFromEnvironment();
  unsetenv("VELDRA_PLATFORM");
  unsetenv("VELDRA_EVENT_SCRIPT");
  unsetenv("VELDRA_GAME_DIR");
  unsetenv("VELDRA_FRAME_LIMIT");
  // The variables are removed and reread so that later tests start from a clean environment.
  plat::reloadEnvironment();
  plat::HeadlessPlatform* h = plat::headless();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->options().frameLimit, 7u);
  EXPECT_EQ(h->files().gameDir(), dir.path());
  plat::WindowDesc d;
  d.proc = recordProc;
  plat::get().windows().create(d);
  std::vector<uint32_t> got;
  plat::Msg m;
  // Twelve drains pass the frame limit of 7, so the close arrives, and the scripted WM_USER at 5
  // ms is due by then too.
  for (int i = 0; i < 12; ++i)
    while (plat::get().events().peek(m)) got.push_back(m.message);
  EXPECT_EQ(std::count(got.begin(), got.end(), plat::WM_USER), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), plat::WM_CLOSE), 1);
  // Removes the backend installed from the environment.
  plat::install(nullptr);
}

TEST(HeadlessPlatformDeathTest, UnknownNameInTheScriptEndsWithCode2) {
  veldra_test::TempGameDir dir;
  dir.write("bad.txt", "10 WM_CLOSE\n20 WM_BOGUS\n");
  // EXPECT_EXIT runs the block in a child process, so the setenv calls do not reach the parent,
  // and the child must exit with code 2 and name the bad line and name.
  EXPECT_EXIT(
      {
        setenv("VELDRA_PLATFORM", "headless", 1);
        setenv("VELDRA_EVENT_SCRIPT", dir.hostPath("bad.txt").c_str(), 1);
        setenv("VELDRA_GAME_DIR", dir.path().c_str(), 1);
        plat::reloadEnvironment();
        plat::installFromEnvironment();
      },
      ::testing::ExitedWithCode(2), "line 2: unknown message 'WM_BOGUS'");
}

}  // namespace
