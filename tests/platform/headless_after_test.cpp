// The headless harness for runs against a real server: AFTER lines that time the records below
// them from a debugger-output line, and the real clock (VELDRA_HEADLESS_CLOCK=real).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "plat/canvas24.h"
#include "plat/headless.h"
#include "plat/skip_share.h"
#include "plat/winmsg.h"
#include "tests/support/headless_fixture.h"

namespace {

int32_t quietProc(const plat::Msg&) { return 0; }

class HeadlessAfter : public veldra_test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    plat::WindowDesc d;
    d.proc = quietProc;
    plat::get().windows().create(d);
    pump(5);  // the window's own start records
  }
  // The main window's display opened for 16-bit frames, and one whole frame of a colour presented.
  static void openScreen() {
    ASSERT_TRUE(plat::get().display().open(plat::get().windows().mainWindow(), false, plat::PixelFamily::Rgb565));
  }
  static void presentColour(uint16_t colour) {
    const std::vector<uint16_t> frame(800 * 600, colour);
    ASSERT_TRUE(plat::get().display().present(frame.data(), 1600, 0, 600));
  }
  // The WM_USER wParams that arrive within n pumps, with the fake ms since `from`.
  std::vector<std::pair<uint32_t, uint32_t>> pump(int n, uint32_t from = 0) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    plat::Msg m;
    for (int i = 0; i < n; ++i)
      while (plat::get().events().peek(m))
        if (m.message == plat::WM_USER) out.emplace_back(m.wParam, m.time - from);
    return out;
  }
};

TEST(EventScriptAfter, GatesNumberTheRecordsBelowThem) {
  const plat::EventScript s = plat::EventScript::parse(
      "10 WM_USER 1\n"
      "after task enter 6   # the character select screen\n"
      "20 WM_USER 2\n"
      "AFTER\ttask enter 10\n"
      "@2 WM_USER 3\n"
      "0 TEXT demo\n");
  EXPECT_EQ(s.gates, (std::vector<std::string>{"task enter 6", "task enter 10"}));
  ASSERT_EQ(s.events.size(), 4u);
  EXPECT_EQ(s.events[0].gate, 0u);
  EXPECT_EQ(s.events[1].gate, 1u);
  EXPECT_EQ(s.events[2].gate, 2u);
  EXPECT_EQ(s.events[3].gate, 2u);
  for (const char* bad : {"AFTER\n", "AFTER   # nothing\n"}) {
    try {
      plat::EventScript::parse(bad);
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("line 1: AFTER needs"), std::string::npos) << e.what();
    }
  }
}

// IN <n> sends the raw input below it to the n-th window created, until the next IN; messages
// stay with the main window.
TEST_F(HeadlessAfter, InSelectsTheWindowOfTheRawInput) {
  plat::WindowDesc d;
  d.proc = quietProc;
  const plat::WindowId second = plat::get().windows().create(d);
  ASSERT_EQ(second, 2u);
  pump(5);
  const plat::EventScript s = plat::EventScript::parse(
      "0 BUTTON down left 1 1\n"
      "IN 2\n"
      "10 BUTTON down right 30 40\n"
      "20 WM_USER 7\n"
      "in 1\n"
      "30 BUTTON up left 1 1\n");
  ASSERT_EQ(s.events.size(), 4u);
  EXPECT_EQ(s.events[0].window, plat::kNoWindow);
  EXPECT_EQ(s.events[1].window, 2u);
  EXPECT_EQ(s.events[2].window, plat::kNoWindow);
  EXPECT_EQ(s.events[3].window, 1u);
  hp().scheduleScript(s);
  std::vector<plat::Msg> got;
  plat::Msg m;
  for (int i = 0; i < 100; ++i) {
    hp().fakeClock().advance(1);
    while (plat::get().events().peek(m))
      if (m.message == plat::WM_LBUTTONDOWN || m.message == plat::WM_RBUTTONDOWN || m.message == plat::WM_LBUTTONUP)
        got.push_back(m);
  }
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].window, 1u);
  EXPECT_EQ(got[1].window, second);
  EXPECT_EQ(got[1].message, plat::WM_RBUTTONDOWN);
  EXPECT_EQ(got[1].lParam, 30 | 40 << 16);
  EXPECT_EQ(got[2].window, 1u);
  for (const char* bad : {"IN\n", "IN 0\n", "IN 2 3\n", "IN x\n", "IN 99999\n"}) {
    try {
      plat::EventScript::parse(bad);
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("line 1: IN needs"), std::string::npos) << e.what();
    }
  }
}

TEST_F(HeadlessAfter, RecordsWaitForTheirLineInOrder) {
  hp().scheduleScript(plat::EventScript::parse(
      "10 WM_USER 1\n"
      "AFTER task enter 6\n"
      "20 WM_USER 2\n"
      "@3 WM_USER 3\n"
      "AFTER task enter 6\n"
      "0 WM_USER 4\n"));
  std::vector<std::pair<uint32_t, uint32_t>> got = pump(100);
  ASSERT_EQ(got.size(), 1u);  // only the ungated record, however long it runs
  EXPECT_EQ(got[0].first, 1u);
  hp().fakeClock().advance(5000);
  plat::get().debugOut("task enter 5 TASK_ACCOUNT_INPUT");
  EXPECT_TRUE(pump(100).empty());

  const uint32_t opened = hp().fakeClock().ms();
  plat::get().debugOut("task enter 6 TASK_SELECT_CHARACTER");
  got = pump(100, opened);
  ASSERT_EQ(got.size(), 2u);  // one line opens one gate: record 4 still waits
  EXPECT_EQ(got[0].first, 3u);  // three pumps after the line, before 20 ms
  EXPECT_LT(got[0].second, 20u);
  EXPECT_EQ(got[1].first, 2u);
  EXPECT_GE(got[1].second, 20u);
  EXPECT_LT(got[1].second, 25u);

  plat::get().debugOut("again: task enter 6 TASK_SELECT_CHARACTER");
  got = pump(5);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, 4u);
}

// The updater and the client share one script: a gate whose line this program never writes
// holds back only its own records.
TEST_F(HeadlessAfter, AnotherProgramsGateHoldsOnlyItsOwnRecords) {
  hp().scheduleScript(plat::EventScript::parse(
      "AFTER update: page 0\n"
      "0 WM_USER 1\n"
      "AFTER task enter 5\n"
      "0 WM_USER 2\n"));
  EXPECT_TRUE(pump(20).empty());
  plat::get().debugOut("task enter 5 TASK_ACCOUNT_INPUT");
  const std::vector<std::pair<uint32_t, uint32_t>> got = pump(20);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, 2u);
}

// The deadline counts from the start wherever it stands, also behind a gate that never opens;
// when it comes the debugger output says so before the main window is asked to close.
TEST_F(HeadlessAfter, TheDeadlineSaysSoAndClosesTheMainWindow) {
  const plat::EventScript s = plat::EventScript::parse(
      "AFTER window open shop-buy\n"
      "0 WM_USER 1\n"
      "DEADLINE 50\n");
  ASSERT_EQ(s.events.size(), 2u);
  EXPECT_EQ(s.events[1].gate, 0u);
  hp().scheduleScript(s);
  const uint32_t start = hp().options().clockStart;  // the deadline counts from the clock's start
  auto deadlineLines = [&] {
    return std::count(hp().debugLines().begin(), hp().debugLines().end(), "event script deadline 50 ms");
  };
  bool closed = false;
  plat::Msg m;
  for (int i = 0; i < 200 && !closed; ++i) {
    hp().fakeClock().advance(1);
    while (plat::get().events().peek(m)) {
      EXPECT_NE(m.message, plat::WM_USER);  // its gate never opened
      if (m.message != plat::WM_CLOSE) continue;
      closed = true;
      EXPECT_GE(m.time - start, 50u);
      EXPECT_EQ(m.window, plat::get().windows().mainWindow());
      EXPECT_EQ(deadlineLines(), 1);  // said before the close
    }
    if (!closed) {
      EXPECT_EQ(deadlineLines(), 0);
    }
  }
  EXPECT_TRUE(closed);
  for (const char* bad : {"DEADLINE\n", "DEADLINE soon\n", "DEADLINE 10 20\n", "DEADLINE -5\n"}) {
    try {
      plat::EventScript::parse(bad);
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("line 1: DEADLINE needs"), std::string::npos) << e.what();
    }
  }
}

class HeadlessRealClock : public HeadlessAfter {
 protected:
  void configure(plat::HeadlessOptions& o) override { o.realClock = true; }
};

// Lower bounds only: the real clock never runs slower than the wall.
TEST_F(HeadlessRealClock, TimeIsTheWalls) {
  plat::IClock& c = plat::get().clock();
  uint32_t before = c.ms();
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_GE(c.ms() - before, 40u);  // time passed without any sleep or pump of ours

  before = c.ms();
  const auto wall = std::chrono::steady_clock::now();
  c.sleepMs(30);
  EXPECT_GE(std::chrono::steady_clock::now() - wall, std::chrono::milliseconds(30));  // a sleep waits
  EXPECT_GE(c.ms() - before, 30u);

  // A scripted record 50 ms out arrives only when 50 ms of the wall have passed.
  const uint32_t start = c.ms();
  plat::ScriptEvent e;
  e.atMs = static_cast<uint32_t>(start - hp().options().clockStart + 50);
  e.message = plat::WM_USER;
  e.wParam = 9;
  hp().schedule(e);
  std::vector<std::pair<uint32_t, uint32_t>> got;
  while (got.empty()) got = pump(1, start);
  EXPECT_GE(got[0].second, 50u);
}

class HeadlessFastClock : public HeadlessAfter {
 protected:
  void configure(plat::HeadlessOptions& o) override {
    o.realClock = true;
    o.clockSpeed = 20;
    o.skipFile = dir.path() + "/run.skip";
  }
};

// The owner's sleep waits a twentieth of its time and the clock still counts all of it; the
// wall's own time counts once (a frame's work is as long as on the wall); another thread's sleep
// waits whole. Wall bounds are loose, for a loaded machine.
TEST_F(HeadlessFastClock, TheOwnersSleepsAreShortenedAndCountedWhole) {
  plat::IClock& c = plat::get().clock();
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  uint32_t before = c.ms();
  auto wall = steady_clock::now();
  c.sleepMs(2000);
  EXPECT_LT(steady_clock::now() - wall, milliseconds(1000));
  EXPECT_GE(c.ms() - before, 2000u);

  // The clock's reads lie within the wall's, so that a preemption between them cannot make the
  // clock count more than the wall did.
  wall = steady_clock::now();
  before = c.ms();
  std::this_thread::sleep_for(milliseconds(40));
  const uint32_t worked = c.ms() - before;
  const auto waited = std::chrono::duration_cast<milliseconds>(steady_clock::now() - wall).count();
  EXPECT_GE(worked, 40u);
  EXPECT_LE(worked, waited + 1);  // whole milliseconds on both sides

  wall = steady_clock::now();
  std::thread other([&c] { c.sleepMs(60); });
  other.join();
  // The clock counts whole milliseconds: the wait may end up to one short of 60 on the wall.
  EXPECT_GE(steady_clock::now() - wall, milliseconds(59));

  // A scripted record 3 s out comes after 3 s of the clock, well before 3 s of the wall.
  const uint32_t start = c.ms();
  plat::ScriptEvent e;
  e.atMs = static_cast<uint32_t>(start - hp().options().clockStart + 3000);
  e.message = plat::WM_USER;
  hp().schedule(e);
  wall = steady_clock::now();
  std::vector<std::pair<uint32_t, uint32_t>> got;
  while (got.empty()) {
    plat::get().events().wait(500);
    got = pump(1, start);
  }
  EXPECT_GE(got[0].second, 3000u);
  EXPECT_LT(steady_clock::now() - wall, milliseconds(1500));
}

// What the owner jumped over is added to the run's shared count, which another reader (a test
// server) sees; another thread's sleep adds nothing.
TEST_F(HeadlessFastClock, TheSkipsAreSharedThroughTheFile) {
  plat::SkipShare reader;
  ASSERT_TRUE(reader.open(dir.path() + "/run.skip"));
  const uint64_t before = reader.load();
  plat::get().clock().sleepMs(1000);
  EXPECT_EQ(reader.load() - before, 950000u);  // 1 s less its twentieth
  std::thread other([] { plat::get().clock().sleepMs(20); });
  other.join();
  EXPECT_EQ(reader.load() - before, 950000u);
  reader.add(5);
  EXPECT_EQ(reader.load() - before, 950005u);
}

class HeadlessWorkSpeed : public HeadlessFastClock {
 protected:
  void configure(plat::HeadlessOptions& o) override {
    HeadlessFastClock::configure(o);
    o.workSpeed = 4;
  }
};

// The wall's own time counts four times, shared like a skip; a sleep's wall part too, so the
// sleep still lasts its time on the clock and no more is jumped over.
TEST_F(HeadlessWorkSpeed, TheWallsTimeCountsWorkTimesOver) {
  plat::IClock& c = plat::get().clock();
  plat::SkipShare reader;
  ASSERT_TRUE(reader.open(dir.path() + "/run.skip"));
  using std::chrono::steady_clock;
  uint32_t before = c.ms();
  uint64_t shared = reader.load();
  const auto wall = steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - wall).count();
  const uint32_t worked = c.ms() - before;
  EXPECT_GE(worked, 200u);
  EXPECT_LT(worked, 4 * waited + 40);
  EXPECT_GE(reader.load() - shared, 150000u);

  before = c.ms();
  c.sleepMs(2000);
  const uint32_t slept = c.ms() - before;
  EXPECT_GE(slept, 2000u);
  EXPECT_LT(slept, 2400u);
}

TEST(SkipShareFile, AFolderThatIsNotThereMapsNothing) {
  plat::SkipShare s;
  EXPECT_FALSE(s.open("/nonexistent-veldra-folder/run.skip"));
  EXPECT_FALSE(s.mapped());
  s.add(7);
  EXPECT_EQ(s.load(), 0u);
}

class HeadlessScreenDump : public HeadlessAfter {
 protected:
  void configure(plat::HeadlessOptions& o) override { o.dumpDir = dir.path(); }
};

TEST_F(HeadlessScreenDump, EachScreenIsDumpedOnceItSettled) {
  openScreen();
  const auto present = [] { presentColour(0xF800); };
  plat::get().debugOut("task enter 5 TASK_ACCOUNT_INPUT");
  hp().fakeClock().advance(1000);
  present();  // still fading in
  EXPECT_FALSE(dir.exists("1-task5.ppm"));
  hp().fakeClock().advance(600);
  present();
  present();
  EXPECT_TRUE(dir.exists("1-task5.ppm"));
  EXPECT_EQ(dir.read("1-task5.ppm").substr(0, 15), "P6\n800 600\n255\n");
  plat::get().debugOut("task enter 4 TASK_SERVER_SELECT");
  hp().fakeClock().advance(2000);
  present();
  EXPECT_TRUE(dir.exists("2-task4.ppm"));
  EXPECT_FALSE(dir.exists("3-task4.ppm"));
}

// An in-game window's opening (and its hiding) gets a picture of its own once settled; a screen's
// picture still due keeps its place.
TEST_F(HeadlessScreenDump, AWindowOpeningIsDumpedOnceSettled) {
  openScreen();
  const auto present = [] { presentColour(0x001F); };
  plat::get().debugOut("task enter 100 TASK_GAME_MAIN");
  plat::get().debugOut("window open system menu");
  hp().fakeClock().advance(1600);
  present();
  EXPECT_TRUE(dir.exists("1-task100.ppm"));
  plat::get().debugOut("window open server switch");
  hp().fakeClock().advance(300);
  present();
  EXPECT_FALSE(dir.exists("2-window-server-switch.ppm"));
  hp().fakeClock().advance(300);
  present();
  present();
  EXPECT_EQ(dir.read("2-window-server-switch.ppm").substr(0, 18), std::string("P6\n800 600\n255\n\0\0\xff", 18));
  EXPECT_FALSE(dir.exists("3-window-server-switch.ppm"));
  EXPECT_FALSE(dir.exists("1-window-system-menu.ppm"));
  // A window hidden while it stays open: the screen without it, as settled.
  plat::get().debugOut("window hide stall-setup");
  hp().fakeClock().advance(600);
  present();
  EXPECT_TRUE(dir.exists("3-window-hidden-stall-setup.ppm"));
}

// The macro help box is pictured in the frame that reported it: the server's dialog that its event
// brings may take the cue over from the next frame on. Like a window, it waits for a screen's picture.
TEST_F(HeadlessScreenDump, TheMacroHelpBoxIsDumpedInItsOwnFrame) {
  openScreen();
  const auto present = [] { presentColour(0x07E0); };
  plat::get().debugOut("task enter 100 TASK_GAME_MAIN");
  plat::get().debugOut("macro help box Chat");
  hp().fakeClock().advance(1600);
  present();
  present();
  EXPECT_TRUE(dir.exists("1-task100.ppm"));
  EXPECT_FALSE(dir.exists("2-macro-help-box-Chat.ppm"));
  plat::get().debugOut("macro help box Chat");
  present();
  EXPECT_EQ(dir.read("2-macro-help-box-Chat.ppm").substr(0, 18), std::string("P6\n800 600\n255\n\0\xff\0", 18));
  present();
  EXPECT_FALSE(dir.exists("3-macro-help-box-Chat.ppm"));
  plat::get().debugOut("macro dialog open");
  hp().fakeClock().advance(500);
  present();
  EXPECT_TRUE(dir.exists("3-macro-dialog.ppm"));
}

// A chat line: the next canvas a window presents is written, its source rectangle only.
TEST_F(HeadlessScreenDump, AChatLineDumpsTheNextCanvas) {
  plat::IWindowSystem& ws = plat::get().windows();
  const plat::WindowId w = ws.mainWindow();
  plat::Canvas24 canvas(8, 4);
  canvas.setPixel(2, 1, plat::rgb24(0x10, 0x20, 0x30));
  ASSERT_TRUE(ws.presentCanvas(w, canvas, plat::Rect{2, 1, 5, 3}));
  plat::get().debugOut("chat 5 Bob: hello");
  ASSERT_TRUE(ws.presentCanvas(w, canvas, plat::Rect{2, 1, 5, 3}));
  ASSERT_TRUE(ws.presentCanvas(w, canvas, plat::Rect{2, 1, 5, 3}));
  EXPECT_EQ(dir.read("1-canvas-chat-5-Bob-hello.ppm"), std::string("P6\n3 2\n255\n\x10\x20\x30", 14) + std::string(15, '\0'));
  EXPECT_FALSE(dir.exists("2-canvas-chat-5-Bob-hello.ppm"));
}

class HeadlessScreenDumpFrames : public HeadlessAfter {
 protected:
  void configure(plat::HeadlessOptions& o) override {
    o.dumpDir = dir.path();
    o.dumpFrames = 3;
  }
};

// With several frames per screen, the ones presented right after the settled one follow it, each
// numbered on; the next screen starts its own count. The last one's line opens a road's gate.
TEST_F(HeadlessScreenDumpFrames, FramesFollowTheSettledOne) {
  openScreen();
  hp().scheduleScript(plat::EventScript::parse("AFTER headless: dumps of task100 done\n0 WM_USER 9\n"));
  plat::get().debugOut("task enter 100 TASK_GAME_MAIN");
  hp().fakeClock().advance(1600);
  for (uint16_t c : {0xF800, 0x07E0}) presentColour(c);
  EXPECT_TRUE(pump(5).empty());
  for (uint16_t c : {0x001F, 0xFFFF}) presentColour(c);
  const std::vector<std::pair<uint32_t, uint32_t>> released = pump(5);
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0].first, 9u);
  EXPECT_EQ(dir.read("1-task100.ppm").substr(15, 3), std::string("\xff\0\0", 3));
  EXPECT_EQ(dir.read("2-task100.ppm").substr(15, 3), std::string("\0\xff\0", 3));
  EXPECT_EQ(dir.read("3-task100.ppm").substr(15, 3), std::string("\0\0\xff", 3));
  EXPECT_FALSE(dir.exists("4-task100.ppm"));
  plat::get().debugOut("task enter 5 TASK_ACCOUNT_INPUT");
  hp().fakeClock().advance(1600);
  for (int i = 0; i < 4; ++i) presentColour(0);
  EXPECT_TRUE(dir.exists("6-task5.ppm"));
  EXPECT_FALSE(dir.exists("7-task5.ppm"));
}

TEST(HeadlessClockEnvironment, RealIsReadWithTheOthers) {
  const struct {
    const char* value;
    bool real;
  } cases[] = {{"real", true}, {"fake", false}, {"", false}, {"wall", false}};
  for (const auto& c : cases) {
    setenv("VELDRA_HEADLESS_CLOCK", c.value, 1);
    plat::reloadEnvironment();
    EXPECT_EQ(plat::environment().headlessRealClock, c.real) << c.value;
  }
  unsetenv("VELDRA_HEADLESS_CLOCK");
  plat::reloadEnvironment();
  EXPECT_FALSE(plat::environment().headlessRealClock);

  const struct {
    const char* value;
    uint32_t speed;
  } speeds[] = {{"8", 8}, {"", 1}, {"0", 1}, {"-4", 1}, {"fast", 1}};
  for (const auto& c : speeds) {
    setenv("VELDRA_HEADLESS_SPEED", c.value, 1);
    plat::reloadEnvironment();
    EXPECT_EQ(plat::environment().headlessSpeed, c.speed) << c.value;
  }
  unsetenv("VELDRA_HEADLESS_SPEED");
  plat::reloadEnvironment();
}

}  // namespace
