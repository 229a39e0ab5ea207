// The launcher dialog's logic in the headless kit with fake services: the page steps, the intro
// film, the status codes, the quit request, the server grid, the progress figures, the timers and
// the message map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "plat/audio.h"
#include "plat/video.h"
#include "tests/updater/launcher_fixture.h"
#include "tools/aviwrite/aviwrite.h"
#include "updater/launcher/jpg_resource.h"
#include "updater/launcher/launcher_config.h"
#include "updater/launcher/launcher_layout.h"
#include "updater/launcher/ui_text.h"
#include "updater/launcher/update_app.h"

namespace {

using namespace updater;
using veldra_test::LauncherTest;

class LauncherModel : public LauncherTest {
 protected:
  std::string oneGroup() { return entry(1, 100100, 2, "Demo") + entry(2, 200200, 3, "Other"); }
  plat::HeadlessPlatform& p() { return hp(); }
};

TEST_F(LauncherModel, PageWalk) {
  // No film: the first message of any kind ends the intro.
  site["/autoupd/server.txt"] = oneGroup();
  EXPECT_EQ(dlg->page, 0);
  host->post(plat::WM_NULL, 0, 0);
  pump();
  EXPECT_EQ(dlg->page, 1);
  EXPECT_TRUE(host->button(ID_OK).visible);
  EXPECT_TRUE(host->button(ID_HOME).visible);
  EXPECT_FALSE(host->button(ID_TAB_GROUP1).visible);
  ASSERT_EQ(fetches.size(), 1u);
  EXPECT_NE(fetches[0].find("/autoupd/server.txt"), std::string::npos);
  EXPECT_EQ(dlg->serverCount, 2);

  // Page 2 chooses the saved id; its group (2) enables the tab that shows group 1.
  chosenServer().id = 200200;
  dlg->OnOK();
  EXPECT_EQ(dlg->page, 2);
  EXPECT_EQ(dlg->chosenIndex, 1);
  EXPECT_EQ(dlg->currentGroup, 2);
  EXPECT_TRUE(host->button(ID_TAB_GROUP1).enabled);
  EXPECT_FALSE(host->button(ID_TAB_GROUP2).enabled);
  EXPECT_FALSE(host->button(ID_HOME).visible);
  EXPECT_EQ(dlg->currentUpdateAddr, "http://127.0.0.1/v2/version.txt");

  // Page 3: the connecting timer, both versions from Update.ini, the update info worker.
  dlg->OnOK();
  EXPECT_EQ(dlg->page, 3);
  EXPECT_TRUE(host->timerSet(TIMER_CONNECTING));
  EXPECT_EQ(dlg->timerMode, 0);
  EXPECT_EQ(dlg->shownVersion, "1.0");
  EXPECT_EQ(dlg->fetchingVersion, "1.0");
  EXPECT_TRUE(started("UpdateInfoThread"));
  EXPECT_EQ(dlg->versionCheckRunning, 1);
  EXPECT_EQ(dlg->readyState, 0);
  EXPECT_TRUE(host->button(ID_DOWNLOAD_PAGE).visible);
  // Next on page 3 before anything is ready does nothing.
  dlg->OnOK();
  EXPECT_FALSE(host->ended());
}

// The same dialog with a film playing: a fake decoder of ten 100 ms frames, smaller than the
// window so that the frames' edge shows on the surface.
class LauncherFilm : public LauncherModel {
 protected:
  static constexpr plat::FakeVideoDecoder::Options kFilm{.width = 320, .height = 240, .frames = 10, .fps = 10};
  void SetUp() override {
    film = {};
    plat::setVideoDecoderFactory(plat::FakeVideoDecoder::factory(kFilm, &film));
    LauncherModel::SetUp();
  }
  void TearDown() override {
    LauncherModel::TearDown();
    plat::setVideoDecoderFactory({});
  }
  // Fake time moves on by ms; the handled records and the timers due then.
  void step(uint32_t ms) {
    p().fakeClock().advance(ms);
    pump();
  }
  plat::FakeVideoDecoder::Record film;  // what every decoder the dialog made did
};

TEST_F(LauncherFilm, WaysTheIntroEnds) {
  struct Way {
    const char* name;
    const char* input;  // the raw input that ends it, or null: the film alone
    bool late;          // one late frame tick takes the film to its length
    int delivered;      // frames drawn when page 1 opens (the late tick draws only the last)
  };
  const Way ways[] = {
      {"a key press", "0 KEYDOWN SPACE\n", false, 3},
      {"a left click", "0 BUTTON down left 400 300\n", false, 3},
      {"a right click", "0 BUTTON down right 400 300\n", false, 3},
      // The last frame's tick leaves the position short of the length; the next tick finds the
      // film at its end, and the record it posts then ends the intro.
      {"the film runs out", nullptr, false, kFilm.frames},
      // A tick late past the length delivers the last frame with the position at the length:
      // the next record of any kind ends the intro, before the film reports its end.
      {"the position reaches the length", nullptr, true, 4},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    TearDown();
    SetUp();
    site["/autoupd/server.txt"] = oneGroup();
    ASSERT_EQ(film.opens, 1);
    EXPECT_EQ(film.lastPath, "system\\title.avi");
    ASSERT_EQ(film.starts, 1);
    EXPECT_TRUE(film.running);
    EXPECT_TRUE(host->timerSet(TIMER_FILM));
    // While the film plays, a record that is no press does not end the intro.
    host->post(plat::WM_NULL, 0, 0);
    pump();
    EXPECT_EQ(dlg->page, 0);

    // Each tick draws the frame due at the dialog's top-left, the film's size and no more.
    for (int i = 0; i < 3; ++i) {
      step(40);
      ASSERT_EQ(dlg->page, 0);
      ASSERT_EQ(film.delivered, i + 1);
      const int32_t k = static_cast<int32_t>(dlg->film->times().startMs * kFilm.fps / 1000);
      EXPECT_EQ(k, i);
      const uint32_t colour = plat::FakeVideoDecoder::frameColour(k);
      const plat::Canvas24& s = p().dialogRecord().lastSurface;
      EXPECT_EQ(s.pixel(0, 0), colour);
      EXPECT_EQ(s.pixel(kFilm.width - 1, kFilm.height - 1), colour);
      EXPECT_EQ(s.pixel(kFilm.width, 0), 0u);
      EXPECT_EQ(s.pixel(0, kFilm.height), 0u);
    }

    if (way.input) {
      p().scheduleScript(plat::EventScript::parse(way.input));
      pump();
    } else if (way.late) {
      step(1000);
      ASSERT_EQ(dlg->page, 0);
      EXPECT_GE(dlg->film->times().currentMs, dlg->film->durationMs());
      step(40);
    } else {
      for (int i = 0; i < 50 && dlg->page == 0; ++i) step(40);
    }
    EXPECT_EQ(dlg->page, 1);
    EXPECT_EQ(film.delivered, way.delivered);

    // Page 1 stops the film and its timer; later ticks draw nothing more of it.
    EXPECT_FALSE(host->timerSet(TIMER_FILM));
    EXPECT_EQ(film.closes, 1);
    EXPECT_FALSE(film.running);
    for (int i = 0; i < 5; ++i) step(40);
    EXPECT_EQ(film.delivered, way.delivered);
    EXPECT_EQ(dlg->page, 1);
    EXPECT_EQ(p().dialogRecord().lastSurface.pixel(5, 5), LoadJpgResource("IDR_GB1_JPG")->pixel(5, 5));
  }
}

// The real decoder on a film with a 441 Hz tone, written before the dialog opens.
class LauncherFilmSound : public LauncherModel {
 protected:
  void configure(plat::HeadlessOptions& o) override {
    LauncherModel::configure(o);
    dir.mkdir("system");
    aviwrite::Options film{.width = 64, .height = 48, .fps = 10, .frames = 10, .audio = true, .toneHz = 441};
    film.audioTag = tag;
    ASSERT_TRUE(aviwrite::writeFile(dir.hostPath("system/title.avi"), film));
  }
  // Whether the device played anything loud from sample `from` on.
  bool loudFrom(size_t from) {
    const std::vector<int16_t> mix = hp().headlessAudio()->recording();
    for (size_t i = from; i < mix.size(); ++i)
      if (std::abs(mix[i]) > 1000) return true;
    return false;
  }
  void step(uint32_t ms) {
    p().fakeClock().advance(ms);
    pump();
  }
  uint16_t tag = 1;
};

TEST_F(LauncherFilmSound, IntroIsHeardUntilAKeyEndsItOrSilentWithOneLine) {
  if (!plat::videoDecodingBuilt()) GTEST_SKIP() << "built with VELDRA_VIDEO off";
  for (uint16_t t : {uint16_t{1}, uint16_t{0x7777}}) {
    SCOPED_TRACE(t);
    tag = t;
    TearDown();
    SetUp();
    site["/autoupd/server.txt"] = oneGroup();
    hp().headlessAudio()->startRecording();
    for (int i = 0; i < 5; ++i) step(40);
    ASSERT_EQ(dlg->page, 0);
    EXPECT_EQ(loudFrom(0), t == 1) << "the intro's sound is heard while its picture plays";
    const std::vector<std::string>& lines = p().debugLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("update: film sound track not played", 0) == 0; }),
              t == 1 ? 0 : 1);

    p().scheduleScript(plat::EventScript::parse("0 KEYDOWN SPACE\n"));
    pump();
    ASSERT_EQ(dlg->page, 1);
    const size_t atKey = hp().headlessAudio()->recording().size();
    for (int i = 0; i < 5; ++i) step(40);
    if (t == 1) {
      EXPECT_GT(hp().headlessAudio()->recording().size(), atKey) << "the device went on mixing";
    }
    EXPECT_FALSE(loudFrom(atKey)) << "the key ended the sound with the picture";
  }
}

TEST_F(LauncherModel, ServerListFetchUsesItsWindowThenReadsWhatIsThere) {
  // Nothing on the site: one fetch with the 15 s window, then the built-in list stays.
  const uint32_t before = plat::get().clock().ms();
  dlg->OnOK();
  ASSERT_EQ(fetchWindows.size(), 1u);
  EXPECT_EQ(fetchWindows[0], 15000u);
  EXPECT_GE(plat::get().clock().ms() - before, 15000u);
  EXPECT_EQ(dlg->page, 1);
  EXPECT_EQ(dlg->serverCount, LAUNCHER_BUILTIN_SERVERS);
  // The saved id matches nothing: the first entry.
  chosenServer().id = 999999;
  dlg->OnOK();
  EXPECT_EQ(dlg->chosenIndex, 0);
}

TEST_F(LauncherModel, EnterOnTheIntroReachesTheServerPage) {
  site["/autoupd/server.txt"] = oneGroup();
  p().scheduleScript(plat::EventScript::parse("0 KEYDOWN RETURN\n0 KEYUP RETURN\n"));
  for (int i = 0; i < 5; ++i) pump();
  EXPECT_EQ(dlg->page, 2);
}

TEST_F(LauncherModel, Status) {
  struct Case {
    const char* name;
    uint32_t code;
    std::string versionTxt;  // "" : no files to fetch
    bool barrier;
    int line;
    bool mainRunning;
    const char* box;        // key of the box shown, or null
    bool fatal;             // download page opened, end 10
    const char* worker;     // started, or null
    int ready;
    int end;                // 0: still open
  };
  const std::string files = "[version+]\r\n1.1=5/http://127.0.0.1/a.zip\r\n";
  const std::string barrierFiles = "[version+]\r\n1.1=5/http://127.0.0.1/a.zip\r\n1.2=5/http://127.0.0.1/b.zip\r\n[patch]\r\n1.2=full.exe\r\n";
  const std::string barrierOnly = "[version+]\r\n1.1=5/http://127.0.0.1/a.zip\r\n[patch]\r\n1.1=full.exe\r\n";
  const std::string none = "[version+]\r\n";
  const Case cases[] = {
      {"0x9001", UPD_GET_DOOR_ERROR, none, false, 2, false, "GET_DOOR_ERROR", true, nullptr, 0, 10},
      {"0x9002", UPD_WRITE_DOOR_ERROR, none, false, 2, false, "WRITE_DOOR_ERROR", true, nullptr, 0, 10},
      {"0x9004", UPD_GET_FTP_ERROR, none, false, 2, false, "GET_FTP_ERROR", true, nullptr, 0, 10},
      {"0x9005", UPD_WRITE_FTP_ERROR, none, false, 2, false, "WRITE_FTP_ERROR", true, nullptr, 0, 10},
      {"0x9006", UPD_UPDATE_INFO_READY, none, false, 2, false, nullptr, false, "VersionCheckThread", 0, 0},
      {"0x9007", UPD_CONNECT_FTP_ERROR, none, false, 2, false, "CONNECT_FTP_ERROR", true, nullptr, 0, 10},
      {"0x9008 nothing to fetch", UPD_VERSION_DONE, none, false, 2, false, nullptr, false, "DoorQueryThread", 0, 0},
      {"0x9008 line 0", UPD_VERSION_DONE, none, false, 0, false, "WRITE_FTP_ERROR", false, nullptr, 0, 0},
      {"0x9008 files", UPD_VERSION_DONE, files, false, 2, false, nullptr, false, "DownloadThread", 0, 0},
      {"0x9008 files, main runs", UPD_VERSION_DONE, files, false, 2, true, "PROCESS_EXIT", false, nullptr, 0, 1},
      {"0x9009", UPD_DOWN_FTP_ERROR, none, false, 2, false, "DOWN_FTP_ERROR", true, nullptr, 0, 10},
      {"0x9010", UPD_DOWNLOAD_DONE, files, false, 2, false, nullptr, false, nullptr, 2, 0},
      {"0x9010 barrier", UPD_DOWNLOAD_DONE, barrierFiles, true, 2, false, nullptr, false, nullptr, 0, 0},
      {"0x9011", UPD_DOOR_DONE, none, false, 2, false, nullptr, false, nullptr, 1, 0},
      {"0x9011 barrier", UPD_DOOR_DONE, barrierOnly, true, 2, false, nullptr, false, nullptr, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    doorAnswer = 0;
    clientRunning = c.mainRunning;
    toPage3(entry(1, 100100, c.line, "Demo"));
    workers.clear();
    dir.write("version.txt", c.versionTxt);
    ASSERT_EQ(dlg->engine.CheckVersion(ModulePath("Update.ini"), nullptr, 0), 1);
    dir.write("bin.zip", "partial");
    p().boxes().clear();
    p().openedUrls().clear();
    host->post(plat::WM_UPDATE_STATUS, c.code, 0);
    pump();
    if (c.box) {
      ASSERT_EQ(p().boxes().size(), 1u);
      EXPECT_EQ(p().boxes()[0].text, GetUiText(c.box));
      EXPECT_EQ(p().boxes()[0].caption, "Veldra Saga update client");
      EXPECT_EQ(p().boxes()[0].style, plat::MB_ICONHAND);
      EXPECT_NE(p().boxes()[0].owner, plat::kNoWindow);
      EXPECT_FALSE(dir.exists("bin.zip"));  // the clean-up drops a partial download
    } else {
      EXPECT_TRUE(p().boxes().empty());
    }
    EXPECT_EQ(p().openedUrls().size(), c.fatal ? 1u : 0u);
    if (c.fatal) {
      EXPECT_NE(p().openedUrls()[0].find("/download/client.php"), std::string::npos);
    }
    if (c.worker) {
      EXPECT_TRUE(started(c.worker));
    } else {
      EXPECT_TRUE(workers.empty());
    }
    // The version label takes the check's target when the check reports, not while it runs.
    if (c.code == UPD_VERSION_DONE) {
      EXPECT_EQ(dlg->targetVersion, c.versionTxt == files ? "1.1" : "");
    } else {
      EXPECT_EQ(dlg->targetVersion, "");
    }
    EXPECT_EQ(dlg->readyState, c.ready);
    EXPECT_EQ(host->ended() ? host->endCode() : 0, c.end);
    if (c.ready) {
      EXPECT_TRUE(host->timerSet(TIMER_READY));
      EXPECT_FALSE(host->timerSet(TIMER_CONNECTING));
      EXPECT_EQ(dlg->timerMode, 3);
    }
    EXPECT_EQ(selfReplaced.size(), c.code == UPD_DOWNLOAD_DONE && c.barrier ? 1u : 0u);
  }
}

TEST_F(LauncherModel, ReadyStatesEndTheDialogOnNext) {
  toPage3(entry(1, 100100, 2, "Demo"));
  dir.write("version.txt", "[version+]\r\n");
  host->post(plat::WM_UPDATE_STATUS, UPD_DOOR_DONE, 0);
  pump();
  ASSERT_EQ(dlg->readyState, 1);
  dlg->OnOK();
  EXPECT_TRUE(host->ended());
  EXPECT_EQ(host->endCode(), UPDATE_END_START);
  EXPECT_FALSE(host->visible());

  TearDown();
  SetUp();
  toPage3(entry(1, 100100, 2, "Demo"));
  host->post(plat::WM_UPDATE_STATUS, UPD_DOWNLOAD_DONE, 0);
  pump();
  ASSERT_EQ(dlg->readyState, 2);
  dlg->OnOK();
  EXPECT_EQ(host->endCode(), UPDATE_END_QUIT);
  ASSERT_EQ(selfReplaced.size(), 1u);
  EXPECT_EQ(selfReplaced[0], plat::get().process().currentId());
}

TEST_F(LauncherModel, Quit) {
  struct Case {
    const char* name;
    int page;
    int ready;
    int flag;        // version check running
    bool download;   // a download runs
    int answer;      // IDOK or IDCANCEL
    bool asked;
    bool exited;
    bool selfReplace;
    bool zipDeleted;
    int end;
  };
  const Case cases[] = {
      {"page 1, OK", 1, 0, 0, false, plat::IDOK, true, true, false, false, 0},
      {"page 2, cancel", 2, 0, 0, false, plat::IDCANCEL, true, false, false, false, 0},
      {"ready 1, OK", 3, 1, 1, false, plat::IDOK, true, true, false, false, 0},
      {"check runs, OK", 3, 0, 1, false, plat::IDOK, true, true, false, false, 0},
      {"check runs, cancel", 3, 0, 1, false, plat::IDCANCEL, true, false, false, false, 0},
      {"ready 2 with the flag asks", 3, 2, 1, false, plat::IDOK, true, true, false, false, 0},
      {"ready 2, flag cleared", 3, 2, 0, false, plat::IDOK, false, false, true, true, 2},
      {"download, flag cleared, OK", 3, 0, 0, true, plat::IDOK, true, true, false, true, 0},
      {"download, flag cleared, cancel", 3, 0, 0, true, plat::IDCANCEL, true, false, false, false, 0},
      {"idle, flag cleared", 3, 0, 0, false, plat::IDOK, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    site["/autoupd/server.txt"] = entry(1, 100100, 2, "Demo");
    while (dlg->page < c.page) dlg->OnOK();
    dlg->readyState = static_cast<uint8_t>(c.ready);
    dlg->versionCheckRunning = c.flag;  // the test setter of a flag the dialog never clears
    dlg->downloadRunning = c.download;
    dir.write("bin.zip", "partial");
    p().boxes().clear();
    p().boxAnswers().push_back(c.answer);
    bool exited = false;
    try {
      dlg->OnCancel();
    } catch (const plat::test::ExitCalled& e) {
      exited = true;
      EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(exited, c.exited);
    ASSERT_EQ(p().boxes().size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(p().boxes()[0].text, "Do you want to quit the program?");
      EXPECT_EQ(p().boxes()[0].style, plat::MB_OKCANCEL | plat::MB_ICONQUESTION);
    }
    p().boxAnswers().clear();
    EXPECT_EQ(selfReplaced.size(), c.selfReplace ? 1u : 0u);
    EXPECT_EQ(!dir.exists("bin.zip"), c.zipDeleted);
    EXPECT_EQ(host->ended() ? host->endCode() : 0, c.end);
    if (c.flag && !c.exited) {
      EXPECT_EQ(dlg->cancelRequested, 0);
    }
  }
}

// SIGTERM or SIGINT (the platform's end from outside) on any page ends the run with its status:
// no question, no box, no page step, no clean-up (a partial download stays for the next run),
// and the workers are told to stop. The program's exit status is that end code.
TEST_F(LauncherModel, EndFromOutsideOnEveryPage) {
  const struct {
    const char* name;
    int page;
    bool download;
    int ready;
  } cases[] = {
      {"intro", 0, false, 0},  // no film: any other record would end the intro
      {"server page", 2, false, 0},
      {"download", 3, true, 0},
      {"ready to start", 3, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    site["/autoupd/server.txt"] = entry(1, 100100, 2, "Demo");
    while (dlg->page < c.page) dlg->OnOK();
    dlg->downloadRunning = c.download;
    dlg->readyState = static_cast<uint8_t>(c.ready);
    dir.write("bin.zip", "partial");
    p().boxes().clear();
    p().events().requestEnd(143);
    pump();
    EXPECT_TRUE(host->ended());
    EXPECT_EQ(host->endCode(), 143);
    EXPECT_EQ(dlg->endCode(), 143);
    EXPECT_EQ(dlg->page, c.page);
    EXPECT_TRUE(dlg->stopRequested);
    EXPECT_TRUE(p().boxes().empty());
    EXPECT_TRUE(p().openedUrls().empty());
    EXPECT_TRUE(selfReplaced.empty());
    EXPECT_TRUE(dir.exists("bin.zip"));
  }
  const std::pair<int, int> statuses[] = {
      {143, 143}, {130, 130}, {UPDATE_END_START, 0}, {UPDATE_END_QUIT, 0}, {UPDATE_END_FATAL, 255}};
  for (const auto& [end, status] : statuses) EXPECT_EQ(ExitStatusOf(end), status) << end;
}

TEST_F(LauncherModel, VersionCheckGivingUpAfterACancelPostsOnTheAnswer) {
  toPage3(entry(1, 100100, 2, "Demo"));
  // The check fails while the question is up: the worker records it gave up and posts nothing.
  dlg->cancelRequested = 1;
  dlg->VersionCheckThread();  // no version.txt: the check fails
  EXPECT_EQ(dlg->versionCheckGaveUp, 1);
  pump();
  EXPECT_FALSE(host->ended());
  p().boxAnswers().push_back(plat::IDCANCEL);
  dlg->OnCancel();
  p().boxes().clear();
  pump();  // the posted UPD_CONNECT_FTP_ERROR is the fatal road
  ASSERT_EQ(p().boxes().size(), 1u);
  EXPECT_EQ(p().boxes()[0].text, GetUiText("CONNECT_FTP_ERROR"));
  EXPECT_EQ(host->endCode(), UPDATE_END_FATAL);
}

TEST_F(LauncherModel, Grid) {
  std::string list;
  for (int i = 1; i <= 5; ++i) list += entry(i, 100100 + i * 100, i % 5, "S" + std::to_string(i));
  list += entry(6, 200100, 1, "Far");
  toPage2(list);
  ASSERT_EQ(dlg->GroupEntries().size(), 5u);
  const plat::Point corners[] = {{205, 176}, {303, 176}, {401, 176}, {499, 176}, {205, 236}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(ServerButtonRect(k).left, corners[k].x);
    EXPECT_EQ(ServerButtonRect(k).top, corners[k].y);
    EXPECT_FALSE(dlg->DragsAt({corners[k].x + 3, corners[k].y + 3}));
  }
  EXPECT_TRUE(dlg->DragsAt({280, 190}));  // the gap between two buttons
  EXPECT_TRUE(dlg->DragsAt({700, 300}));  // past the grid's edge
  // A press does nothing; the release inside the fourth chooses it.
  dlg->OnLButtonDown({500, 180});
  EXPECT_EQ(dlg->chosenIndex, 0);
  dlg->OnLButtonUp({280, 190});
  EXPECT_EQ(dlg->chosenIndex, 0);
  dlg->OnLButtonUp({500, 180});
  EXPECT_EQ(dlg->chosenIndex, 3);
  EXPECT_EQ(chosenServer().id, 100500);
  EXPECT_EQ(dlg->currentUpdateAddr, "http://127.0.0.1/v4/version.txt");
  // The tabs switch groups: each enables the other and disables itself.
  dlg->onCommand(ID_TAB_GROUP2);
  EXPECT_EQ(dlg->currentGroup, 2);
  EXPECT_EQ(dlg->GroupEntries().size(), 1u);
  EXPECT_FALSE(host->button(ID_TAB_GROUP2).enabled);
  EXPECT_TRUE(host->button(ID_TAB_GROUP1).enabled);
  dlg->onCommand(ID_TAB_GROUP1);
  EXPECT_EQ(dlg->currentGroup, 1);
  EXPECT_TRUE(host->button(ID_TAB_GROUP2).enabled);
  EXPECT_FALSE(host->button(ID_TAB_GROUP1).enabled);
}

TEST_F(LauncherModel, DragTestByPage) {
  // On SDL the hit test takes a dragging press before the dialog sees it: the intro, which any
  // press ends, never drags; later pages drag wherever no button is.
  site["/autoupd/server.txt"] = oneGroup();
  const plat::Point clear[] = {{10, 10}, {400, 300}, {700, 560}};
  for (int page = 0; page <= 3; ++page) {
    SCOPED_TRACE(page);
    ASSERT_EQ(dlg->page, page);
    for (const plat::Point& pt : clear) EXPECT_EQ(dlg->DragsAt(pt), page != 0) << pt.x << "," << pt.y;
    if (page < 3) dlg->OnOK();
  }
}

TEST_F(LauncherModel, EmptyListChoosesNothing) {
  chosenServer() = SERVER_ENTRY{};
  toPage2("id1=0\r\n" + entry(2, 100200, 2, "Stale"));
  EXPECT_EQ(dlg->serverCount, 0);
  EXPECT_TRUE(dlg->GroupEntries().empty());
  EXPECT_EQ(chosenServer().id, 0);
  dlg->OnOK();  // Next does nothing
  EXPECT_EQ(dlg->page, 2);
  p().boxAnswers().push_back(plat::IDOK);
  EXPECT_THROW(dlg->OnCancel(), plat::test::ExitCalled);  // quitting stays possible
}

TEST_F(LauncherModel, Progress) {
  EXPECT_EQ(AllFilesBarWidth(0, 0, 0), 0);
  EXPECT_EQ(AllFilesBarWidth(5000000, 0, 10000000), 254);
  EXPECT_EQ(AllFilesBarWidth(4000000000LL, 200000000LL, 4200000000LL), 509);
  EXPECT_EQ(AllFilesBarWidth(2000000000LL, 100000000LL, 4200000000LL), 254);
  EXPECT_EQ(AllFilesBarWidth(-5, 0, 10), 0);
  EXPECT_EQ(AllFilesBarWidth(20, 0, 10), 509);
  EXPECT_EQ(FileBarWidth(100), 509);
  EXPECT_EQ(FileBarWidth(250), 509);
  EXPECT_EQ(FileBarWidth(-3), 0);
  EXPECT_EQ(FilePercent(7, 7), 99);
  EXPECT_EQ(FilePercent(10, 10), 100);
  EXPECT_EQ(FilePercent(0, 0), 0);
  EXPECT_EQ(FilePercent(1, 2147483647), 2147483647);  // 2e11 percent, held in range
  EXPECT_EQ(FilePercent(10, -5), 0);
  EXPECT_EQ(TransferRate(100, 40, 0), 0);
  EXPECT_EQ(TransferRate(100, 40, 3), 20);
  EXPECT_EQ(ByteCountText(1000, 1024, 0, 1024), "1000/1024");
  EXPECT_EQ(ByteCountText(1025, 4096, 0, 1025), "1KB/4KB");

  // Through the sink: reports queued on the worker, applied in order on the UI thread.
  toPage3(entry(1, 100100, 2, "Demo"));
  dlg->totalBytes = 17;
  dlg->fileCount = 2;
  dlg->OnFetchVersion("1.1");
  dlg->OnFileStart();
  dlg->OnFileProgress(7, 7, 0);
  pump();
  EXPECT_EQ(dlg->timerMode, 2);
  EXPECT_TRUE(host->timerSet(TIMER_DOWNLOADING));
  EXPECT_FALSE(host->timerSet(TIMER_CONNECTING));
  EXPECT_EQ(dlg->percent, 99);
  EXPECT_TRUE(dlg->downloadRunning);
  EXPECT_EQ(dlg->fetchingVersion, "1.1");
  EXPECT_EQ(dlg->shownVersion, "1.0");
  dlg->OnFileDone(7);
  dlg->OnFetchVersion("1.2");
  dlg->OnFileStart();
  dlg->OnFileProgress(10, 10, 0);
  pump();
  EXPECT_EQ(dlg->filesDone, 1);
  EXPECT_EQ(dlg->finishedBytes, 7);
  EXPECT_EQ(dlg->percent, 100);
  EXPECT_EQ(dlg->shownVersion, "1.1");
  dlg->OnFileDone(10);
  pump();
  EXPECT_EQ(dlg->percent, 100);
  EXPECT_FALSE(dlg->downloadRunning);
}

TEST_F(LauncherModel, Timers) {
  toPage3(entry(1, 100100, 2, "Demo"));
  // The connecting text's dots go 0, 1, 2, 3 and around again.
  std::vector<uint64_t> hashes;
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(dlg->dots, i % 4);
    dlg->OnTimer(TIMER_CONNECTING);
    hashes.push_back(p().dialogRecord().lastHash);
  }
  EXPECT_EQ(hashes[0], hashes[4]);
  EXPECT_NE(hashes[0], hashes[1]);
  EXPECT_NE(hashes[1], hashes[2]);
  // 91000 draws the download text on the status line while a download runs, and the check text
  // at the top left while the door list is written.
  const plat::Rect statusLine{103, 473, 373, 491}, checkLine{20, 128, 250, 150};
  const auto changedIn = [](const plat::Canvas24& a, const plat::Canvas24& b, const plat::Rect& r) {
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) return true;
    return false;
  };
  const auto tick = [&](uint32_t id, const plat::Rect& changes, const plat::Rect& stays) {
    const plat::Canvas24 before = p().dialogRecord().lastSurface;
    dlg->OnTimer(id);
    const plat::Canvas24& after = p().dialogRecord().lastSurface;
    EXPECT_TRUE(changedIn(before, after, changes));
    EXPECT_FALSE(changedIn(before, after, stays));
  };
  dlg->downloadRunning = true;
  dlg->fetchingVersion = "1.1";
  dlg->dots = 1;
  tick(TIMER_DOWNLOADING, statusLine, checkLine);
  dlg->checking = true;
  tick(TIMER_DOWNLOADING, checkLine, statusLine);
  // 91001 moves the fetched version into the shown one and writes "Next to enter game" at
  // (103, 473) over the download text. The fake glyphs are 7 pixels wide: 'N' (the 1st) a block,
  // ' ' (the 5th) blank and 'o' (the 7th) a hollow box, where the download text "1.1Updating
  // client" had the blocks 'p' and 'a'.
  dlg->fetchingVersion = "1.3";
  dlg->OnTimer(TIMER_READY);
  EXPECT_EQ(dlg->shownVersion, "1.3");
  {
    const plat::Canvas24& s = p().dialogRecord().lastSurface;
    const std::unique_ptr<plat::Canvas24> bg = LoadJpgResource("IDR_GB1_JPG");
    ASSERT_NE(bg, nullptr);
    const auto glyphX = [](int n) { return 103 + 7 * n; };
    EXPECT_EQ(s.pixel(103, 473), 0xFFFFFFu);
    EXPECT_EQ(s.pixel(109, 486), 0xFFFFFFu);
    EXPECT_EQ(s.pixel(glyphX(4) + 3, 480), bg->pixel(glyphX(4) + 3, 480));
    EXPECT_EQ(s.pixel(glyphX(6), 480), 0xFFFFFFu);
    EXPECT_EQ(s.pixel(glyphX(6) + 3, 480), bg->pixel(glyphX(6) + 3, 480));
    EXPECT_NE(bg->pixel(glyphX(6) + 3, 480), 0xFFFFFFu);
  }
  // Nothing is drawn on other pages.
  TearDown();
  SetUp();
  const uint64_t idle = p().dialogRecord().presents;
  dlg->OnTimer(TIMER_CONNECTING);
  dlg->OnTimer(TIMER_READY);
  EXPECT_EQ(p().dialogRecord().presents, idle);
}

TEST_F(LauncherModel, MessageMap) {
  EXPECT_NE(host->send(plat::WM_QUERYDRAGICON, 0, 0), 0);
  // The notice page's arrival reaches the view.
  ASSERT_TRUE(deliverNotices());
  pump();
  EXPECT_EQ(dlg->noticeFrame->view.text, "notice");
  // Iconic, the paint is the icon centred and nothing of the page shown before (its background
  // would stay in the corner).
  const std::unique_ptr<plat::Canvas24> icon = LoadJpgResource("IDR_ICON_JPG");
  ASSERT_NE(icon, nullptr);
  dlg->page = 1;
  host->invalidate();
  pump();
  ASSERT_NE(LoadJpgResource("IDR_GB1_JPG")->pixel(5, 5), 0u);
  ASSERT_EQ(p().dialogRecord().lastSurface.pixel(5, 5), LoadJpgResource("IDR_GB1_JPG")->pixel(5, 5));
  host->show(plat::ShowMode::Minimise);
  host->invalidate();
  pump();
  const plat::Canvas24& s = p().dialogRecord().lastSurface;
  const int32_t left = (800 - icon->width()) / 2, top = (600 - icon->height()) / 2;
  EXPECT_EQ(s.pixel(left + 1, top + 1), icon->pixel(1, 1));
  EXPECT_EQ(s.pixel(left + icon->width() - 2, top + icon->height() - 2),
            icon->pixel(icon->width() - 2, icon->height() - 2));
  EXPECT_EQ(s.pixel(5, 5), 0u);
  host->show(plat::ShowMode::Restore);
  dlg->page = 0;
  // The event-driven gateway form: a failed connect event is the fatal road.
  toPage3(entry(1, 100100, 2, "Demo"));
  host->post(WM_DOOR_SOCKET, 0, static_cast<int32_t>(16u | (10061u << 16)));
  pump();
  EXPECT_EQ(host->endCode(), UPDATE_END_FATAL);
}

}  // namespace
