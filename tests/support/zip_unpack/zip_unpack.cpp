// One archive unpacked with the updater's extraction, for tests of a run that dies, waits or is
// ended midway: zip_unpack ARCHIVE FOLDER [N [MODE [DISK]]] (game paths). Runs in the game folder
// VELDRA_GAME_DIR on the headless platform. MODE says what happens when the run is about to
// create its Nth file:
//   die    (the default) the process ends at once, as a killed one would (none of the run's own
//          clean-up runs); the exit status is then 77;
//   killmake  as die, but the process sends itself SIGKILL;
//   pause  it makes "unpack.paused" in the game folder and waits (up to 20 s) for "unpack.go".
// MODE "kill": the process sends itself SIGKILL as it is about to make its Nth change of a name
// (a rename, exchange or replacement; a file or folder removed), counted over the whole run.
// MODE "signal" (N unused) watches SIGTERM as the programs do and sends itself SIGTERM as the first
// staged file is moved into place, and again once the first was taken; then the run goes on and
// ends by main's return with 128 + 15, after the line "zip_unpack: result R" on stderr.
// Otherwise 0 when the archive went in, 1 when it failed.
// DISK, words joined by ",": "noexchange" (no one-step exchange), "sub" (the folder "sub" acts
// as another mount), "refuse=K" (the Kth move fails), as tests/support/mount_files.h has them.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plat/headless.h"
#include "plat/platform.h"
#include "tests/support/forwarding_platform.h"
#include "tests/support/mount_files.h"
#include "updater/engine/extract_zip.h"

namespace {

constexpr int kDied = 77;
constexpr auto kWaitMax = std::chrono::seconds(20);

std::mutex g_notesMutex;
std::vector<std::string> g_notes;

void keepNote(const char* line) {
  std::lock_guard lock(g_notesMutex);
  g_notes.emplace_back(line);
}

// Waits, bounded, for a condition another thread makes true.
template <class Ready>
bool waitFor(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + kWaitMax;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool noted(const std::string& part) {
  std::lock_guard lock(g_notesMutex);
  for (const std::string& line : g_notes)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

class DyingFiles final : public veldra_test::MountFiles {
 public:
  DyingFiles(plat::IFileSystem& inner, long at, std::string mode)
      : MountFiles(inner), left_(at), mode_(std::move(mode)) {}
  std::unique_ptr<plat::File> open(std::string_view path, const char* mode) override {
    if (mode && mode[0] == 'w') creating();
    return ForwardingFiles::open(path, mode);
  }
  bool exchange(std::string_view a, std::string_view b) override {
    moving(a);
    return canExchange && changing() && MountFiles::exchange(a, b);
  }
  bool rename(std::string_view a, std::string_view b) override {
    moving(a);
    return changing() && MountFiles::rename(a, b);
  }
  bool replaceFile(std::string_view a, std::string_view b) override {
    return changing() && MountFiles::replaceFile(a, b);
  }
  bool remove(std::string_view p) override { return changing() && MountFiles::remove(p); }
  bool rmdir(std::string_view p) override { return changing() && MountFiles::rmdir(p); }

 protected:
  // A held folder's calls count as those by game path: files made in it as any other file
  // made, its moves and removals as changes.
  void folderCreate(const std::string&) override { creating(); }
  bool folderRemove(const std::string&) override { return changing(); }
  bool folderMove(const std::string& a, const std::string& b, plat::Folder::Move how) override {
    if (how != plat::Folder::Move::Replace) moving(a);
    if (how == plat::Folder::Move::Exchange && !canExchange) return false;
    return changing() && MountFiles::folderMove(a, b, how);
  }

 private:
  // MODE "kill": the Nth change is never made.
  bool changing() {
    if (mode_ == "kill" && left_ > 0 && --left_ == 0) std::raise(SIGKILL);
    return true;
  }
  // The commit's first move (of a name in a staging folder, not the folder's own): SIGTERM, and a
  // second one once the first was taken.
  void moving(std::string_view from) {
    const size_t staging = from.find(".unzip-");
    if (mode_ != "signal" || signalled_ || staging == std::string_view::npos ||
        from.find('/', staging) == std::string_view::npos)
      return;
    signalled_ = true;
    std::raise(SIGTERM);
    if (!waitFor([] { return noted("signal 15: ending"); })) return;
    std::raise(SIGTERM);
    waitFor([] { return noted("another signal"); });
  }

  // The run is about to make a file: the Nth dies or waits (MODE "kill" counts changes instead).
  void creating() {
    if (mode_ == "kill" || left_ <= 0 || --left_ != 0) return;
    if (mode_ == "pause") {
      const std::string dir = gameDir();
      std::ofstream(dir + "/unpack.paused") << "paused\n";
      waitFor([&] { return std::filesystem::exists(dir + "/unpack.go"); });
    } else if (mode_ == "killmake") {
      std::raise(SIGKILL);
    } else {
      std::_Exit(kDied);
    }
  }

  long left_;
  std::string mode_;
  bool signalled_ = false;
};

class DyingPlatform final : public veldra_test::ForwardingPlatform {
 public:
  DyingPlatform(std::unique_ptr<plat::HeadlessPlatform> inner, long at, std::string mode)
      : ForwardingPlatform(std::move(inner)), files_(this->inner().files(), at, std::move(mode)) {}
  plat::IFileSystem& files() override { return files_; }
  veldra_test::MountFiles& mountFiles() { return files_; }

 private:
  DyingFiles files_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string mode = argc > 4 ? argv[4] : "die";
  if (mode == "signal") {
    plat::setEndNoteSink(keepNote);
    plat::watchEndSignals();
  }
  plat::HeadlessOptions o;
  o.watchdog = false;
  auto platform = std::make_unique<DyingPlatform>(plat::makeHeadlessPlatform(std::move(o)),
                                                  argc > 3 ? std::atol(argv[3]) : 0, mode);
  const std::string disk = argc > 5 ? argv[5] : "";
  veldra_test::MountFiles& files = platform->mountFiles();
  for (size_t at = 0; at < disk.size();) {
    const size_t cut = std::min(disk.find(',', at), disk.size());
    const std::string word = disk.substr(at, cut - at);
    if (word == "noexchange") files.canExchange = false;
    else if (word == "sub") files.subHost = files.resolve("sub", plat::Access::Read).value_or("");
    else if (word.rfind("refuse=", 0) == 0) files.refuseMove = std::atoi(word.c_str() + 7);
    else return 2;
    at = cut + 1;
  }
  plat::install(std::move(platform));
  if (!plat::enterGameFolder()) return 3;
  const int result = updater::ExtractZipToFolder(argv[1], argv[2]);
  if (mode != "signal") return result == 1 ? 0 : 1;
  std::fprintf(stderr, "zip_unpack: result %d\n", result);
  return 128 + SIGTERM;
}
