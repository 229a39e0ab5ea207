// Putting an archive's files in place: all or nothing when a subfolder lies on another file
// system or the disk refuses a move half way, a signal at the commit, two runs at once, and
// staging folders that an archive could deliver.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "plat/test.h"
#include "tests/support/child_process.h"
#include "tests/support/forwarding_files.h"
#include "tests/support/forwarding_platform.h"
#include "tests/updater/sentinel_fixture.h"
#include "updater/engine/extract_zip.h"
#include "updater/engine/module_path.h"

namespace zip_commit_test {

namespace fs = std::filesystem;
using mkzip::Entry;
using patch_test::SentinelTest;
using updater::ExtractZipToFolder;
using updater::ModulePath;

// A game folder whose subfolder "sub" acts as another mount: a move between it and the rest
// fails as the kernel's EXDEV does. It can also refuse the Nth move of a run (the disk refusing a
// rename) and lack the one-step exchange (file systems without it).
class MountFiles final : public veldra_test::ForwardingFiles {
 public:
  using ForwardingFiles::ForwardingFiles;
  std::optional<plat::FileIdentity> identity(std::string_view p) override {
    auto id = ForwardingFiles::identity(p);
    if (id) id->mount = mountOf(p);
    return id;
  }
  bool rename(std::string_view a, std::string_view b) override {
    return allowed(a, b) && ForwardingFiles::rename(a, b);
  }
  bool replaceFile(std::string_view a, std::string_view b) override {
    return allowed(a, b) && ForwardingFiles::replaceFile(a, b);
  }
  bool exchange(std::string_view a, std::string_view b) override {
    return canExchange && allowed(a, b) && ForwardingFiles::exchange(a, b);
  }

  std::string subHost;  // the host path of the other mount's folder; "" for none
  bool canExchange = true;
  int refuseMove = 0;  // the move (counted from 1) that fails; 0 none
  int moves = 0;
  int crossings = 0;  // moves refused as crossing mounts

 private:
  int mountOf(std::string_view p) {
    const std::string host = resolve(p, plat::Access::Read).value_or("");
    return !subHost.empty() && (host == subHost || host.rfind(subHost + "/", 0) == 0) ? 2 : 1;
  }
  bool allowed(std::string_view a, std::string_view b) {
    ++moves;
    if (mountOf(a) != mountOf(b)) return ++crossings, false;
    return moves != refuseMove;
  }
};

class MountPlatform final : public veldra_test::ForwardingPlatform {
 public:
  explicit MountPlatform(std::unique_ptr<plat::HeadlessPlatform> inner)
      : ForwardingPlatform(std::move(inner)), files_(this->inner().files()) {}
  plat::IFileSystem& files() override { return files_; }
  MountFiles files_;
};

class ZipCommit : public SentinelTest {
 protected:
  std::unique_ptr<plat::Platform> wrap(std::unique_ptr<plat::HeadlessPlatform> headless) override {
    auto p = std::make_unique<MountPlatform>(std::move(headless));
    files_ = &p->files_;
    return p;
  }
  int extract(const std::vector<Entry>& entries) { return ExtractZipToFolder(zip(entries), ModulePath("")); }
  // Every file (its bytes) and folder ("<folder>") of the game folder but the archive.
  std::map<std::string, std::string> tree() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(game(""))) {
      const std::string rel = fs::relative(e.path(), game("")).string();
      if (rel == "bin.zip") continue;
      out[rel] = e.is_directory() ? "<folder>" : dir.read("game/" + rel);
    }
    return out;
  }
  bool stagingLeft() const {
    for (const auto& e : fs::recursive_directory_iterator(game("")))
      if (e.path().filename().string().rfind(".unzip-", 0) == 0) return true;
    return false;
  }
  // A game folder of the player's files alone, "sub" on a mount of its own.
  void freshFolder(bool exchange) {
    for (const auto& e : fs::directory_iterator(game(""))) fs::remove_all(e.path());
    playersFiles();
    files_->subHost = game("sub");
    files_->canExchange = exchange;
  }
  // The player's files, old versions of some of the archive's, on both mounts.
  void playersFiles() {
    put("top.txt", "old top");
    put("mine.txt", "the player's");
    put("sub/a.txt", "old a");
    put("sub/deep/b.txt", "old b");
    put("sub/deep/mine.txt", "the player's too");
  }
  std::vector<Entry> patch() const {
    return {file("top.txt", "new top"),      file("sub/a.txt", "new a"),  file("new.txt", "new"),
            file("sub/deep/b.txt", "new b"), file("sub/made/c.txt", "c"), file("other/d.txt", "d"),
            file("sub/deep/e.txt", "new e")};
  }
  MountFiles* files_ = nullptr;
};

// Files put into a subfolder on another mount are staged on that mount: every move stays on one
// file system, with or without a one-step exchange.
TEST_F(ZipCommit, ASubfolderOnAnotherMountTakesItsFiles) {
  for (const bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "exchange" : "no exchange");
    freshFolder(exchange);
    files_->crossings = 0;
    ASSERT_EQ(extract(patch()), 1);
    for (const Entry& e : patch()) EXPECT_EQ(get(e.name), e.data) << e.name;
    EXPECT_EQ(get("mine.txt"), "the player's");
    EXPECT_EQ(get("sub/deep/mine.txt"), "the player's too");
    EXPECT_EQ(files_->crossings, 0);
    EXPECT_FALSE(stagingLeft());
  }
}

// The disk refuses the Nth move of the commit, for every N: the archive goes in whole, or the
// files moved before it go back (replaced ones with their old bytes; new files and the folders
// made for them go) and the game folder is as it was.
TEST_F(ZipCommit, AMoveRefusedHalfWayPutsEverythingBack) {
  for (const bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "exchange" : "no exchange");
    int refused = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE("move " + std::to_string(n));
      freshFolder(exchange);
      const std::map<std::string, std::string> before = tree();
      files_->moves = 0;
      files_->refuseMove = n;
      if (extract(patch()) == 1) {
        for (const Entry& e : patch()) EXPECT_EQ(get(e.name), e.data) << e.name;
      } else {
        ++refused;
        EXPECT_EQ(tree(), before);
      }
      EXPECT_FALSE(stagingLeft());
      if (files_->moves < n) break;  // nothing was refused: every move was tried
    }
    files_->refuseMove = 0;
    // Without an exchange every move counts: the move aside and the move in of each of the three
    // replaced files, and the four new ones. A refused exchange is taken up by the move aside, so
    // with one only the new files' moves fail the archive.
    EXPECT_EQ(refused, exchange ? 4 : 10);
  }
}

// A real tmpfs over "sub", in a mount namespace of a child run, where this machine allows one.
TEST_F(ZipCommit, ARealTmpfsSubfolder) {
  playersFiles();
  zip(patch());
  const std::string script =
      "cp -a \"$G/sub/.\" \"$G/seed/\" && mount -t tmpfs tmpfs \"$G/sub\" || exit 99\n"
      "cp -a \"$G/seed/.\" \"$G/sub/\" && rm -rf \"$G/seed\" || exit 98\n"
      "\"$UNPACK\" bin.zip \"\"; rc=$?\n"
      "mkdir \"$G/seen\" && cp -a \"$G/sub/.\" \"$G/seen/\" || exit 97\n"
      "exit $rc\n";
  std::vector<std::string> args{"unshare", "-m", "--propagation", "private"};
  if (!plat::test::runningAsRoot()) args.insert(args.begin() + 1, "-r");
  args.insert(args.end(), {"/bin/sh", "-c", "mkdir \"$G/seed\" && " + script});
  const int pid = veldra_test::startProcess("/usr/bin/env", args,
                                            {{"G", game("")},
                                             {"UNPACK", VELDRA_ZIP_UNPACK_BIN},
                                             {"VELDRA_GAME_DIR", game("")},
                                             {"VELDRA_PLATFORM", "headless"}},
                                            game("tmpfs.txt"));
  ASSERT_GT(pid, 0);
  const std::optional<int> status = veldra_test::waitProcess(pid, 25000);
  ASSERT_TRUE(status.has_value());
  fs::remove_all(game("seed"));
  if (*status == 99 || (*status == 1 && get("tmpfs.txt").find("unshare") != std::string::npos)) {
    fs::remove_all(game("seen"));
    GTEST_SKIP() << "no tmpfs can be mounted here: " << get("tmpfs.txt");
  }
  ASSERT_EQ(*status, 0) << get("tmpfs.txt");
  EXPECT_EQ(get("top.txt"), "new top");
  EXPECT_EQ(get("seen/a.txt"), "new a");
  EXPECT_EQ(get("seen/deep/b.txt"), "new b");
  EXPECT_EQ(get("seen/deep/mine.txt"), "the player's too");
  EXPECT_EQ(get("seen/made/c.txt"), "c");
  for (const auto& e : fs::recursive_directory_iterator(game("seen")))
    EXPECT_NE(e.path().filename().string().rfind(".unzip-", 0), 0u) << e.path();
  // Below the mount the folder is as it was.
  EXPECT_EQ(get("sub/a.txt"), "old a");
  fs::remove_all(game("seen"));
}

// SIGTERM as the first staged file moves, and again once the first was taken: the commit ends
// (every file in place) and the run ends by its own road, not by the signals' forced end.
TEST_F(ZipCommit, ASignalAtTheCommitWaitsForIt) {
  playersFiles();
  zip(patch());
  const int pid = veldra_test::startProcess(VELDRA_ZIP_UNPACK_BIN, {"bin.zip", "", "0", "signal"},
                                            {{"VELDRA_GAME_DIR", game("")}, {"VELDRA_PLATFORM", "headless"}},
                                            game("signal.txt"));
  ASSERT_GT(pid, 0);
  EXPECT_EQ(veldra_test::waitProcess(pid, 25000), 128 + 15);
  const std::string said = get("signal.txt");
  EXPECT_NE(said.find("another signal: the end waits for the work in hand"), std::string::npos) << said;
  EXPECT_NE(said.find("zip_unpack: result 1"), std::string::npos) << said;
  for (const Entry& e : patch()) EXPECT_EQ(get(e.name), e.data) << e.name;
  EXPECT_FALSE(stagingLeft());
}

// A run in another process stands still while it stages; a run here meanwhile sweeps the folder
// and must leave that run's staging folder (its lock is held); the other run then goes in whole.
TEST_F(ZipCommit, ARunNeverSweepsAnotherLiveRun) {
  zip({file("a.txt", "A"), file("b.txt", "B"), file("c.txt", "C")}, "other.zip");
  const int pid = veldra_test::startProcess(VELDRA_ZIP_UNPACK_BIN, {"other.zip", "", "3", "pause"},
                                            {{"VELDRA_GAME_DIR", game("")}, {"VELDRA_PLATFORM", "headless"}});
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 4000 && !has("unpack.paused"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(has("unpack.paused"));
  std::vector<std::string> staging;
  for (const auto& e : fs::directory_iterator(game("")))
    if (e.path().filename().string().rfind(".unzip-", 0) == 0) staging.push_back(e.path().filename().string());
  ASSERT_EQ(staging.size(), 1u);
  ASSERT_TRUE(has(staging[0] + "/0"));

  EXPECT_EQ(extract({file("d.txt", "D")}), 1);
  EXPECT_TRUE(has(staging[0] + "/.run"));
  EXPECT_TRUE(has(staging[0] + "/0"));

  put("unpack.go", "go");
  EXPECT_EQ(veldra_test::waitProcess(pid, 25000), 0);
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) EXPECT_EQ(get(name), std::string(1, name[0] - 'a' + 'A'));
  EXPECT_EQ(get("d.txt"), "D");
  EXPECT_FALSE(stagingLeft());
}

// An archive may deliver folders named like staging folders, with files named like staged ones,
// and no later run sweeps them; the one thing it may not deliver is a staging folder's marker,
// which is what tells a run's folders from anything else (refused whatever the letter case).
TEST_F(ZipCommit, NothingAnArchiveDeliversIsSwept) {
  const std::string lookAlike = ".unzip-00000000000000aa";
  const std::vector<Entry> delivered{file(lookAlike + "/0", "zero"), file(lookAlike + "/1", "one"),
                                     file(lookAlike + "/run", "staged by the updater in " + lookAlike + "\n")};
  ASSERT_EQ(extract(delivered), 1);
  for (const std::string& marker :
       std::vector<std::string>{lookAlike + "/.run", ".UNZIP-00000000000000AA/.RUN", "sub/" + lookAlike + "/.run"}) {
    SCOPED_TRACE(marker);
    EXPECT_EQ(extract({file("a.txt", "A"), file(marker, "staged by the updater in " + lookAlike + "\n")}), 0);
    EXPECT_FALSE(has("a.txt"));
    EXPECT_FALSE(has(lookAlike + "/.run"));
    EXPECT_FALSE(has("sub"));
  }
  ASSERT_EQ(extract({file("b.txt", "B")}), 1);
  for (const Entry& e : delivered) EXPECT_EQ(get(e.name), e.data) << e.name;
}

}  // namespace zip_commit_test
