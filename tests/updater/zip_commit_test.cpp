// Putting an archive's files in place: all or nothing when a subfolder lies on another file
// system, the disk refuses a move half way or the run is killed at any step, a signal at the
// commit, two runs at once, and staging folders that an archive could deliver.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "plat/test.h"
#include "tests/support/child_process.h"
#include "tests/support/forwarding_platform.h"
#include "tests/support/mount_files.h"
#include "tests/updater/sentinel_fixture.h"
#include "updater/engine/extract_zip.h"
#include "updater/engine/module_path.h"
#include "updater/engine/zip_commit_record.h"
#include "updater/launcher/update_app.h"

namespace zip_commit_test {

namespace fs = std::filesystem;
using mkzip::Entry;
using patch_test::SentinelTest;
using updater::ExtractZipToFolder;
using updater::ModulePath;

class MountPlatform final : public veldra_test::ForwardingPlatform {
 public:
  explicit MountPlatform(std::unique_ptr<plat::HeadlessPlatform> inner)
      : ForwardingPlatform(std::move(inner)), files_(this->inner().files()) {}
  plat::IFileSystem& files() override { return files_; }
  veldra_test::MountFiles files_;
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
  // A staging folder in `folder` ("" or a name ending with '/'), its game path with a '/' after.
  std::string stagingIn(const std::string& folder) const {
    for (const auto& e : fs::directory_iterator(game(folder)))
      if (e.path().filename().string().rfind(".unzip-", 0) == 0) return folder + e.path().filename().string() + "/";
    return folder + "<no staging folder>/";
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
  // Every file of the game folder (its bytes), staged ones included, the archives aside.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(game("")))
      if (e.is_regular_file() && e.path().extension() != ".zip")
        out[fs::relative(e.path(), game("")).string()] = dir.read("game/" + fs::relative(e.path(), game("")).string());
    return out;
  }
  // The next run's archive: it stages a file in "sub" (where that mount's staging folders are
  // swept), then fails on a damaged entry.
  std::vector<Entry> failing() const {
    Entry bad = file("top.txt", "never");
    bad.badCrc = true;
    return {file("sub/x.txt", "x"), bad};
  }
  // An archive unpacked by another process, "sub" on a mount of its own, which sends itself
  // SIGKILL as it is about to make its `at`th change of a name (with "killmake", its `at`th file);
  // its exit status.
  int unpackKilledAt(int at, const std::string& disk, const std::string& mode = "kill",
                     const std::string& archive = "bin.zip") const {
    const int pid = veldra_test::startProcess(VELDRA_ZIP_UNPACK_BIN, {archive, "", std::to_string(at), mode, disk},
                                              {{"VELDRA_GAME_DIR", game("")}, {"VELDRA_PLATFORM", "headless"}});
    const std::optional<int> status = pid > 0 ? veldra_test::waitProcess(pid, 25000) : std::nullopt;
    if (pid > 0 && !status) veldra_test::stopProcess(pid);
    return status.value_or(-1);
  }
  // The game folder's files and folders (as tree()), where no staging folder may be left, whole,
  // emptied or half made.
  std::map<std::string, std::string> treeWithoutStaging() const {
    const std::map<std::string, std::string> out = tree();
    for (const auto& [rel, what] : out) EXPECT_EQ(rel.find(".unzip-"), std::string::npos) << rel << " is left";
    return out;
  }
  // An archive unpacked by another process, "sub" on a mount of its own; its exit status.
  int unpackApart(const std::string& archive, const std::string& disk) const {
    const int pid = veldra_test::startProcess(VELDRA_ZIP_UNPACK_BIN, {archive, "", "0", "die", disk},
                                              {{"VELDRA_GAME_DIR", game("")}, {"VELDRA_PLATFORM", "headless"}});
    const std::optional<int> status = pid > 0 ? veldra_test::waitProcess(pid, 25000) : std::nullopt;
    if (pid > 0 && !status) veldra_test::stopProcess(pid);
    return status.value_or(-1);
  }
  // The run killed at each change of a name in turn, from its first staging folder's move to its
  // name to its last staging folder's removal (with "killmake", at each file it makes: a staging
  // folder's marker, a staged file, a record); after each kill the next run (here) sweeps and then
  // fails its own archive. Every file is then the player's old one or, once a killed commit had
  // come through, the archive's, never missing, every folder the killed run made is gone again
  // unless the commit came through, and no staging folder is left, whole, emptied or half made.
  // With `refuseLast` the commit's last move fails, so the kills also fall while the run puts back
  // what it moved.
  // With `apart`, the next run is a process of its own, as it is for the player: this process's
  // listings of the folders, which the fixture changes behind them, play no part in its sweep.
  void killAtEveryChange(bool exchange, bool refuseLast) { killAtEveryChange(exchange, refuseLast, patch(), false); }
  void killAtEveryChange(bool exchange, bool refuseLast, const std::vector<Entry>& archive, bool apart,
                         const std::string& mode = "kill") {
    freshFolder(exchange);
    files_->moves = 0;
    ASSERT_EQ(extract(archive), 1);
    const std::map<std::string, std::string> in = treeWithoutStaging();
    // The commit's last move comes before the two staging folders' moves to their temporary names.
    const int moves = files_->moves - 2;
    std::string disk = exchange ? "sub" : "sub,noexchange";
    if (refuseLast) disk += ",refuse=" + std::to_string(moves);
    bool cameThrough = false;
    int kills = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE("killed at change " + std::to_string(n));
      freshFolder(exchange);
      zip(archive);
      const std::map<std::string, std::string> before = treeWithoutStaging();
      const int status = unpackKilledAt(n, disk, mode);
      if (status != 128 + SIGKILL) {
        EXPECT_EQ(status, refuseLast ? 1 : 0);
        break;
      }
      ++kills;
      if (apart) {
        zip(failing(), "next.zip");
        ASSERT_EQ(unpackApart("next.zip", exchange ? "sub" : "sub,noexchange"), 1);
        fs::remove(game("next.zip"));
      } else {
        ASSERT_EQ(extract(failing()), 0);
      }
      const std::map<std::string, std::string> now = treeWithoutStaging();
      if (now == in) {
        cameThrough = true;
      } else {
        EXPECT_FALSE(cameThrough) << "old files after a kill later than one that left the new ones";
        EXPECT_EQ(now, before);
      }
    }
    EXPECT_GT(kills, mode == "kill" ? moves : 2);
    // Every file is made before the commit's first move.
    EXPECT_EQ(cameThrough, !refuseLast && mode == "kill");
  }
  veldra_test::MountFiles* files_ = nullptr;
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
    // The two staging folders' moves to their names fail the archive. Without an exchange every
    // move of the commit counts too: the move aside and the move in of each of the three replaced
    // files, and the four new ones. A refused exchange is taken up by the move aside, so with one
    // only the new files' moves fail the archive. A refused move of a staging folder to its
    // temporary name as it goes only has its marker removed first.
    EXPECT_EQ(refused, exchange ? 7 : 13);
  }
}

// A run killed (SIGKILL) at each step of its commit, with a one-step exchange and without, each
// also with a move refused at the end, so that the run is killed while it puts files back.
TEST_F(ZipCommit, AKillAtAnyStepOfTheCommitLeavesOldOrNewFiles) { killAtEveryChange(true, false); }
TEST_F(ZipCommit, AKillAtAnyStepOfTheCommitLeavesOldOrNewFilesWithoutExchange) { killAtEveryChange(false, false); }
TEST_F(ZipCommit, AKillWhileTheCommitIsUndoneLeavesOldFiles) { killAtEveryChange(true, true); }
TEST_F(ZipCommit, AKillWhileTheCommitIsUndoneLeavesOldFilesWithoutExchange) { killAtEveryChange(false, true); }

// A run killed (SIGKILL) at each file it makes: also between a staging folder's making and its
// marker's, which must not leave a folder that no later run sweeps.
TEST_F(ZipCommit, AKillAtAnyFileMadeLeavesOldOrNewFiles) { killAtEveryChange(true, false, patch(), false, "killmake"); }

// A run killed with its staging folders full (on both mounts, its commit's record about to go in);
// the next run, sweeping them, is killed at each change in turn: the run after it sweeps what is
// left, and no staging folder stays, whole, emptied or half removed, nor any of the archive's files.
TEST_F(ZipCommit, AKillAtAnyStepOfASweepLeavesNothingForLater) {
  freshFolder(true);
  zip(patch());
  const std::map<std::string, std::string> before = tree();
  ASSERT_EQ(unpackKilledAt(3, "sub"), 128 + SIGKILL);
  ASSERT_TRUE(has(stagingIn("") + ".run"));
  ASSERT_TRUE(has(stagingIn("sub/") + "0/1"));
  // What the dead run left, laid down again before each sweep.
  const std::string dead = dir.hostPath("dead");
  fs::copy(game(""), dead, fs::copy_options::recursive);
  int kills = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("the sweep killed at change " + std::to_string(n));
    for (const auto& e : fs::directory_iterator(game(""))) fs::remove_all(e.path());
    fs::copy(dead, game(""), fs::copy_options::recursive);
    zip(failing(), "next.zip");
    const int status = unpackKilledAt(n, "sub", "kill", "next.zip");
    fs::remove(game("next.zip"));
    if (status != 128 + SIGKILL) {
      EXPECT_EQ(status, 1);
      break;
    }
    ++kills;
    hp().debugLines().clear();
    ASSERT_EQ(extract(failing()), 0);
    EXPECT_EQ(treeWithoutStaging(), before);
    for (const std::string& line : hp().debugLines()) EXPECT_EQ(line.find("left as it is"), std::string::npos) << line;
  }
  fs::remove_all(dead);
  EXPECT_GT(kills, 10);
}

// An archive that names targets twice, exactly or in another letter case (of the name or of a
// folder), new ones and the player's, in new nested folders too: a kill at any step, also while a
// refused last move (a new file's) is undone, leaves the player's files or the later entries' ones,
// each under the name it had. Each target goes back one step at a time, newest first.
class ZipCommitTwice : public ZipCommit {
 protected:
  const std::vector<Entry> twice{
      file("top.txt", "first top"),     file("dupnew.txt", "first new"),   file("CaseNew.txt", "first case"),
      file("n1/n2/x.txt", "first x"),   file("sub/a.txt", "first a"),      file("TOP.TXT", "second top"),
      file("dupnew.txt", "second new"), file("casenew.txt", "second case"), file("N1/n2/X.TXT", "second x"),
      file("sub/A.TXT", "second a"),    file("n1/last.txt", "last")};
  // The kills, then the archive whole: each file under the name it had, with the later bytes.
  void killEverywhere(bool exchange, bool refuseLast) {
    killAtEveryChange(exchange, refuseLast, twice, true);
    if (HasFatalFailure()) return;
    freshFolder(exchange);
    ASSERT_EQ(extract(twice), 1);
    EXPECT_EQ(get("top.txt"), "second top");
    EXPECT_EQ(get("dupnew.txt"), "second new");
    EXPECT_EQ(get("CaseNew.txt"), "second case");
    EXPECT_EQ(get("n1/n2/x.txt"), "second x");
    EXPECT_EQ(get("sub/a.txt"), "second a");
    for (const char* never : {"TOP.TXT", "casenew.txt", "N1", "sub/A.TXT"}) EXPECT_FALSE(has(never)) << never;
  }
};

TEST_F(ZipCommitTwice, AKillAtAnyStepLeavesOldOrNewFiles) { killEverywhere(true, false); }
TEST_F(ZipCommitTwice, AKillAtAnyStepLeavesOldOrNewFilesWithoutExchange) { killEverywhere(false, false); }
TEST_F(ZipCommitTwice, AKillWhileTheCommitIsUndoneLeavesOldFiles) { killEverywhere(true, true); }
TEST_F(ZipCommitTwice, AKillWhileTheCommitIsUndoneLeavesOldFilesWithoutExchange) { killEverywhere(false, true); }

// The player's `update` is a link to a copy outside the game folder. An archive that brings it
// puts its file in the link's place, leaving what the link leads to as it was, and leaves no
// staging folder behind, nor does a run killed at any step of its commit once the next run has
// swept: the link or the new file is then in place. Without a one-step exchange the link is not
// moved at all and the archive fails.
TEST_F(ZipCommit, ALinkOutOfTheGameFolderIsReplacedAndNothingIsLeft) {
  const std::vector<Entry> archive{file("top.txt", "new top"), file("update", "#!/bin/sh\nexit 0\n"),
                                   file("sub/a.txt", "new a"), file("new.txt", "new")};
  const auto linkUpdate = [&](bool exchange) {
    freshFolder(exchange);
    fs::create_symlink(dir.hostPath("outside.txt"), game("update"));
  };
  const auto linkOrNew = [&] {
    if (fs::is_symlink(game("update"))) {
      EXPECT_EQ(fs::read_symlink(game("update")), dir.hostPath("outside.txt"));
      EXPECT_EQ(get("top.txt"), "old top");
    } else {
      EXPECT_EQ(get("update"), "#!/bin/sh\nexit 0\n");
      EXPECT_EQ(get("top.txt"), "new top");
    }
  };
  linkUpdate(true);
  ASSERT_EQ(extract(archive), 1);
  EXPECT_FALSE(fs::is_symlink(game("update")));
  EXPECT_EQ(get("update"), "#!/bin/sh\nexit 0\n");
  EXPECT_FALSE(stagingLeft());
  hp().debugLines().clear();
  ASSERT_EQ(extract({file("b.txt", "B")}), 1);
  for (const std::string& line : hp().debugLines()) EXPECT_EQ(line.find("staging marker"), std::string::npos) << line;

  // A move refused after the link's: the link goes back.
  for (int n = 1;; ++n) {
    SCOPED_TRACE("move " + std::to_string(n) + " refused");
    linkUpdate(true);
    files_->moves = 0;
    files_->refuseMove = n;
    const int result = extract(archive);
    files_->refuseMove = 0;
    EXPECT_EQ(result, fs::is_symlink(game("update")) ? 0 : 1);
    linkOrNew();
    EXPECT_FALSE(stagingLeft());
    if (files_->moves < n) break;
  }

  linkUpdate(false);
  EXPECT_EQ(extract(archive), 0);
  EXPECT_TRUE(fs::is_symlink(game("update")));
  EXPECT_EQ(get("top.txt"), "old top");
  EXPECT_FALSE(stagingLeft());

  int kills = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    linkUpdate(true);
    zip(archive);
    const int status = unpackKilledAt(n, "sub");
    if (status != 128 + SIGKILL) {
      EXPECT_EQ(status, 0);
      break;
    }
    ++kills;
    ASSERT_EQ(extract(failing()), 0);
    linkOrNew();
    EXPECT_FALSE(stagingLeft());
  }
  EXPECT_GT(kills, 3);
  EXPECT_FALSE(fs::is_symlink(game("update")));
  EXPECT_FALSE(stagingLeft());
}

// The disk turns read-only half way through the commit, so the run cannot put back what it moved:
// it leaves the commit's record (and the staged files) for the next run, which, once the disk
// takes changes again, puts every file back before anything else, on both mounts.
TEST_F(ZipCommit, WhatARunCannotPutBackTheNextOnePutsBack) {
  for (const bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "exchange" : "no exchange");
    freshFolder(exchange);
    const std::map<std::string, std::string> before = files();
    files_->moves = 0;
    // The staging folders' moves to their names and the record's, then top.txt, sub/a.txt and
    // new.txt go in; sub/deep/b.txt cannot.
    files_->refuseFrom = exchange ? 7 : 9;
    EXPECT_EQ(extract(patch()), 0);
    EXPECT_EQ(get("top.txt"), "new top");
    EXPECT_EQ(get("sub/a.txt"), "new a");
    files_->refuseFrom = 0;
    EXPECT_EQ(extract(failing()), 0);
    EXPECT_EQ(files(), before);
    EXPECT_FALSE(stagingLeft());
  }
}

// A record the next run cannot trust (cut short, its count or its end a lie, a name outside the
// staging folders or the game folder) moves and removes nothing: the staging folders stay whole,
// the old file of the missing target in them, also when a later archive stages in "sub", whose
// staging folder points to the record. The record as written puts everything back.
TEST_F(ZipCommit, ARecordThatCannotBeTrustedKeepsItsFolders) {
  freshFolder(false);
  zip(patch());
  const std::map<std::string, std::string> before = files();
  // Killed with top.txt moved aside and the new one not yet in (the staging folders' moves to their
  // names, the record's, then the aside).
  ASSERT_EQ(unpackKilledAt(5, "sub,noexchange"), 128 + SIGKILL);
  ASSERT_FALSE(has("top.txt"));
  const std::string record = stagingIn("") + ".commit";
  ASSERT_TRUE(has(record));
  const std::string good = get(record);
  std::string why;
  const std::vector<uint8_t> bytes(good.begin(), good.end());
  const std::optional<std::vector<updater::COMMIT_ENTRY>> entries = updater::ParseCommitRecord(bytes, why);
  ASSERT_TRUE(entries) << why;
  ASSERT_EQ(entries->size(), patch().size());
  const auto edited = [&](auto edit) {
    std::vector<updater::COMMIT_ENTRY> changed = *entries;
    edit(changed[0]);
    const std::vector<uint8_t> out = updater::EncodeCommitRecord(changed);
    return std::string(out.begin(), out.end());
  };
  std::string moreEntries = good;
  moreEntries[4] = static_cast<char>(moreEntries[4] + 1);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut in its head", good.substr(0, 7)},
      {"cut in an entry", good.substr(0, 40)},
      {"its end cut", good.substr(0, good.size() - 1)},
      {"bytes after its end", good + "x"},
      {"another magic", "X" + good.substr(1)},
      {"a count it does not hold", moreEntries},
      {"a target outside the game folder", edited([](auto& e) { e.target = "../outside.txt"; })},
      {"a staged file outside the staging folders", edited([](auto& e) { e.staged = "mine.txt"; })},
      {"an aside name outside the staging folders", edited([](auto& e) { e.aside = "sub/deep/mine.txt"; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put(record, c.bytes);
    const std::map<std::string, std::string> kept = files();
    EXPECT_EQ(extract(failing()), 0);
    EXPECT_EQ(files(), kept);
  }
  // The record as written puts everything back, also when the run that carries it out is killed
  // with top.txt back and the record not yet gone.
  put(record, good);
  ASSERT_EQ(unpackKilledAt(2, "sub,noexchange"), 128 + SIGKILL);
  EXPECT_EQ(get("top.txt"), "old top");
  EXPECT_TRUE(has(record));
  EXPECT_EQ(extract(failing()), 0);
  EXPECT_EQ(files(), before);
  EXPECT_FALSE(stagingLeft());
}

// A run killed as it made a pointer (the file made, its bytes not yet written) left no record: the
// next run sweeps that staging folder like any other.
TEST_F(ZipCommit, APointerCutAsItWasMadeIsSwept) {
  freshFolder(false);
  zip(patch());
  const std::map<std::string, std::string> before = files();
  // Killed at the record's move (after the staging folders'): the pointer in "sub" is whole, and is
  // then cut to nothing.
  ASSERT_EQ(unpackKilledAt(3, "sub,noexchange"), 128 + SIGKILL);
  const std::string pointer = stagingIn("sub/") + ".commit-at";
  ASSERT_TRUE(has(pointer));
  put(pointer, "");
  EXPECT_EQ(extract(failing()), 0);
  EXPECT_EQ(files(), before);
  EXPECT_FALSE(stagingLeft());
}

// The updater's start puts back what a killed commit moved, before its launcher runs: the player's
// file is back even when no archive follows (the server busy, the player quits).
TEST_F(ZipCommit, TheUpdatersStartPutsBackBeforeTheLauncher) {
  freshFolder(false);
  zip(patch());
  const std::map<std::string, std::string> before = files();
  ASSERT_EQ(unpackKilledAt(5, "sub,noexchange"), 128 + SIGKILL);
  ASSERT_FALSE(has("top.txt"));
  hp().setProcessList(std::vector<plat::ProcessEntry>{{1, hp().files().exePath()}});
  updater::CUpdateApp app;
  std::map<std::string, std::string> seen;
  bool staging = true;
  app.runLauncher = [&](updater::CUpdateDlg&) {
    seen = files();
    staging = stagingLeft();
    return updater::UPDATE_END_QUIT;
  };
  EXPECT_EQ(app.InitInstance(), updater::UPDATE_END_QUIT);
  EXPECT_EQ(seen, before);
  EXPECT_FALSE(staging);
}

// The forced end from outside is decided (a second signal, or the grace time) just as a commit
// would begin, here in the exit's hooks, which run after the decision: the commit never begins,
// so nothing of the archive is moved while the process goes.
TEST_F(ZipCommit, NoCommitBeginsOnceTheForcedEndIsDecided) {
  playersFiles();
  const std::map<std::string, std::string> before = files();
  const std::string archive = zip(patch());
  int result = -1;
  plat::get().process().onExit([&] { result = ExtractZipToFolder(archive, ModulePath("")); });
  EXPECT_THROW(plat::test::forceEndFromOutside(128 + SIGTERM), plat::test::ExitCalled);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(files(), before);
  EXPECT_FALSE(stagingLeft());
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
// and no later run sweeps them; what it may not deliver is a staging folder's marker, which is
// what tells a run's folders from anything else, a folder of the name one has while it is made
// or removed, which a sweep removes when it holds the marker at most, or a commit's record or
// pointer, which say what the next run moves (refused whatever the letter case).
TEST_F(ZipCommit, NothingAnArchiveDeliversIsSwept) {
  const std::string lookAlike = ".unzip-00000000000000aa";
  const std::vector<Entry> delivered{file(lookAlike + "/0", "zero"), file(lookAlike + "/1", "one"),
                                     file(lookAlike + "/run", "staged by the updater in " + lookAlike + "\n")};
  ASSERT_EQ(extract(delivered), 1);
  for (const std::string& marker :
       std::vector<std::string>{lookAlike + "/.run", ".UNZIP-00000000000000AA/.RUN", "sub/" + lookAlike + "/.run",
                                lookAlike + "/.commit", lookAlike + "/.Commit-New", "sub/" + lookAlike + "/.commit-at",
                                lookAlike + ".tmp/.run", "sub/" + lookAlike + ".TMP/", lookAlike + ".tmp/0"}) {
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
