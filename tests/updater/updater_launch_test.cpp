// The client launch: the line block through the hand-over pipe into a stub client, which sees
// descriptor 3, the two start-up variables and nothing else of ours; first in this process, then
// through the update program as the player starts it (a copy beside the stub client in a game
// folder, the scripted gateway in-process, the headless backend on the real clock). Every process started
// here is waited for and, when it overstays, stopped by its own process id.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/nginx_fixture.h"
#include "tests/support/pipe_feeder.h"
#include "tests/updater/gateway_fixture.h"
#include "tests/updater/sentinel_fixture.h"
#include "tools/mkzip/mkzip.h"
#include "tools/testserver/server.h"
#include "updater/launcher/client_launch.h"
#include "updater/net/http_downloader.h"
#include "updater/net/resume_record.h"

namespace {

namespace fs = std::filesystem;
using gateway_test::Bytes;

// The game folder lies inside a sentinel folder: nothing outside it may change.
class UpdaterLaunch : public patch_test::SentinelTest {
 protected:
  static constexpr uint32_t kSpeed = 8;
  void SetUp() override {
    SentinelTest::SetUp();
    fs::copy_file(VELDRA_UPDATE_BIN, game("update"));
    fs::copy_file(VELDRA_STUB_MAIN_BIN, game("main"));
    // The publisher's web server: the server list and the version file come from it.
    ASSERT_TRUE(web.start()) << web.error();
    put("registry.ini", "[HKLM\\Software\\Veldra\\Launcher]\r\nPublisher=http://127.0.0.1:" +
                                  std::to_string(web.port()) + "\r\n");
    web.writeFile("version.txt", "[version+]\r\n");
  }
  void TearDown() override {
    veldra_test::stopProcess(updatePid_);
    veldra_test::stopProcess(clientPid_);
    if (server_) server_->stop();
    if (serving_.joinable()) serving_.join();
    const int nginx = web.pid();
    EXPECT_TRUE(web.stop());
    EXPECT_FALSE(veldra_test::processAlive(nginx));
    SentinelTest::TearDown();
  }

  // Runs update against a gateway playing `script` (port 0: a port nothing listens on); the
  // exit status, or nullopt when it had to be stopped. The updater's idle time runs 8 times the
  // wall (the launcher's pages wait for a person's presses, the fatal end for two windows of
  // tries), and the gateway's script counts the time it jumps over.
  std::optional<int> runUpdate(const std::string& script, bool withGateway = true) {
    startUpdate(script, withGateway);
    return finishUpdate(90000);
  }
  // runUpdate in two halves: the start returns at once (updatePid_ is the program's id).
  void startUpdate(const std::string& script, bool withGateway = true) {
    testserver::Options o;
    o.skipFile = game("run.skip");
    o.gatewayPort = 0;
    o.maxSeconds = 60;
    o.idleSeconds = 60;
    server_ = std::make_unique<testserver::Server>(o, testserver::Script::parse(script));
    testserver::Server& server = *server_;
    std::string error;
    EXPECT_TRUE(server.listen(error)) << error;
    uint16_t port = server.gatewayPort();
    if (withGateway) {
      serving_ = std::thread([&server] { server.run(); });
    } else {
      // A port that refuses: one the system gave and then took back.
      plat::net::Socket probe = plat::net::listen("127.0.0.1", 0, 1);
      port = plat::net::local(probe)->port;
    }
    web.writeFile("autoupd/server.txt", "id1=100100\r\nline1=1\r\nloginIP1=127.0.0.1\r\nver1=1.0.1\r\nname1=Demo\r\n"
                                        "loginPort1=" + std::to_string(port) + "\r\nupdateAddr1=" +
                                        web.url("/version.txt") + "\r\n");
    updatePid_ = veldra_test::startProcess(game("update"), {},
                                           {{"VELDRA_PLATFORM", "headless"},
                                            {"VELDRA_HEADLESS_CLOCK", "real"},
                                            {"VELDRA_HEADLESS_SPEED", std::to_string(kSpeed)},
                                            {"VELDRA_HEADLESS_SKIP_FILE", game("run.skip")},
                                            {"VELDRA_GAME_DIR", dir.hostPath("game")},
                                            {"VELDRA_DEBUG_OUT", "1"},
                                            {"VELDRA_EVENT_SCRIPT", events}},
                                           game("stderr.txt"));
    EXPECT_GT(updatePid_, 0);
    lastUpdatePid = updatePid_;
  }
  std::optional<int> finishUpdate(int timeoutMs) {
    const std::optional<int> status = veldra_test::waitProcess(updatePid_, timeoutMs);
    if (!status) veldra_test::stopProcess(updatePid_);
    updatePid_ = -1;
    server_->stop();
    if (serving_.joinable()) serving_.join();
    server_.reset();
    stderrText = get("stderr.txt");
    // The client update started, by the id its debug line gives.
    std::smatch m;
    if (std::regex_search(stderrText, m, std::regex("update: client started, (\\d+) lines, pid (\\d+)"))) {
      clientLines = std::stoi(m[1]);
      clientPid_ = std::stoi(m[2]);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (veldra_test::processAlive(clientPid_) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_FALSE(veldra_test::processAlive(clientPid_)) << "the client overstayed";
    }
    return status;
  }
  // Waits, bound by progress, until the running update's first numbered staging folder holds its
  // file `n` (files are being staged), or until it ends or `seconds` pass; says whether it does.
  bool awaitStaged(int n, int seconds) {
    const auto staged = [&] {
      for (const auto& e : fs::directory_iterator(game("")))
        if (e.path().filename().string().rfind(".unzip-", 0) == 0 && fs::exists(e.path() / "0" / std::to_string(n)))
          return true;
      return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!staged() && veldra_test::processAlive(updatePid_) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return staged();
  }
  // No staging folder is left in the game folder.
  void expectNoStaging() {
    for (const auto& e : fs::directory_iterator(game("")))
      EXPECT_NE(e.path().filename().string().rfind(".unzip-", 0), 0u) << e.path();
  }
  // LaunchClient in this process: the stub gets the block; waits until it has written its report.
  bool launch(const std::vector<uint8_t>& block) {
    fs::remove(game("launch.txt"));
    const updater::ClientLaunch l = updater::LaunchClient(game("main"), block);
    if (!l.pid) return false;
    clientPid_ = *l.pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (veldra_test::processAlive(clientPid_)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    clientPid_ = -1;
    return has("launch.txt");
  }
  // The stub saw 0 to 3, and beyond them only what the test's own caller left inheritable (a
  // descriptor without close-on-exec reaches any child).
  void expectOnlyPipeInherited() {
    std::vector<int> fromCaller;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
      const int fd = std::stoi(e.path().filename().string());
      if (fd > 3 && veldra_test::isOpenFd(fd) && !veldra_test::isCloseOnExec(fd)) fromCaller.push_back(fd);
    }
    std::istringstream open(report("open"));
    std::vector<int> seen;
    for (int fd = 0; open >> fd;) seen.push_back(fd);
    for (int want = 0; want <= 3; ++want) EXPECT_NE(std::find(seen.begin(), seen.end(), want), seen.end()) << want;
    for (int fd : seen) {
      const bool caller = std::find(fromCaller.begin(), fromCaller.end(), fd) != fromCaller.end();
      EXPECT_TRUE(fd <= 3 || caller) << "descriptor " << fd << " reached the client";
    }
  }
  std::string report(const std::string& name) {
    std::istringstream in(has("launch.txt") ? get("launch.txt") : "");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(name, 0) == 0) return line.substr(name.size());
    return "<missing>";
  }
  // The gateway's reply: `lines` lines and an empty archive, or the archive at the host path
  // `zipFile` (read as the script is parsed).
  static std::string replyWith(int lines, const std::string& zipFile = "") {
    std::string s = "expect gateway connect within 20000\nsend gateway reply i32:" + std::to_string(lines);
    for (int i = 1; i <= lines; ++i)
      s += " line:\"Line " + std::to_string(i) + "\"," + std::to_string(100100 + i) + ",10.0.0." +
           std::to_string(i) + "," + std::to_string(7000 + i) + "," + std::to_string(10 * i) + ",1";
    const std::string zip = gateway_test::emptyZip();
    const std::string archive =
        zipFile.empty() ? "lhex:" + gateway_test::hex(Bytes(zip.begin(), zip.end())) : "lfile:" + zipFile;
    return s + " lstr:\"127.0.0.1\" lstr:\"/pub\" " + archive + "\nclose gateway\n";
  }
  static Bytes expectedLines(int lines) {
    Bytes out;
    for (int i = 1; i <= lines; ++i) {
      const Bytes l = gateway_test::line("Line " + std::to_string(i), 100100 + i,
                                         plat::ipv4NetworkOrder(10, 0, 0, static_cast<uint8_t>(i)), 7000 + i, 10 * i, 1);
      out.insert(out.end(), l.begin(), l.end());
    }
    return out;
  }

  // The game at 1.0.0.0 with the real self-replacement program beside it, and the web site
  // offering 1.0.1.0 as p1.zip, which Python's zipfile writes: `script` gets the archive's path,
  // then `args`.
  void offerPythonPatch(const std::string& script, const std::vector<std::string>& args) {
#ifdef VELDRA_PYTHON3_BIN
    fs::copy_file(VELDRA_REPLACESELF_BIN, game("replaceself"));
    put("Update.ini", "[FTPConfig]\r\nCurrentVersion=1.0.0.0\r\n");
    const std::string archive = web.site() + "/p1.zip";
    std::vector<std::string> all = {"-c", script, archive};
    all.insert(all.end(), args.begin(), args.end());
    const int python = veldra_test::startProcess(VELDRA_PYTHON3_BIN, all);
    ASSERT_EQ(veldra_test::waitProcess(python, 30000), 0);
    web.writeFile("version.txt", "[version+]\r\n1.0.1.0=" + std::to_string(fs::file_size(archive)) + "/" +
                                     web.url("/p1.zip") + "\r\n");
#else
    (void)script;
    (void)args;
#endif
  }

  std::string stderrText;
  int clientLines = -1;
  int lastUpdatePid = -1;
  std::string events = VELDRA_LAUNCHER_EVENTS;  // the launcher's walk
  veldra_test::NginxFixture web;

 protected:
  int updatePid_ = -1;

 private:
  int clientPid_ = -1;
  std::unique_ptr<testserver::Server> server_;
  std::thread serving_;
};

TEST_F(UpdaterLaunch, BlocksReachTheClientWhole) {
  for (int lines : {2, 0, 100}) {
    SCOPED_TRACE(lines);
    const std::vector<uint8_t> block = veldra_test::PipeFeeder::lines(lines);
    ASSERT_TRUE(launch(block));
    const std::string got = get("lines.bin");
    EXPECT_EQ(got.size(), static_cast<size_t>(lines) * 84);
    EXPECT_EQ(got, std::string(block.begin(), block.end()));
    EXPECT_EQ(report("fd "), "3");
    EXPECT_EQ(report("x "), "3");
    EXPECT_EQ(report("y "), "0");
    EXPECT_EQ(report("args"), "");
  }
}

TEST_F(UpdaterLaunch, OnlyTheReadEndIsInherited) {
  // The pipe's write end and every other descriptor of this process stay behind.
  ASSERT_TRUE(launch(veldra_test::PipeFeeder::lines(1)));
  expectOnlyPipeInherited();
}

TEST_F(UpdaterLaunch, MissingClientGivesAReason) {
  fs::remove(game("main"));
  const updater::ClientLaunch l = updater::LaunchClient(game("main"), veldra_test::PipeFeeder::lines(2));
  EXPECT_FALSE(l.pid);
  EXPECT_NE(l.error.find("main"), std::string::npos) << l.error;
}

TEST_F(UpdaterLaunch, GatewayLinesReachTheClient) {
  for (int lines : {2, 100}) {
    SCOPED_TRACE(lines);
    fs::remove(game("lines.bin"));
    fs::remove(game("veldra.cfg"));
    EXPECT_EQ(runUpdate(replyWith(lines)), 0) << stderrText;
    EXPECT_EQ(clientLines, lines);
    const Bytes want = expectedLines(lines);
    EXPECT_EQ(get("lines.bin"), std::string(want.begin(), want.end()));
    EXPECT_EQ(report("fd "), "3");
    EXPECT_EQ(report("x "), "3");
    EXPECT_EQ(report("y "), "0");
    expectOnlyPipeInherited();
    const std::string cfg = get("veldra.cfg");
    ASSERT_EQ(cfg.size(), 180u);
    EXPECT_EQ(cfg.substr(76, 4), std::string("\x04\x87\x01\x00", 4));  // 100100
  }
}

TEST_F(UpdaterLaunch, NoClientProgram) {
  fs::remove(game("main"));
  EXPECT_EQ(runUpdate(replyWith(2)), 0);
  EXPECT_NE(stderrText.find("update: cannot start main: "), std::string::npos) << stderrText;
  EXPECT_EQ(clientLines, -1);
}

TEST_F(UpdaterLaunch, GatewayUnreachableIsTheFatalEnd) {
  // Two runs of ten refused connects, 500 ms apart.
  EXPECT_EQ(runUpdate("", false), 255);
  EXPECT_NE(stderrText.find("[message box] Veldra Saga update client: Server is busy, unable to connect!"),
            std::string::npos)
      << stderrText;
  EXPECT_NE(stderrText.find("update: end 10"), std::string::npos);
  EXPECT_FALSE(has("veldra.cfg"));
  EXPECT_FALSE(has("launch.txt"));
}

// The launcher walked as a player would (tools/play/launcher.events): the version file decides
// between the patch road (applied, Next starts the self-replacement program with the updater's
// id, end 2) and the gateway (Next on "Next to enter game", end 1); a version file that cannot be
// fetched is the fatal end.
using LauncherE2E = UpdaterLaunch;

TEST_F(LauncherE2E, UpToDate) {
  EXPECT_EQ(runUpdate(replyWith(2)), 0) << stderrText;
  for (const char* line : {"update: page 0\n", "update: page 1\n", "update: page 2\n", "update: page 3\n",
                           "update: ready 1\n", "update: end 1\n"})
    EXPECT_NE(stderrText.find(line), std::string::npos) << line << stderrText;
  EXPECT_EQ(clientLines, 2);
  EXPECT_EQ(get("veldra.cfg").substr(76, 4), std::string("\x04\x87\x01\x00", 4));  // 100100
}

TEST_F(LauncherE2E, Patch) {
  fs::copy_file(VELDRA_STUB_REPLACESELF_BIN, game("replaceself"));
  put("Update.ini", "[FTPConfig]\r\nServer=kept\r\nCurrentVersion=1.0.0.0\r\n");
  put("old.txt", "old");
  mkzip::Entry added, ini;
  added.name = "new.txt";
  added.data = "patched";
  ini.name = "Patch.ini";
  ini.data = "[DeleteFiles]\r\n1=old.txt\r\n";
  std::string error;
  ASSERT_TRUE(mkzip::writeZip(web.site() + "/p1.zip", {added, ini}, &error)) << error;
  const auto size = fs::file_size(web.site() + "/p1.zip");
  web.writeFile("version.txt", "[version+]\r\n1.0.1.0=" + std::to_string(size) + "/" + web.url("/p1.zip") + "\r\n");

  EXPECT_EQ(runUpdate(replyWith(2)), 0) << stderrText;
  EXPECT_NE(stderrText.find("update: end 2"), std::string::npos) << stderrText;
  EXPECT_EQ(clientLines, -1);
  EXPECT_EQ(get("new.txt"), "patched");
  EXPECT_FALSE(has("old.txt"));
  EXPECT_FALSE(has("bin.zip"));
  EXPECT_EQ(get("Update.ini"), "[FTPConfig]\r\nServer=kept\r\nCurrentVersion=1.0.1.0\r\n");
  // The stub makes its report and then writes it: waited for until its line is whole.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((!has("runs.txt") || get("runs.txt").find('\n') == std::string::npos) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(has("runs.txt"));
  EXPECT_NE(get("runs.txt").find(" args " + std::to_string(lastUpdatePid) + "\n"), std::string::npos)
      << get("runs.txt") << " pid " << lastUpdatePid;
  EXPECT_NE(stderrText.find("update: ready 2\n"), std::string::npos);
  // The progress in order: the archive's version, its end, then the ready state.
  EXPECT_LT(stderrText.find("update: fetching 1.0.1.0"), stderrText.find("update: archive of " + std::to_string(size)));
  EXPECT_LT(stderrText.find("update: archive of " + std::to_string(size) + " bytes done"),
            stderrText.find("update: ready 2"));
  // The second run is up to date and reaches the client.
  EXPECT_EQ(runUpdate(replyWith(2)), 0) << stderrText;
  EXPECT_NE(stderrText.find("update: end 1\n"), std::string::npos) << stderrText;
  EXPECT_EQ(clientLines, 2);
}

// A patch that brings a new `update`, written by Python's zipfile with the 0600 bits its writestr
// gives: the commit moves the running program aside into its staging folder, and still the real
// self-replacement program is found in the game folder, waits for the updater to end and starts
// the new `update` there (the recording stub, which says it ran in runs.txt beside itself), which
// kept the bits that let it run.
TEST_F(LauncherE2E, APatchCarryingUpdateRestartsThroughTheSelfReplacement) {
#ifndef VELDRA_PYTHON3_BIN
  GTEST_SKIP() << "python3 is missing";
#else
  offerPythonPatch("import sys, zipfile\n"
                   "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                   "    info = zipfile.ZipInfo('update')\n"
                   "    info.external_attr = 0o600 << 16\n"
                   "    info.compress_type = zipfile.ZIP_DEFLATED\n"
                   "    z.writestr(info, open(sys.argv[2], 'rb').read())\n"
                   "    z.writestr('new.txt', 'patched')\n",
                   {VELDRA_STUB_UPDATE_BIN});

  EXPECT_EQ(runUpdate(replyWith(2)), 0) << stderrText;
  EXPECT_NE(stderrText.find("update: end 2\n"), std::string::npos) << stderrText;
  EXPECT_NE(stderrText.find("update: self-replacement replaceself.dll " + std::to_string(lastUpdatePid) + " started"),
            std::string::npos)
      << stderrText;
  EXPECT_EQ(get("new.txt"), "patched");
  EXPECT_EQ(get("Update.ini"), "[FTPConfig]\r\nCurrentVersion=1.0.1.0\r\n");
  std::ifstream stub(VELDRA_STUB_UPDATE_BIN, std::ios::binary);
  EXPECT_TRUE(get("update") == std::string(std::istreambuf_iterator<char>(stub), std::istreambuf_iterator<char>()))
      << "the new update is not in place";
  // The new update ran from the game folder once the old one had ended, and the self-replacement
  // program ended after starting it.
  const auto done = [&] {
    return has("runs.txt") && get("runs.txt").find('\n') != std::string::npos &&
           get("stderr.txt").find("replaceself: update started, pid ") != std::string::npos;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(has("runs.txt")) << get("stderr.txt");
  EXPECT_EQ(get("runs.txt").rfind("stub_update pid ", 0), 0u) << get("runs.txt");
  const std::string all = get("stderr.txt");
  ASSERT_NE(all.find("replaceself: update started, pid "), std::string::npos) << all;
  EXPECT_LT(all.find("replaceself: " + std::to_string(lastUpdatePid) + " ended\n"),
            all.find("replaceself: update started, pid "))
      << all;
#endif
}

// An "Update.ini" that cannot be written (read-only): the archive goes in, but the run ends by
// the "Update error!" road with a line that names the file, and no restart follows.
TEST_F(LauncherE2E, AVersionThatCannotBeRecordedIsTheFatalEnd) {
  fs::copy_file(VELDRA_STUB_REPLACESELF_BIN, game("replaceself"));
  put("Update.ini", "[FTPConfig]\r\nCurrentVersion=1.0.0.0\r\n");
  fs::permissions(game("Update.ini"), fs::perms(0444));
  mkzip::Entry added;
  added.name = "new.txt";
  added.data = "patched";
  std::string error;
  ASSERT_TRUE(mkzip::writeZip(web.site() + "/p1.zip", {added}, &error)) << error;
  const auto size = fs::file_size(web.site() + "/p1.zip");
  web.writeFile("version.txt", "[version+]\r\n1.0.1.0=" + std::to_string(size) + "/" + web.url("/p1.zip") + "\r\n");

  EXPECT_EQ(runUpdate(replyWith(2)), 255) << stderrText;
  EXPECT_NE(stderrText.find("[message box] Veldra Saga update client: Update error!\nThe version reached cannot be "
                            "recorded in Update.ini"),
            std::string::npos)
      << stderrText;
  EXPECT_NE(stderrText.find("update: end 10"), std::string::npos) << stderrText;
  EXPECT_EQ(stderrText.find("self-replacement"), std::string::npos) << stderrText;
  EXPECT_FALSE(has("runs.txt"));
  EXPECT_EQ(get("Update.ini"), "[FTPConfig]\r\nCurrentVersion=1.0.0.0\r\n");
  fs::permissions(game("Update.ini"), fs::perms(0644));
}

// A patch whose `update` no system can start (bytes of no program) is refused where its files
// are staged: the "Update error!" box says why, nothing of the archive lands, the version and the
// updater stay, no copy is left and no restart follows. The next plain launch starts the updater,
// which runs (and meets the same refusal).
TEST_F(LauncherE2E, AnUpdateThatCannotStartIsRefusedWhereItIsStaged) {
#ifndef VELDRA_PYTHON3_BIN
  GTEST_SKIP() << "python3 is missing";
#else
  offerPythonPatch("import sys, zipfile\n"
                   "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                   "    z.writestr('new.txt', 'patched')\n"
                   "    z.writestr('update', bytes(range(7, 250, 3)))\n",
                   {});
  const std::string updater = get("update");
  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE(launch);
    EXPECT_EQ(runUpdate(replyWith(2)), 255) << stderrText;
    EXPECT_NE(stderrText.find("update: page 3\n"), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("[message box] Veldra Saga update client: Update error!\nThe updater that this patch "
                              "brings cannot be started on this system (Exec format error)"),
              std::string::npos)
        << stderrText;
    EXPECT_EQ(stderrText.find("self-replacement"), std::string::npos) << stderrText;
    EXPECT_FALSE(has("new.txt"));
    EXPECT_FALSE(has("update.old"));
    EXPECT_TRUE(get("update") == updater) << "the updater was replaced";
    EXPECT_EQ(get("Update.ini"), "[FTPConfig]\r\nCurrentVersion=1.0.0.0\r\n");
  }
#endif
}

// SIGTERM while the launcher waits on the page after a patch that brought a new `update` (one
// that starts: here the program itself): the run ends with the copy of the previous updater
// beside the new one, and the next plain launch starts the new one, which removes the copy and,
// the version being recorded, reaches the client.
TEST_F(LauncherE2E, ASignalAfterThePatchLeavesAnUpdaterThatRuns) {
#ifndef VELDRA_PYTHON3_BIN
  GTEST_SKIP() << "python3 is missing";
#else
  offerPythonPatch("import sys, zipfile\n"
                   "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                   "    z.writestr('new.txt', 'patched')\n"
                   "    z.write(sys.argv[2], 'update')\n",
                   {VELDRA_UPDATE_BIN});
  // The launcher's walk without its last press: it waits on the patched page.
  std::ifstream walk(VELDRA_LAUNCHER_EVENTS);
  std::string text((std::istreambuf_iterator<char>(walk)), std::istreambuf_iterator<char>());
  text.erase(text.find("AFTER update: ready 2"));
  put("walk.events", text);
  events = game("walk.events");
  startUpdate(replyWith(2));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (get("stderr.txt").find("update: ready 2\n") == std::string::npos && veldra_test::processAlive(updatePid_) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_NE(get("stderr.txt").find("update: ready 2\n"), std::string::npos) << get("stderr.txt");
  veldra_test::signalProcess(updatePid_, SIGTERM);
  EXPECT_EQ(finishUpdate(30000), 128 + SIGTERM) << stderrText;
  EXPECT_EQ(get("new.txt"), "patched");
  EXPECT_TRUE(has("update.old"));
  EXPECT_EQ(get("Update.ini"), "[FTPConfig]\r\nCurrentVersion=1.0.1.0\r\n");

  events = VELDRA_LAUNCHER_EVENTS;
  EXPECT_EQ(runUpdate(replyWith(2)), 0) << stderrText;
  EXPECT_NE(stderrText.find("update: end 1\n"), std::string::npos) << stderrText;
  EXPECT_EQ(clientLines, 2);
  EXPECT_FALSE(has("update.old"));
#endif
}

// The gateway's archive comes on every launch that reaches the gateway, with no copy kept and no
// restart after it. One that brings `update` is refused whole: the updater stays and the client
// starts. A kill while its files are staged leaves the game folder as it was, and the next launch
// sweeps what the dead run staged and starts the client. One that brings `main` has its `main`
// started.
TEST_F(LauncherE2E, TheGatewaysArchiveKeepsTheUpdater) {
  const std::string updater = get("update"), client = get("main");
  mkzip::Entry script;
  script.name = "main";
  script.data = "#!/bin/sh\necho ran > main-ran.txt\n";
  script.unixMode = 0755;
  mkzip::Entry junk;
  junk.name = "Update";
  junk.data = std::string("\x93\x1f\xd2\x05\x7e\xc4\x00\x88", 8);
  // Files of zeros that deflate to a few hundred bytes: staged for long enough to be killed in.
  std::vector<mkzip::Entry> bulk(200);
  for (size_t i = 0; i < bulk.size(); ++i) {
    bulk[i].name = "data/z" + std::to_string(i);
    bulk[i].data.assign(256 * 1024, '\0');
  }
  const auto reply = [&](const std::vector<mkzip::Entry>& entries) {
    std::string error;
    EXPECT_TRUE(mkzip::writeZip(game("reply.zip"), entries, &error)) << error;
    return replyWith(2, game("reply.zip"));
  };

  std::vector<mkzip::Entry> withUpdate = bulk;
  withUpdate.push_back(script);
  withUpdate.push_back(junk);
  EXPECT_EQ(runUpdate(reply(withUpdate)), 0) << stderrText;
  EXPECT_NE(stderrText.find("refused entry Update: a file the updater keeps"), std::string::npos) << stderrText;
  EXPECT_EQ(clientLines, 2);
  EXPECT_TRUE(get("update") == updater);
  EXPECT_TRUE(get("main") == client);
  EXPECT_FALSE(has("data"));
  EXPECT_FALSE(has("main-ran.txt"));

  bulk.push_back(script);
  startUpdate(reply(bulk));
  // Files are being staged (a folder just made, before its marker, is a step of its own): the
  // sixth file in the first numbered folder.
  ASSERT_TRUE(awaitStaged(5, 30)) << get("stderr.txt");
  veldra_test::signalProcess(updatePid_, SIGKILL);
  finishUpdate(20000);
  // All or nothing, whichever step the kill met.
  const bool in = has("data/z0");
  for (size_t i = 0; i + 1 < bulk.size(); ++i) EXPECT_EQ(has("data/z" + std::to_string(i)), in) << i;
  EXPECT_EQ(get("main") == client, !in);
  std::printf("the kill left the archive %s\n", in ? "in" : "out");
  EXPECT_TRUE(get("update") == updater);

  EXPECT_EQ(runUpdate(replyWith(2)), 0) << stderrText;
  EXPECT_EQ(clientLines, 2);
  EXPECT_TRUE(get("update") == updater);
  expectNoStaging();

  EXPECT_EQ(runUpdate(reply({script})), 0) << stderrText;
  EXPECT_EQ(clientLines, 2);
  EXPECT_TRUE(has("main-ran.txt"));
  EXPECT_TRUE(get("update") == updater);
}

TEST_F(LauncherE2E, Fatal) {
  // Two windows of tries (15 s each) against a 404.
  fs::remove(web.site() + "/version.txt");
  std::string settings(180, '\0');
  settings.replace(76, 4, std::string("\x04\x87\x01\x00", 4));  // 100100, the saved group
  put("veldra.cfg", settings);
  EXPECT_EQ(runUpdate(replyWith(2)), 255);
  const size_t box = stderrText.find("[message box] Veldra Saga update client: Server is busy, unable to connect!");
  EXPECT_NE(box, std::string::npos) << stderrText;
  // After the box, the download page in place of a browser.
  const size_t page = stderrText.find("[open url] " + web.url("/download/client.php") + "\n");
  EXPECT_NE(page, std::string::npos) << stderrText;
  EXPECT_LT(box, page);
  EXPECT_NE(stderrText.find("update: end 10"), std::string::npos);
  EXPECT_FALSE(has("launch.txt"));
  EXPECT_EQ(get("veldra.cfg"), settings);
}

// SIGTERM, SIGINT or SIGHUP (the terminal closed) while the patch downloads ends update by its
// normal road: the end line and status 128 + the signal, not the last resort five seconds on; the
// archive's bytes and break.cfg stay and agree, nothing is applied, and the next run resumes them
// and completes the patch. SIGPIPE is ignored from the program's start.
TEST_F(LauncherE2E, SignalDuringTheDownload) {
  fs::copy_file(VELDRA_STUB_REPLACESELF_BIN, game("replaceself"));
  // Four segments of 128 KiB/s: seconds for the archive, so the signal comes midway.
  web.stop();
  web.limitRate = "128k";
  ASSERT_TRUE(web.start()) << web.error();
  put("registry.ini",
      "[HKLM\\Software\\Veldra\\Launcher]\r\nPublisher=http://127.0.0.1:" + std::to_string(web.port()) + "\r\n");
  std::mt19937 rng(7);
  std::string content(2 << 20, '\0');
  for (char& c : content) c = static_cast<char>(rng());
  mkzip::Entry entry;
  entry.name = "new.bin";
  entry.data = content;
  entry.store = true;
  std::string error;
  ASSERT_TRUE(mkzip::writeZip(web.site() + "/p1.zip", {entry}, &error)) << error;
  std::ifstream zipFile(web.site() + "/p1.zip", std::ios::binary);
  const std::string zip((std::istreambuf_iterator<char>(zipFile)), std::istreambuf_iterator<char>());
  const std::string url = web.url("/p1.zip");
  web.writeFile("version.txt", "[version+]\r\n1.0.1.0=" + std::to_string(zip.size()) + "/" + url + "\r\n");
  const auto spans = updater::splitSegments(static_cast<int32_t>(zip.size()), updater::HTTP_SEGMENT_COUNT);

  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    fs::remove(game("bin.zip"));
    fs::remove(game("break.cfg"));
    put("Update.ini", "[FTPConfig]\r\nCurrentVersion=1.0.0.0\r\n");
    startUpdate(replyWith(2));
    // Bytes of the archive recorded: the download runs.
    bool progress = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!progress && std::chrono::steady_clock::now() < deadline) {
      updater::DOWNLOAD_RESUME_RECORD r;
      const std::string bytes = has("break.cfg") ? get("break.cfg") : std::string();
      if (updater::parseResumeRecord({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, r) == 0 &&
          r.url == url)
        for (size_t i = 0; i < spans.size(); ++i) progress |= r.positions[i] > spans[i].first;
      if (!progress) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(progress) << get("stderr.txt");
    EXPECT_TRUE(veldra_test::ignoresSignal(updatePid_, SIGPIPE));
    const auto signalled = std::chrono::steady_clock::now();
    veldra_test::signalProcess(updatePid_, sig);
    const std::optional<int> status = finishUpdate(30000);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled).count();
    std::printf("signal %d: update ended %lld ms after it\n", sig, static_cast<long long>(ms));
    const std::string code = std::to_string(128 + sig);
    EXPECT_EQ(status, 128 + sig) << stderrText;
    EXPECT_NE(stderrText.find("update: ended from outside (status " + code + ")\n"), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("update: end " + code + "\n"), std::string::npos) << stderrText;
    EXPECT_EQ(stderrText.find("ending now"), std::string::npos) << "the last resort ended it: " << stderrText;
    EXPECT_EQ(stderrText.find("update: archive of"), std::string::npos) << "the download was not midway";
    // What break.cfg claims is the archive's own bytes; nothing was applied or thrown away.
    updater::DOWNLOAD_RESUME_RECORD saved;
    const std::string bytes = get("break.cfg");
    ASSERT_EQ(updater::parseResumeRecord({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, saved), 0);
    const std::string kept = get("bin.zip");
    ASSERT_EQ(kept.size(), zip.size());
    for (size_t i = 0; i < spans.size(); ++i) {
      const size_t first = static_cast<size_t>(spans[i].first);
      const size_t n = static_cast<size_t>(saved.positions[i] - spans[i].first);
      EXPECT_TRUE(kept.compare(first, n, zip, first, n) == 0) << "segment " << i;
    }
    EXPECT_FALSE(has("break.bak"));
    EXPECT_FALSE(has("new.bin"));
    EXPECT_EQ(get("Update.ini"), "[FTPConfig]\r\nCurrentVersion=1.0.0.0\r\n");
  }

  EXPECT_EQ(runUpdate(replyWith(2)), 0) << stderrText;
  EXPECT_NE(stderrText.find("http: resuming " + url + "\n"), std::string::npos) << stderrText;
  EXPECT_NE(stderrText.find("update: end 2\n"), std::string::npos) << stderrText;
  EXPECT_TRUE(get("new.bin") == content);
  EXPECT_EQ(get("Update.ini"), "[FTPConfig]\r\nCurrentVersion=1.0.1.0\r\n");
}

// SIGTERM while the patch's files are staged, before any is put in place, ends update by its
// normal road, at once, not by the last resort five seconds on: nothing of the archive lands, its
// staging folder and the folders made for its files go, and the version stays. The next run
// applies the patch whole.
TEST_F(LauncherE2E, SignalWhileThePatchIsStaged) {
  fs::copy_file(VELDRA_STUB_REPLACESELF_BIN, game("replaceself"));
  // 10,000 small files in 100 new folders: the staging goes on well after its 20th file.
  constexpr int kFiles = 10000;
  std::vector<mkzip::Entry> entries(kFiles);
  for (int i = 0; i < kFiles; ++i) {
    entries[i].name = "new/d" + std::to_string(i % 100) + "/f" + std::to_string(i);
    entries[i].data = std::to_string(i);
    entries[i].store = true;
  }
  std::string error;
  ASSERT_TRUE(mkzip::writeZip(web.site() + "/p1.zip", entries, &error)) << error;
  const auto size = fs::file_size(web.site() + "/p1.zip");
  web.writeFile("version.txt", "[version+]\r\n1.0.1.0=" + std::to_string(size) + "/" + web.url("/p1.zip") + "\r\n");
  put("Update.ini", "[FTPConfig]\r\nCurrentVersion=1.0.0.0\r\n");
  startUpdate(replyWith(2));
  // Bound by progress: a staging folder holds its 20th staged file.
  ASSERT_TRUE(awaitStaged(20, 60)) << get("stderr.txt");
  const auto signalled = std::chrono::steady_clock::now();
  veldra_test::signalProcess(updatePid_, SIGTERM);
  const std::optional<int> status = finishUpdate(30000);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled).count();
  std::printf("update ended %lld ms after the signal\n", static_cast<long long>(ms));
  EXPECT_EQ(status, 128 + SIGTERM) << stderrText;
  EXPECT_NE(stderrText.find("update: ended from outside (status 143)\n"), std::string::npos) << stderrText;
  EXPECT_NE(stderrText.find("ExtractZipToFolder: stopped"), std::string::npos) << stderrText;
  EXPECT_EQ(stderrText.find("ending now"), std::string::npos) << "the last resort ended it: " << stderrText;
  EXPECT_FALSE(has("new"));
  expectNoStaging();
  EXPECT_EQ(get("Update.ini"), "[FTPConfig]\r\nCurrentVersion=1.0.0.0\r\n");

  EXPECT_EQ(runUpdate(replyWith(2)), 0) << stderrText;
  EXPECT_NE(stderrText.find("update: end 2\n"), std::string::npos) << stderrText;
  EXPECT_EQ(get("new/d7/f2307"), "2307");
  EXPECT_EQ(get("new/d99/f9999"), "9999");
  EXPECT_EQ(get("Update.ini"), "[FTPConfig]\r\nCurrentVersion=1.0.1.0\r\n");
}

}  // namespace
