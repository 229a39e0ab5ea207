// The launcher dialog in the headless dialog kit with fake services: fetches that write what the
// test says, a gateway that answers as told, workers kept until the test runs them, the notice
// page kept until the test delivers it.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "plat/dialog_kit.h"
#include "plat/files.h"
#include "plat/glyphs.h"
#include "plat/winmsg.h"
#include "tests/support/headless_fixture.h"
#include "updater/engine/module_path.h"
#include "updater/launcher/update_dlg.h"

namespace veldra_test {

class LauncherTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // A table's next row starts afresh (TearDown and SetUp again).
    site.clear();
    fetches.clear();
    fetchWindows.clear();
    workers.clear();
    selfReplaced.clear();
    doorAnswer = 0;
    clientRunning = false;
    plat::setGlyphs(std::make_unique<plat::FakeRasteriser>());
    dir.write("Update.ini", "[FTPConfig]\r\nCurrentVersion=1.0\r\n");
    dlg = std::make_unique<updater::CUpdateDlg>();
    updater::LauncherServices& s = dlg->services;
    s.fetch = [this](const std::string& url, const std::string& localPath, uint32_t windowMs) {
      fetches.push_back(url);
      fetchWindows.push_back(windowMs);
      for (const auto& [suffix, body] : site)
        if (url.size() >= suffix.size() && url.compare(url.size() - suffix.size(), suffix.size(), suffix) == 0) {
          std::unique_ptr<plat::File> f = plat::get().files().open(localPath, "wb");
          return f && f->write(body.data(), body.size()) == body.size();
        }
      // A failing fetch uses up its window, as the real one does.
      plat::get().clock().sleepMs(windowMs);
      return false;
    };
    s.queryDoor = [this] { return doorAnswer; };
    s.clientRunning = [this] { return clientRunning; };
    s.startSelfReplace = [this](uint32_t pid) {
      selfReplaced.push_back(pid);
      return 1;
    };
    s.startThread = [this](const char* name, std::function<void()> work) { workers.emplace_back(name, std::move(work)); };
    s.notice.fetch = [](const std::string&) { return std::optional<std::string>("<p>notice</p>"); };
    // The notice page comes from the view's own thread, whenever that thread runs: kept here, it
    // cannot end the intro or land between a test's steps (deliverNotices hands it over).
    notices = std::make_shared<NoticePosts>();
    s.notice.post = [n = notices](uint32_t wParam) {
      {
        std::lock_guard<std::mutex> lock(n->mutex);
        n->held.push_back(wParam);
      }
      n->arrived.notify_all();
    };
    plat::test::setExitHandler(true);
    host = std::make_unique<plat::DialogHost>();
    ASSERT_TRUE(host->open(*dlg));
  }
  void TearDown() override {
    host.reset();
    dlg.reset();
    plat::setGlyphs(nullptr);
    HeadlessTest::TearDown();
  }
  // Handles what is queued (posts, timers due).
  void pump() { host->pump(); }
  // Runs and forgets the kept workers named `name` (all when empty); true when one ran.
  bool run(const std::string& name = {}) {
    bool ran = false;
    for (size_t i = 0; i < workers.size();) {
      if (name.empty() || workers[i].first == name) {
        auto work = std::move(workers[i].second);
        workers.erase(workers.begin() + static_cast<long>(i));
        work();
        ran = true;
      } else {
        ++i;
      }
    }
    return ran;
  }
  // Waits for the notice view's worker to post, then posts what it sent to the dialog; false when
  // nothing came. The bound is real time: the worker is a real thread, slow on a loaded machine.
  bool deliverNotices() {
    std::vector<uint32_t> posts;
    {
      std::unique_lock<std::mutex> lock(notices->mutex);
      notices->arrived.wait_for(lock, std::chrono::seconds(30), [this] { return !notices->held.empty(); });
      posts.swap(notices->held);
    }
    for (uint32_t wParam : posts) host->post(plat::WM_NOTICE_VIEW, wParam, 0);
    return !posts.empty();
  }
  bool started(const std::string& name) const {
    for (const auto& w : workers)
      if (w.first == name) return true;
    return false;
  }
  // Pages 0 to 2 with one server list of the given text.
  void toPage2(const std::string& serverTxt) {
    site["/autoupd/server.txt"] = serverTxt;
    dlg->OnOK();
    dlg->OnOK();
  }
  void toPage3(const std::string& serverTxt) {
    toPage2(serverTxt);
    dlg->OnOK();
  }
  static std::string entry(int n, int id, int line, const std::string& name) {
    const std::string k = std::to_string(n);
    return "id" + k + "=" + std::to_string(id) + "\r\nline" + k + "=" + std::to_string(line) + "\r\nloginIP" + k +
           "=127.0.0.1\r\nver" + k + "=1.0\r\nname" + k + "=" + name + "\r\nloginPort" + k + "=9000\r\nupdateAddr" + k +
           "=http://127.0.0.1/v" + k + "/version.txt\r\n";
  }

  struct NoticePosts {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<uint32_t> held;  // wParams of WM_NOTICE_VIEW not yet handed to the dialog
  };

  std::unique_ptr<updater::CUpdateDlg> dlg;
  std::unique_ptr<plat::DialogHost> host;
  std::map<std::string, std::string> site;  // URL suffix -> body
  std::vector<std::string> fetches;
  std::vector<uint32_t> fetchWindows;
  std::vector<std::pair<std::string, std::function<void()>>> workers;
  std::vector<uint32_t> selfReplaced;
  std::shared_ptr<NoticePosts> notices;
  int doorAnswer = 0;
  bool clientRunning = false;
};

}  // namespace veldra_test
