// Hostile answers of the publisher's web server, as the launcher meets them: lengths that lie,
// bodies over the ceilings, files of any size left by an older run. The launcher runs with the
// program's own fetches against the scripted server; each hostile run must end in its error,
// leave no file over the ceilings in the game folder, and the next start with sound answers must
// go through to the end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/scripted_http_server.h"
#include "tests/updater/http_fixture.h"
#include "tests/updater/launcher_fixture.h"
#include "tools/mkzip/mkzip.h"
#include "updater/launcher/launcher_config.h"
#include "updater/launcher/ui_text.h"
#include "updater/net/fetch_limits.h"
#include "updater/net/notice_fetch.h"

namespace {

namespace fs = std::filesystem;
using namespace updater;
using veldra_test::HttpHandler;
using veldra_test::HttpReply;
using veldra_test::HttpRequest;
using veldra_test::ScriptedHttpServer;

constexpr int64_t kTwoGiB = 2147483647;

// A head announcing `length` bytes, then `body` whatever that length says.
HttpHandler announcing(int64_t length, std::string body) {
  return [length, body](const HttpRequest&) {
    return HttpReply{ScriptedHttpServer::head("HTTP/1.1 200 OK", {"Content-Length: " + std::to_string(length)}),
                     body};
  };
}
// A file served as a web server does, `junk` sent after each answer's last byte.
HttpHandler served(std::string content, std::string junk = {}) {
  return [content, junk](const HttpRequest& r) {
    HttpReply reply = ScriptedHttpServer::serveFile(r, content);
    reply.body += junk;
    return reply;
  };
}

class HostileSite : public veldra_test::LauncherTest {
 protected:
  void configure(plat::HeadlessOptions& o) override {
    o.realClock = true;  // real sockets: the downloads' waits are real waits
    if (web.port() == 0) {
      ASSERT_TRUE(web.start());
    }
    dir.write("registry.ini", "[HKLM\\Software\\Veldra\\Launcher]\r\nPublisher=" + web.url("") + "\r\n");
  }
  void SetUp() override {
    LauncherTest::SetUp();
    const Timing fast = http_test::fastTiming();
    dlg->services.fetch = ProgramLauncherServices(fast).fetch;
    dlg->timing.smallFetchWindowMs = 200;
    dlg->engine.timing = fast;
    dlg->engine.timing.patchFetchWindowMs = 200;
    hp().debugLines().clear();
    hp().boxes().clear();
  }

  // The sound site: one server whose version file leads from 1.0 to 1.1 with one archive.
  void soundSite() {
    serverTxt = "id1=100100\r\nline1=1\r\nloginIP1=127.0.0.1\r\nver1=1.0\r\nname1=Demo\r\nloginPort1=9000\r\n"
                "updateAddr1=" + web.url("/version.txt") + "\r\n";
    std::string error;
    mkzip::Entry e;
    e.name = "new.txt";
    e.data = "delivered";
    ASSERT_TRUE(mkzip::writeZip(dir.hostPath("made.zip"), {e}, &error)) << error;
    patch = dir.read("made.zip");
    fs::remove(dir.hostPath("made.zip"));
    web.route("/autoupd/server.txt", served(serverTxt));
    web.route("/version.txt", served(versionTxt(std::to_string(patch.size()))));
    web.route("/p.zip", served(patch));
  }

  // Page 0 to 1 (the server list), then on to the end of the workers: an error box or a ready
  // state.
  void runLauncher(bool pastTheList) {
    dlg->OnOK();
    if (!pastTheList) return;
    dlg->OnOK();
    dlg->OnOK();
    for (int i = 0; i < 6 && run(); ++i) pump();
    pump();
  }
  bool said(const std::string& part) {
    for (const std::string& line : hp().debugLines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // The next start, with the site sound again, goes through the download to its end.
  void expectNextStartGoesThrough() {
    TearDown();
    SetUp();
    soundSite();
    runLauncher(true);
    EXPECT_TRUE(hp().boxes().empty());
    EXPECT_EQ(dlg->serverCount, 1);
    EXPECT_EQ(dlg->readyState, 2);
    EXPECT_EQ(dir.read("new.txt"), "delivered");
    fs::remove(dir.hostPath("new.txt"));
    expectFolderWithinCeilings();
  }
  // Every file of the game folder within the ceiling, and no temporary left.
  void expectFolderWithinCeilings() {
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
      if (!e.is_regular_file()) continue;
      EXPECT_LE(static_cast<int64_t>(e.file_size()), SMALL_FILE_MAX) << e.path();
      EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    }
  }


 public:  // what the rows' answers are made from
  std::string versionTxt(const std::string& size) { return "[version+]\r\n1.1=" + size + "/" + web.url("/p.zip") + "\r\n"; }
  ScriptedHttpServer web;
  std::string serverTxt, patch;
};

TEST_F(HostileSite, EachAnswerEndsInItsErrorAndTheNextStartWorks) {
  const std::string junk(300000, 'j');
  struct Row {
    const char* name;
    const char* path;
    // The hostile answer, made once the sound site is known.
    std::function<HttpHandler(HostileSite&)> answer;
    bool pastTheList;  // the run goes on to the version check and the download
    const char* box;   // the error box it ends in; null: none
    uint8_t ready;     // the ready state it reaches without a box
    const char* line;  // part of the debug line that says why; null: none
  };
  const Row rows[] = {
      {"server.txt: 2 GiB announced, 5 bytes sent", "/autoupd/server.txt",
       [](HostileSite&) { return announcing(kTwoGiB, "id1=1"); }, false, nullptr, 0, "not accepted (at most 262144)"},
      {"server.txt: over the ceiling, every byte sent", "/autoupd/server.txt",
       [](HostileSite&) { return served(std::string(SMALL_FILE_MAX + 1, '#')); }, false,
       nullptr, 0, "update: server list not fetched"},
      {"server.txt: a body running on past its length", "/autoupd/server.txt",
       [&](HostileSite& t) { return served(t.serverTxt, junk); }, false, nullptr, 0, nullptr},
      {"version.txt: 2 GiB announced, 5 bytes sent", "/version.txt",
       [](HostileSite&) { return announcing(kTwoGiB, "[ver"); }, true, "WRITE_DOOR_ERROR", 0, "not accepted"},
      {"version.txt: over the ceiling, every byte sent", "/version.txt",
       [](HostileSite&) { return served(std::string(SMALL_FILE_MAX + 1, '\n')); }, true,
       "WRITE_DOOR_ERROR", 0, "not accepted"},
      {"patch: 2 GiB answered for the announced size, 10 bytes sent", "/p.zip",
       [](HostileSite&) { return announcing(kTwoGiB, "0123456789"); }, true, "DOWN_FTP_ERROR", 0, "(announced "},
      {"patch: one byte more than announced", "/p.zip", [](HostileSite& t) { return served(t.patch + "x"); }, true,
       "DOWN_FTP_ERROR", 0, "(announced "},
      {"patch: one byte fewer than announced", "/p.zip",
       [](HostileSite& t) { return served(t.patch.substr(0, t.patch.size() - 1)); }, true, "DOWN_FTP_ERROR", 0,
       "(announced "},
      {"patch: a body running on past its length", "/p.zip", [&](HostileSite& t) { return served(t.patch, junk); },
       true, nullptr, 2, nullptr},
      {"patch without an announced size, over the ceiling for one", "/version.txt",
       [](HostileSite& t) {
         t.web.route("/p.zip", announcing(UNANNOUNCED_PATCH_MAX + 1, "x"));
         return served(t.versionTxt(""));
       },
       true, "DOWN_FTP_ERROR", 0, "not accepted (at most 536870912)"},
  };
  bool first = true;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    soundSite();
    // The list an earlier start fetched stays when this one's fetch fails.
    dir.write("server.cfg", serverTxt);
    web.route(row.path, row.answer(*this));
    runLauncher(row.pastTheList);
    EXPECT_EQ(dlg->serverCount, 1);
    EXPECT_TRUE(dir.read("server.cfg") == serverTxt);  // no dump of a quarter megabyte
    if (row.line) {
      EXPECT_TRUE(said(row.line));
    }
    if (row.box) {
      ASSERT_EQ(hp().boxes().size(), 1u);
      EXPECT_EQ(hp().boxes()[0].text, GetUiText(row.box));
    } else {
      EXPECT_TRUE(hp().boxes().empty());
      EXPECT_EQ(dlg->readyState, row.ready);
    }
    expectFolderWithinCeilings();

    expectNextStartGoesThrough();
  }
}

TEST_F(HostileSite, AForgedLengthTheVersionFileMatchesTakesNoMoreThanItsBytes) {
  // 2 GiB announced by the version file and claimed by every answer, 10 bytes sent per segment:
  // the patch fails, and "bin.zip" holds storage for about the bytes that came, not the claim.
  soundSite();
  dlg->engine.timing.segmentStallMs = 300;
  web.route("/version.txt", served(versionTxt(std::to_string(kTwoGiB))));
  web.route("/p.zip", [](const HttpRequest& r) { return ScriptedHttpServer::claimLength(r, kTwoGiB, 10); });
  runLauncher(true);
  ASSERT_EQ(hp().boxes().size(), 1u);
  EXPECT_EQ(hp().boxes()[0].text, GetUiText("DOWN_FTP_ERROR"));
  EXPECT_LE(dir.allocatedBytes("bin.zip"), uint64_t(1) << 20);
  std::remove(dir.hostPath("bin.zip").c_str());
  expectNextStartGoesThrough();
}

TEST_F(HostileSite, HugeFilesLeftByAnOlderRunAreRefusedAtOnce) {
  soundSite();
  for (const char* name : {"server.cfg", "version.txt", "bin.zip", "break.bak"}) {
    std::ofstream(dir.hostPath(name)).put('x');
    fs::resize_file(dir.hostPath(name), uint64_t(kTwoGiB));  // sparse: no disk is used
  }
  // The publisher is unreachable this time: the list is read from the 2 GiB file, and refused.
  web.route("/autoupd/server.txt", announcing(0, ""));
  const auto start = std::chrono::steady_clock::now();
  runLauncher(false);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(said("server.cfg refused: 2147483647 bytes"));
  EXPECT_EQ(dlg->serverCount, LAUNCHER_BUILTIN_SERVERS);
  // The version file is read by the version check alone.
  EXPECT_EQ(dlg->engine.CheckVersion(ModulePath("Update.ini"), nullptr, 0), 0);
  EXPECT_TRUE(said("version.txt refused: 2147483647 bytes"));

  // The next start fetches the small files over the huge ones, and the download leaves none of
  // its own behind.
  expectNextStartGoesThrough();
}

TEST_F(HostileSite, NoticePages) {
  const std::string page = "<p>notice</p>";
  struct Row {
    const char* name;
    HttpHandler answer;
    std::optional<std::string> want;
  };
  const Row rows[] = {
      {"sound", announcing(static_cast<int64_t>(page.size()), page), page},
      {"without a length", [&](const HttpRequest&) { return HttpReply{"HTTP/1.1 200 OK\r\n\r\n", page}; }, page},
      {"2 GiB announced, 5 bytes sent", announcing(kTwoGiB, page.substr(0, 5)), std::nullopt},
      {"a length over the ceiling", announcing(SMALL_FILE_MAX + 1, std::string(SMALL_FILE_MAX + 1, 'x')),
       std::nullopt},
      {"without a length, a body over the ceiling",
       [](const HttpRequest&) { return HttpReply{"HTTP/1.1 200 OK\r\n\r\n", std::string(SMALL_FILE_MAX + 1, 'x')}; },
       std::nullopt},
      {"a body running on past its length", announcing(static_cast<int64_t>(page.size()), page + "<p>more</p>"), page},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    web.route("/notice", row.answer);
    EXPECT_EQ(FetchNoticePage(web.url("/notice"), http_test::fastTiming()), row.want);
  }
}

}  // namespace
