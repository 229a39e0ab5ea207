// Patch archives unpacked over the game folder: the entries land under their safe names, a
// hostile or broken entry stops the unpacking without touching anything outside the folder,
// and files get their modes and times.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plat/cp936.h"
#include "tests/support/child_process.h"
#include "tests/support/forwarding_files.h"
#include "tests/support/forwarding_platform.h"
#include "tests/updater/sentinel_fixture.h"
#include "updater/engine/extract_zip.h"
#include "updater/engine/module_path.h"
#include "updater/engine/zip_staging.h"
#include "updater/net/fetch_limits.h"

namespace {

namespace fs = std::filesystem;
using mkzip::Entry;
using patch_test::SentinelTest;
using updater::ExtractZipToFolder;
using updater::ModulePath;

// A file whose first write asks the unpacking to stop, as a signal in the middle of an entry would.
class StopOnWrite final : public plat::File {
 public:
  StopOnWrite(std::unique_ptr<plat::File> inner, std::atomic<bool>& stop) : inner_(std::move(inner)), stop_(stop) {}
  size_t read(void* dst, size_t n) override { return inner_->read(dst, n); }
  size_t write(const void* src, size_t n) override {
    stop_ = true;
    return inner_->write(src, n);
  }
  bool seek(int64_t offset, int whence) override { return inner_->seek(offset, whence); }
  int64_t tell() override { return inner_->tell(); }
  int64_t size() override { return inner_->size(); }
  bool flush() override { return inner_->flush(); }
  bool setMode(uint32_t mode) override { return inner_->setMode(mode); }
  bool setModifiedTime(int64_t seconds) override { return inner_->setModifiedTime(seconds); }

 private:
  std::unique_ptr<plat::File> inner_;
  std::atomic<bool>& stop_;
};

// Files whose disk reports the free bytes a test sets (its own figure while unset); with
// `stopOnWrite`, the first write to a file made in a held folder sets it.
class DiskFiles final : public veldra_test::ForwardingFiles {
 public:
  using ForwardingFiles::ForwardingFiles;
  std::optional<uint64_t> freeBytes(std::string_view p) override { return free ? free : ForwardingFiles::freeBytes(p); }
  std::unique_ptr<plat::Folder> openFolder(std::string_view p) override {
    std::unique_ptr<plat::Folder> inner = ForwardingFiles::openFolder(p);
    return inner ? std::make_unique<StopFolder>(std::move(inner), *this) : nullptr;
  }
  std::optional<uint64_t> free;
  std::atomic<bool>* stopOnWrite = nullptr;

 private:
  class StopFolder final : public veldra_test::ForwardingFolder {
   public:
    StopFolder(std::unique_ptr<plat::Folder> inner, DiskFiles& disk) : ForwardingFolder(std::move(inner)), disk_(disk) {}
    std::unique_ptr<plat::File> create(std::string_view n, uint32_t mode) override {
      std::unique_ptr<plat::File> f = ForwardingFolder::create(n, mode);
      if (!f || !disk_.stopOnWrite) return f;
      return std::make_unique<StopOnWrite>(std::move(f), *disk_.stopOnWrite);
    }
    std::unique_ptr<plat::Folder> child(std::string_view n, bool make) override {
      std::unique_ptr<plat::Folder> inner = ForwardingFolder::child(n, make);
      return inner ? std::make_unique<StopFolder>(std::move(inner), disk_) : nullptr;
    }

   private:
    DiskFiles& disk_;
  };
};

class DiskPlatform final : public veldra_test::ForwardingPlatform {
 public:
  explicit DiskPlatform(std::unique_ptr<plat::HeadlessPlatform> inner)
      : ForwardingPlatform(std::move(inner)), disk(this->inner().files()) {}
  plat::IFileSystem& files() override { return disk; }
  DiskFiles disk;
};

class ZipExtract : public SentinelTest {
 protected:
  std::unique_ptr<plat::Platform> wrap(std::unique_ptr<plat::HeadlessPlatform> headless) override {
    auto p = std::make_unique<DiskPlatform>(std::move(headless));
    disk_ = &p->disk;
    return p;
  }
  int extract(const std::vector<Entry>& entries) { return ExtractZipToFolder(zip(entries), ModulePath("")); }
  // Leftover temporary files and staging folders anywhere in the game folder.
  std::vector<std::string> temporaries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(game("")))
      if (e.path().extension() == ".tmp" || e.path().filename().string().rfind(".unzip-", 0) == 0)
        out.push_back(e.path().string());
    return out;
  }
  unsigned modeOf(const std::string& rel) const {
    return static_cast<unsigned>(fs::status(game(rel)).permissions()) & 07777;
  }
  bool said(const std::string& part) {
    for (const std::string& line : hp().debugLines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  DiskFiles* disk_ = nullptr;
};

TEST_F(ZipExtract, FoldersAndFilesLandInPlace) {
  Entry folder;
  folder.kind = mkzip::Kind::Dir;
  folder.name = "empty/inner";
  EXPECT_EQ(extract({file("top.txt", "top"), folder, file("data/map/a.bin", std::string(70000, 'a')),
                     file("a\\b.txt", "backslash")}),
            1);
  EXPECT_EQ(get("top.txt"), "top");
  EXPECT_TRUE(fs::is_directory(game("empty/inner")));
  EXPECT_EQ(get("data/map/a.bin"), std::string(70000, 'a'));
  EXPECT_EQ(get("a/b.txt"), "backslash");
  EXPECT_TRUE(temporaries().empty());
  // An archive without entries unpacks successfully.
  EXPECT_EQ(extract({}), 1);
}

// A hostile entry stops the archive, and what the archive wrote before it goes again.
TEST_F(ZipExtract, HostileEntriesStopWithNothingWritten) {
  struct Case {
    const char* label;
    Entry bad;
  };
  Entry link;
  link.kind = mkzip::Kind::Symlink;
  link.name = "link";
  link.data = "../outside.txt";
  std::vector<Case> cases = {
      {"parent", file("../x", "escaped")},
      {"absolute", file("/abs", "escaped")},
      {"drive", file("C:\\x", "escaped")},
      {"backslash climb", file("a\\..\\..\\x", "escaped")},
      {"slash climb", file("a/../../x", "escaped")},
      {"embedded NUL", file(std::string("x\0.txt", 6), "escaped")},
      {"link entry", link},
      {"only separators", file("/", "escaped")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(extract({file("first.txt", "written"), c.bad, file("after.txt", "never")}), 0);
    EXPECT_FALSE(has("first.txt"));
    EXPECT_FALSE(has("after.txt"));
    EXPECT_FALSE(has("x"));
    EXPECT_FALSE(has("link"));
    EXPECT_TRUE(temporaries().empty());
  }
}

// A refused name is logged as it came: a character the log's code page has as itself (a UTF-8
// name's converted, a code page 936 name's as it stands), every other byte as \xHH.
TEST_F(ZipExtract, ARefusedNameIsLoggedReadably) {
  const auto utf8 = [](const std::string& name) {
    Entry e = file(name, "x");
    e.utf8 = true;
    return e;
  };
  const struct {
    Entry entry;
    std::string line;
  } cases[] = {
      {utf8("cafe\xCC\x81.txt"), "refused entry name \"cafe\\xCC\\x81.txt\""},
      {utf8("../\xE4\xB8\xAD\xE6\x96\x87.txt"), "refused entry name \"../\xD6\xD0\xCE\xC4.txt\""},
      {utf8("\xE4\xB8\xAD\xF0\x9F\x98\x80"), "refused entry name \"\xD6\xD0\\xF0\\x9F\\x98\\x80\""},
      {file("../\xD6\xD0\xCE\xC4.txt", "x"), "refused entry name \"../\xD6\xD0\xCE\xC4.txt\""},
      {file("a\x01" "b\x81", "x"), "refused entry name \"a\\x01b\\x81\""},
      {file(std::string("x\0.txt", 6), "x"), "refused entry name \"x\\x00.txt\""},
      {file("a\x7F" "b", "x"), "refused entry name \"a\\x7Fb\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    hp().debugLines().clear();
    EXPECT_EQ(extract({c.entry}), 0);
    EXPECT_TRUE(said(c.line)) << testing::PrintToString(hp().debugLines());
  }
}

// An archive that would write one of the updater's own working files (the download and its
// resume record, their temporary names, the copy of the updater a patch run keeps, a staging
// folder's own files), or a folder under such a name, is refused whole before anything is
// written, in any letter case and however the name is spelt; the working file stays as the
// updater left it. Names near them, and the files the updater fetches anew each run, are files
// like any other.
TEST_F(ZipExtract, TheUpdatersOwnFilesAreRefusedWhole) {
  const struct {
    const char* name;
    bool refused;
    mkzip::Kind kind = mkzip::Kind::File;
  } cases[] = {
      {"bin.zip", true},
      {"BIN.ZIP", true},
      {"./data/../Bin.Zip", true},
      {"break.cfg", true},
      {"Break.Bak", true},
      {"break.cfg.tmp", true},
      {"info.zip", true},
      {"server.cfg.tmp", true},
      {"version.txt.tmp", true},
      {"Affiche01.txt.tmp", true},
      {"download\\affiche01.txt.tmp", true},
      {".unzip-0123456789abcdef/.folders", true},
      {"update.old", true},
      {"Update.OLD", true},
      {"update.old.tmp", true},
      {"UPDATE.OLD/readme.txt", true},
      {"Update.old", true, mkzip::Kind::Dir},
      {"bin.zip/readme.txt", true},
      {"data/bin.zip", false},
      {"data/update.old", false},
      {"update.older", false},
      {"bin.zip.old", false},
      {"break.cfg2", false},
      {"server.cfg", false},
      {"version.txt", false},
      {"Patch.ini", false},
      {"download/Affiche01.txt", false},
      {"data/.folders", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(game(""))) fs::remove_all(e.path());
    put("break.cfg", "the download's record");
    hp().debugLines().clear();
    mkzip::Entry entry = file(c.name, c.kind == mkzip::Kind::Dir ? "" : "from the archive");
    entry.kind = c.kind;
    const std::string archive = zip({file("first.txt", "first"), entry}, "patch.zip");
    EXPECT_EQ(ExtractZipToFolder(archive, ModulePath("")), c.refused ? 0 : 1);
    EXPECT_EQ(has("first.txt"), !c.refused);
    EXPECT_EQ(get("break.cfg"), "the download's record");
    EXPECT_EQ(said("refused entry"), c.refused) << testing::PrintToString(hp().debugLines());
    EXPECT_FALSE(said("the entry for")) << "an entry was unpacked";
    EXPECT_TRUE(temporaries().empty());
  }
  // Unpacked into a folder of the game folder, such a name is none of them.
  fs::create_directory(game("sub"));
  EXPECT_EQ(ExtractZipToFolder(zip({file("bin.zip", "inner")}, "patch.zip"), ModulePath("sub")), 1);
  EXPECT_EQ(get("sub/bin.zip"), "inner");
}

// A failed archive removes the files and folders it made and leaves every file it would have
// replaced, and everything else of the player's, as it was.
TEST_F(ZipExtract, FailedArchiveRemovesOnlyWhatItWrote) {
  put("data/mine.txt", "mine");
  put("replaced.txt", "old");
  Entry folder;
  folder.kind = mkzip::Kind::Dir;
  folder.name = "made/empty";
  Entry bad = file("last.txt", "bytes");
  bad.badCrc = true;
  EXPECT_EQ(extract({file("new.txt", "new"), file("data/new/deep.txt", "new"), folder, file("replaced.txt", "new"),
                     bad}),
            0);
  EXPECT_FALSE(has("new.txt"));
  EXPECT_FALSE(has("data/new"));
  EXPECT_FALSE(has("made"));
  EXPECT_FALSE(has("last.txt"));
  EXPECT_EQ(get("replaced.txt"), "old");
  EXPECT_EQ(get("data/mine.txt"), "mine");
  EXPECT_TRUE(temporaries().empty());
  // The same archive without its bad entry goes in whole.
  EXPECT_EQ(extract({file("new.txt", "new"), file("data/new/deep.txt", "new"), folder, file("replaced.txt", "new")}),
            1);
  EXPECT_EQ(get("data/new/deep.txt"), "new");
  EXPECT_EQ(get("replaced.txt"), "new");
  EXPECT_TRUE(fs::is_directory(game("made/empty")));
}

TEST_F(ZipExtract, NamesKeepTheirCharacters) {
  // 0x95 0x5C is one character whose trail byte is a backslash: never a separator.
  const std::string cp936Name = "\x95\x5C.txt";
  ASSERT_TRUE(plat::cp936::decodeChar(0x95, 0x5C).has_value());
  const std::string onDisk = plat::cp936::toUtf8Name(cp936Name);
  EXPECT_EQ(extract({file(cp936Name, "cp936")}), 1);
  EXPECT_EQ(get(onDisk), "cp936");
  EXPECT_FALSE(fs::exists(game("\x95")));
  // The same name as UTF-8 with its flag replaces that file.
  Entry utf8 = file(onDisk, "utf8");
  utf8.utf8 = true;
  EXPECT_EQ(extract({utf8}), 1);
  EXPECT_EQ(get(onDisk), "utf8");
  // A case variant of an existing path replaces the file rather than making a twin.
  put("data/map.bin", "old");
  EXPECT_EQ(extract({file("Data/Map.bin", "new")}), 1);
  EXPECT_EQ(get("data/map.bin"), "new");
  EXPECT_FALSE(fs::exists(game("Data")));
  // A UTF-8 name that code page 936 cannot hold is refused.
  Entry foreign = file("\xF0\x9F\x98\x80.txt", "emoji");
  foreign.utf8 = true;
  EXPECT_EQ(extract({foreign}), 0);
}

// Staging folder names from a list, then random ones again; the updater's own source afterwards.
std::vector<uint64_t> g_tokens;
struct ListedTokens {
  explicit ListedTokens(std::vector<uint64_t> tokens) {
    saved();  // taken before it is replaced
    g_tokens = std::move(tokens);
    updater::StagingToken = [] {
      if (g_tokens.empty()) return saved()();
      const uint64_t t = g_tokens.front();
      g_tokens.erase(g_tokens.begin());
      return t;
    };
  }
  ~ListedTokens() { updater::StagingToken = saved(); }
  static uint64_t (*saved())() {
    static uint64_t (*const own)() = updater::StagingToken;
    return own;
  }
  ListedTokens(const ListedTokens&) = delete;
  ListedTokens& operator=(const ListedTokens&) = delete;
};

std::string pidName(int n) {
  return ".unzip-" + std::to_string(plat::get().process().currentId()) + "-" + std::to_string(n) + ".tmp";
}

// Entries named as staging names are (the run's temporary names of old, the run's own staging
// folder) land as the files they are, before, between and after other entries: no staged file
// takes another's place, whatever the letter case.
TEST_F(ZipExtract, EntriesNamedLikeStagingNamesAreFilesLikeAnyOther) {
  const std::string own = ".unzip-0000000000000001";
  struct Case {
    const char* name;
    std::vector<Entry> entries;
  };
  const Case cases[] = {
      {"old temporary name first", {file(pidName(1), "first"), file("b.txt", "second"), file("c.txt", "third")}},
      {"old temporary names between",
       {file("a.txt", "first"), file(pidName(0), "second"), file(pidName(2), "third"), file("c.txt", "fourth")}},
      {"old temporary name last", {file("a.txt", "first"), file("b.txt", "second"), file(pidName(1), "third")}},
      {"staging folder first", {file(own + "/0", "first"), file(own + "/.run.txt", "second"), file("a.txt", "third")}},
      {"staging folder between, in capitals",
       {file("a.txt", "first"), file(".UNZIP-0000000000000001/1", "second"), file("b.txt", "third")}},
      {"staging folder last, deeper",
       {file("a.txt", "first"), file("b.txt", "second"), file("sub/" + own + "/0", "third")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(game(""))) fs::remove_all(e.path());
    const ListedTokens tokens({1, 2});  // the first is an entry's folder: never the run's
    ASSERT_EQ(extract(c.entries), 1);
    for (const Entry& e : c.entries) EXPECT_EQ(get(e.name), e.data) << e.name;
    EXPECT_FALSE(has(".unzip-0000000000000002"));
  }
}

// The player's files and folders with staging names (the temporary names of old, the names of
// the runs' staging folders and of those being made or removed) beside an archive that fails and
// one that goes in: every byte of them stays, and the run takes a name that is free.
TEST_F(ZipExtract, ThePlayersLookAlikesOfStagingNamesStay) {
  const std::vector<std::pair<std::string, std::string>> players = {
      {pidName(0), "player 0"},
      {pidName(1), "player 1"},
      {".unzip-0000000000000002/0", "in a folder of the player's"},
      {".unzip-0000000000000002/.run", "no marker of ours"},
      {".unzip-0000000000000003", "a file of the player's"},
      {".unzip-0000000000000004.tmp", "a file of the player's"},
      {".unzip-0000000000000006.tmp/0", "in a folder of the player's"},
      {".unzip-0000000000000007.tmp/.run", "staged by the updater in .unzip-0000000000000008\n"},
  };
  for (const auto& [name, bytes] : players) put(name, bytes);
  Entry bad = file("c.txt", "never");
  bad.badCrc = true;
  for (const bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "failing archive" : "sound archive");
    const ListedTokens tokens({2, 3, 4, 5});  // the first three are taken
    std::vector<Entry> entries{file("a.txt", "A"), file("b.txt", "B")};
    if (fails) entries.push_back(bad);
    EXPECT_EQ(extract(entries), fails ? 0 : 1);
    for (const auto& [name, bytes] : players) EXPECT_EQ(get(name), bytes) << name;
    EXPECT_EQ(has("a.txt"), !fails);
    EXPECT_FALSE(has(".unzip-0000000000000005"));
    EXPECT_FALSE(has(".unzip-0000000000000005.tmp"));
  }
  EXPECT_EQ(get("b.txt"), "B");
}

// A run killed while it made a staging folder or removed one leaves it under its temporary name,
// holding nothing or its marker, whole or cut short by the kill: the next run removes it.
TEST_F(ZipExtract, AStagingFolderHalfMadeOrRemovedGoes) {
  const std::string marker = "staged by the updater in .unzip-00000000000000a";
  const struct {
    const char* folder;
    std::optional<std::string> marker;
  } cases[] = {{"1", std::nullopt}, {"2", ""}, {"3", marker.substr(0, 10)}, {"4", marker + "4\n"}};
  for (const auto& c : cases) {
    const std::string folder = ".unzip-00000000000000a" + std::string(c.folder) + ".tmp";
    fs::create_directory(game(folder));
    if (c.marker) put(folder + "/.run", *c.marker);
  }
  EXPECT_EQ(extract({file("a.txt", "A")}), 1);
  for (const auto& c : cases) EXPECT_FALSE(has(".unzip-00000000000000a" + std::string(c.folder) + ".tmp")) << c.folder;
  EXPECT_EQ(get("a.txt"), "A");
}

// A run killed while it staged leaves its staging folder; the next run, another process, empties
// and removes it before it unpacks, taking nothing else: not a file the player put into such a
// folder, not a folder of the player's that holds a copy of a run's marker.
TEST_F(ZipExtract, WhatARunThatDiedStagedGoesWithTheNextRun) {
  put(pidName(0), "player 0");
  zip({file("a.txt", "A"), file("b.txt", "B"), file("c.txt", "C")}, "dead.zip");
  const std::string decoy = ".unzip-00000000000000ff";
  auto names = [&](const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(game(folder))) {
      const std::string name = e.path().filename().string();
      if (folder.empty() ? e.is_directory() && name.rfind(".unzip-", 0) == 0 : true) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  // Each dies as it is about to create its fourth file: the marker and two staged files (in the
  // first numbered folder) are in.
  auto unpackAndDie = [&] {
    const int pid = veldra_test::startProcess(VELDRA_ZIP_UNPACK_BIN, {"dead.zip", "", "4"},
                                              {{"VELDRA_GAME_DIR", game("")}, {"VELDRA_PLATFORM", "headless"}});
    ASSERT_GT(pid, 0);
    ASSERT_EQ(veldra_test::waitProcess(pid, 20000), 77);
  };
  const std::vector<std::string> staged{".run", "0"}, inFirstFolder{"0", "1"};
  ASSERT_NO_FATAL_FAILURE(unpackAndDie());
  const std::vector<std::string> first = names("");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(names(first[0]), staged);
  EXPECT_EQ(names(first[0] + "/0"), inFirstFolder);
  put(first[0] + "/mine.txt", "the player's");
  put(decoy + "/0", "decoy");
  fs::copy_file(game(first[0] + "/.run"), game(decoy + "/.run"));
  const std::string marker = get(decoy + "/.run");

  // The second run sweeps what the first staged, and dies in turn.
  ASSERT_NO_FATAL_FAILURE(unpackAndDie());
  std::vector<std::string> now = names("");
  ASSERT_EQ(now.size(), 3u);
  now.erase(std::remove_if(now.begin(), now.end(), [&](const std::string& n) { return n == first[0] || n == decoy; }),
            now.end());
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(names(first[0]), std::vector<std::string>{"mine.txt"});
  EXPECT_EQ(names(now[0]), staged);
  EXPECT_EQ(names(now[0] + "/0"), inFirstFolder);

  // The third, in this process, sweeps what the second staged and unpacks its own archive.
  EXPECT_EQ(extract({file("d.txt", "D")}), 1);
  EXPECT_EQ(get("d.txt"), "D");
  EXPECT_FALSE(has(now[0]));
  EXPECT_EQ(get(first[0] + "/mine.txt"), "the player's");
  EXPECT_EQ(get(decoy + "/0"), "decoy");
  EXPECT_EQ(get(decoy + "/.run"), marker);
  EXPECT_EQ(get(pidName(0)), "player 0");
  for (const char* never : {"a.txt", "b.txt", "c.txt"}) EXPECT_FALSE(has(never)) << never;
  EXPECT_TRUE(said("did not finish"));
}

// A run killed while it stages has made folders for the archive's files; the next run removes
// those that are still empty with the dead run's staging folder, deepest first, and leaves a made
// folder the player has put a file into since, and every folder of the player's.
TEST_F(ZipExtract, TheFoldersADeadRunMadeGoWithItsStagingFolder) {
  put("data/mine.txt", "the player's");
  zip({file("new/a/1.txt", "1"), file("new/b/2.txt", "2"), file("data/sub/3.txt", "3"), file("top.txt", "4")},
      "dead.zip");
  // It dies as it is about to create its fifth file: the marker, the record of its folders and
  // two staged files are in, and it has made new, new/a, new/b and data/sub.
  const int pid = veldra_test::startProcess(VELDRA_ZIP_UNPACK_BIN, {"dead.zip", "", "5"},
                                            {{"VELDRA_GAME_DIR", game("")}, {"VELDRA_PLATFORM", "headless"}});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(veldra_test::waitProcess(pid, 20000), 77);
  for (const char* made : {"new/a", "new/b", "data/sub"}) ASSERT_TRUE(fs::is_directory(game(made))) << made;
  put("new/b/keep.txt", "put there since");

  EXPECT_EQ(extract({file("d.txt", "D")}), 1);
  EXPECT_FALSE(has("new/a"));
  EXPECT_FALSE(has("data/sub"));
  EXPECT_EQ(get("new/b/keep.txt"), "put there since");
  EXPECT_EQ(get("data/mine.txt"), "the player's");
  EXPECT_EQ(get("d.txt"), "D");
  for (const char* never : {"new/a/1.txt", "new/b/2.txt", "top.txt"}) EXPECT_FALSE(has(never)) << never;
  EXPECT_TRUE(temporaries().empty());
  EXPECT_TRUE(said("2 files and 2 folders removed")) << testing::PrintToString(hp().debugLines());
}

// A stop asked in the middle of one large entry ends its unpacking there, not at its end: the
// archive fails, nothing of it is left and the entry's file was never written whole.
TEST_F(ZipExtract, AStopInsideOneEntryEndsIt) {
  const std::string big(16u << 20, 'z');
  const std::string archive = zip({file("big.bin", big)}, "big.zip");
  std::atomic<bool> stop{false};
  disk_->stopOnWrite = &stop;
  hp().debugLines().clear();
  EXPECT_EQ(ExtractZipToFolder(archive, ModulePath(""), updater::ZIP_ENTRY_MAX, updater::ZIP_ARCHIVE_MAX, &stop), 0);
  disk_->stopOnWrite = nullptr;
  EXPECT_TRUE(stop);
  EXPECT_FALSE(has("big.bin"));
  EXPECT_TRUE(said("stopped in the entry for")) << testing::PrintToString(hp().debugLines());
  EXPECT_TRUE(temporaries().empty());
}

TEST_F(ZipExtract, BadCrcLeavesTheOldFile) {
  put("keep.txt", "old bytes");
  Entry bad = file("keep.txt", "new bytes");
  bad.badCrc = true;
  EXPECT_EQ(extract({bad}), 0);
  EXPECT_EQ(get("keep.txt"), "old bytes");
  EXPECT_TRUE(temporaries().empty());
}

// Each entry is held to its declared size and to the entry's ceiling; the sum of the declared
// sizes to the archive's ceiling and to the free space before the first entry, whatever the
// archive's own size (small archives that declare large entries). Every case's archive begins
// with first.txt (5 bytes), which a failed archive takes back.
TEST_F(ZipExtract, EntriesAreHeldToTheirDeclaredSizes) {
  const auto sized = [](std::string data, std::optional<uint32_t> declared) {
    Entry e = file("keep.txt", std::move(data));
    e.declaredSize = declared;
    return std::vector<Entry>{e};
  };
  const auto claims = [](int n, std::string data, std::optional<uint32_t> declared) {
    std::vector<Entry> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(file("claim" + std::to_string(i) + ".bin", data));
      out.back().declaredSize = declared;
    }
    return out;
  };
  const uint32_t underEntryMax = static_cast<uint32_t>(updater::ZIP_ENTRY_MAX - 1);
  constexpr uint64_t kEntryMax = updater::ZIP_ENTRY_MAX, kArchiveMax = updater::ZIP_ARCHIVE_MAX;
  constexpr uint64_t kHuge = uint64_t(1) << 50;
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    uint64_t entryMax, archiveMax;
    std::optional<uint64_t> free;  // what the disk reports
    int result;
    const char* line;  // part of the line that says why
    bool early;        // refused from the archive's directory, before any entry
  };
  const Case cases[] = {
      // Some readers stop at the declared size and the CRC then fails; others go on, and the
      // count stops the entry.
      {"inflates past its declared size", sized(std::string(100000, 'a'), 1000), kEntryMax, kArchiveMax, {}, 0,
       "the entry for", false},
      {"inflates short of its declared size", sized("short", 6), kEntryMax, kArchiveMax, {}, 0,
       "inflates to 5 bytes, not its declared 6", false},
      {"declares more than an entry may have", sized("tiny", 0xFFFFFFF0u), kEntryMax, kArchiveMax, kHuge, 0,
       "declares 4294967280 bytes, more than the 1073741824 an entry may have", false},
      {"over the gateway's ceiling", sized(std::string(updater::SMALL_FILE_MAX + 1, 'a'), {}), updater::SMALL_FILE_MAX,
       kArchiveMax, {}, 0, "an entry may have", false},
      {"at the gateway's ceiling", sized(std::string(updater::SMALL_FILE_MAX, 'a'), {}), updater::SMALL_FILE_MAX,
       kArchiveMax, {}, 1, nullptr, false},
      {"declares more than the disk has free", sized(std::string(1000, 'a'), {}), kEntryMax, kArchiveMax, 1004, 0,
       "its entries declare 1005 bytes, more than the 1004 free on the disk", true},
      {"fits the free space exactly", sized(std::string(1000, 'a'), {}), kEntryMax, kArchiveMax, 1005, 1, nullptr,
       false},
      {"three entries of 1 GiB on a disk of 2 GiB", claims(3, "tiny", underEntryMax), kEntryMax, kArchiveMax,
       uint64_t(2) << 30, 0, "more than the 2147483648 free on the disk", true},
      {"five entries of 1 GiB, over the archive's ceiling", claims(5, "tiny", underEntryMax), kEntryMax, kArchiveMax,
       kHuge, 0, "more than the 4294967296 bytes an archive may have", true},
      {"two of 600 bytes over a ceiling of 1000", claims(2, std::string(600, 'a'), {}), kEntryMax, 1000, {}, 0,
       "bytes an archive may have", true},
      {"two of 600 bytes at a ceiling of 1205", claims(2, std::string(600, 'a'), {}), kEntryMax, 1205, {}, 1, nullptr,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put("keep.txt", "old bytes");
    for (const char* made : {"first.txt", "claim0.bin", "claim1.bin"}) fs::remove(game(made));
    hp().debugLines().clear();
    disk_->free = c.free;
    std::vector<Entry> entries{file("first.txt", "first")};
    entries.insert(entries.end(), c.entries.begin(), c.entries.end());
    EXPECT_EQ(ExtractZipToFolder(zip(entries), ModulePath(""), c.entryMax, c.archiveMax), c.result);
    if (c.result) {
      for (const Entry& e : entries) EXPECT_EQ(get(e.name), e.data) << e.name;
    } else {
      EXPECT_EQ(get("keep.txt"), "old bytes");
      for (const Entry& e : entries) EXPECT_TRUE(e.name == "keep.txt" || !has(e.name)) << e.name;
      EXPECT_TRUE(said(c.line)) << testing::PrintToString(hp().debugLines());
      if (c.early) {
        EXPECT_FALSE(said("the entry for"));  // no entry was inflated
      }
    }
    EXPECT_TRUE(temporaries().empty());
  }
}

TEST_F(ZipExtract, ArchivesAndFoldersThatCannotBeUsed) {
  put("garbage.zip", "PK\x03\x04 not really an archive");
  put("plain.txt", "a file");
  zip({file("a.txt", "a")});
  EXPECT_EQ(ExtractZipToFolder(ModulePath("missing.zip"), ModulePath("")), 0);
  EXPECT_EQ(ExtractZipToFolder(ModulePath("garbage.zip"), ModulePath("")), 0);
  EXPECT_EQ(ExtractZipToFolder(ModulePath("bin.zip"), ModulePath("nosuch")), 0);
  EXPECT_EQ(ExtractZipToFolder(ModulePath("bin.zip"), ModulePath("plain.txt")), 0);
  EXPECT_EQ(ExtractZipToFolder(ModulePath("bin.zip"), "../"), 0);
  EXPECT_FALSE(has("a.txt"));
  // A file where a folder must go fails the entry, and a folder where a file must go the archive,
  // also when the archive itself makes that folder for a later entry.
  put("folder/kept.txt", "kept");
  for (const std::vector<Entry>& entries :
       {std::vector<Entry>{file("plain.txt/inside.txt", "x")}, std::vector<Entry>{file("before.txt", "x"), file("folder", "x")},
        std::vector<Entry>{file("before.txt", "x"), file("made", "x"), file("made/inner.txt", "x")}}) {
    EXPECT_EQ(extract(entries), 0);
    EXPECT_EQ(get("plain.txt"), "a file");
    EXPECT_EQ(get("folder/kept.txt"), "kept");
    EXPECT_FALSE(has("before.txt"));
    EXPECT_FALSE(has("made"));
    EXPECT_TRUE(temporaries().empty());
  }
}

// ---- entries past the 16-bit count ----

// One entry past the 16-bit count of the end record, each "many/N" holding "entry N".
constexpr int kMany = 70000;

class ZipManyEntries : public ZipExtract {
 protected:
  void SetUp() override {
    ZipExtract::SetUp();
#ifdef VELDRA_SANITIZED
    // 70,000 files take well over a minute each under the sanitizers; the release tree unpacks
    // them, and the miscounted archives below walk the same directory code here.
    GTEST_SKIP() << "70,000 files: unpacked in the release tree";
#endif
  }
  static std::vector<Entry> many() {
    std::vector<Entry> out;
    for (int i = 0; i < kMany; ++i) {
      out.push_back(file("many/" + std::to_string(i), "entry " + std::to_string(i)));
      out.back().store = true;
    }
    return out;
  }
  // Python's zipfile: an archive of these entries, or whether it reads one whole (every entry
  // listed and its CRC right).
  bool python(const std::string& script, const std::string& zipName) {
#ifdef VELDRA_PYTHON3_BIN
    const int pid = veldra_test::startProcess(VELDRA_PYTHON3_BIN, {"-c", script, game(zipName), std::to_string(kMany)});
    return pid > 0 && veldra_test::waitProcess(pid, 60000) == 0;
#else
    (void)script, (void)zipName;
    return false;
#endif
  }
  bool pythonWrites(const std::string& zipName) {
    return python(
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    for i in range(int(sys.argv[2])):\n"
        "        z.writestr('many/%d' % i, 'entry %d' % i)\n",
        zipName);
  }
  bool pythonReads(const std::string& zipName) {
    return python(
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "sys.exit(len(z.infolist()) != int(sys.argv[2]) or z.testzip() is not None)\n",
        zipName);
  }
  // Every entry in place with its bytes, and nothing else in the folder.
  void expectAll() {
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(game("many"))) files += e.is_regular_file();
    EXPECT_EQ(files, size_t(kMany));
    for (int i = 0; i < kMany; ++i)
      if (get("many/" + std::to_string(i)) != "entry " + std::to_string(i)) {
        ADD_FAILURE() << "many/" << i;
        break;
      }
  }
  // The archive's bytes, changed at `at` (from the end when negative) to `v` of `width` bytes.
  void patch(const std::string& zipName, int64_t at, uint64_t v, int width) {
    std::string b = get(zipName);
    const size_t pos = static_cast<size_t>(at < 0 ? int64_t(b.size()) + at : at);
    for (int i = 0; i < width; ++i) b[pos + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    put(zipName, b);
  }
  // The end record's two counts (entries on the disk and in all); the zip64 end record's,
  // right before the locator, when `zip64`.
  void setCount(const std::string& zipName, uint64_t count, bool zip64) {
    for (const int64_t field : {0, 2}) {
      if (zip64) patch(zipName, -22 - 20 - 56 + 24 + 4 * field, count, 8);
      else patch(zipName, -22 + 8 + field, count, 2);
    }
  }
  bool hasZip64End(const std::string& zipName) {
    const std::string b = get(zipName);
    return b.size() > 98 && b.compare(b.size() - 42, 4, "PK\x06\x07") == 0 &&
           b.compare(b.size() - 98, 4, "PK\x06\x06") == 0;
  }
};

// Python's zipfile writes the zip64 end record the count needs: every entry goes in. The same
// archive with a zip64 count one short is refused before anything is written.
TEST_F(ZipManyEntries, PythonsZip64ArchiveGoesInWhole) {
#ifndef VELDRA_PYTHON3_BIN
  GTEST_SKIP() << "python3 is missing";
#endif
  ASSERT_TRUE(pythonWrites("py.zip"));
  ASSERT_TRUE(hasZip64End("py.zip"));
  EXPECT_EQ(ExtractZipToFolder(ModulePath("py.zip"), ModulePath("")), 1);
  expectAll();
  EXPECT_TRUE(temporaries().empty());

  fs::remove_all(game("many"));
  setCount("py.zip", kMany - 1, true);
  hp().debugLines().clear();
  EXPECT_EQ(ExtractZipToFolder(ModulePath("py.zip"), ModulePath("")), 0);
  EXPECT_FALSE(has("many"));
  EXPECT_TRUE(temporaries().empty());
  EXPECT_TRUE(said("its end record counts 69999 entries, its central directory holds 70000"));
}

// mkzip writes a zip64 end record past the 16-bit count, which Python's zipfile reads whole and
// the extraction unpacks whole.
TEST_F(ZipManyEntries, MkzipsZip64ArchiveGoesInWhole) {
  zip(many(), "mk.zip");
  ASSERT_TRUE(hasZip64End("mk.zip"));
#ifdef VELDRA_PYTHON3_BIN
  EXPECT_TRUE(pythonReads("mk.zip"));
#endif
  EXPECT_EQ(ExtractZipToFolder(ModulePath("mk.zip"), ModulePath("")), 1);
  expectAll();
  EXPECT_TRUE(temporaries().empty());
}

// Without the zip64 end record (as writers leave it that never write one) the end record's count
// stays at its top, 65,535, and still every entry of the directory goes in.
TEST_F(ZipManyEntries, ACountAtItsTopWithoutZip64GoesInWhole) {
  zip(many(), "mk.zip");
  std::string b = get("mk.zip");
  ASSERT_TRUE(hasZip64End("mk.zip"));
  b.erase(b.size() - 22 - 76, 76);  // the zip64 end record and its locator
  ASSERT_EQ(b.compare(b.size() - 12, 2, "\xFF\xFF"), 0);
  put("mk.zip", b);
  EXPECT_EQ(ExtractZipToFolder(ModulePath("mk.zip"), ModulePath("")), 1);
  expectAll();
  EXPECT_TRUE(temporaries().empty());
}

// An end record whose count is not the directory's (fewer, more, the 16-bit top over a small
// directory) is refused with nothing written, never unpacked up to its count and passed for done.
TEST_F(ZipExtract, AMiscountedArchiveIsRefusedWithNothingWritten) {
  put("keep.txt", "old");
  struct Case {
    uint64_t count;
    const char* line;
  };
  const Case cases[] = {
      {2, "its end record counts 2 entries, its central directory holds 3"},
      {4, "its end record counts 4 entries, its central directory holds 3"},
      {0xFFFF, "its end record counts 65535 entries, its central directory holds 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    zip({file("a.txt", "new"), file("keep.txt", "new"), file("sub/c.txt", "new")});
    std::string b = get("bin.zip");
    for (const size_t field : {8, 10}) {
      b[b.size() - 22 + field] = static_cast<char>(c.count & 0xFF);
      b[b.size() - 22 + field + 1] = static_cast<char>(c.count >> 8);
    }
    put("bin.zip", b);
    hp().debugLines().clear();
    EXPECT_EQ(ExtractZipToFolder(ModulePath("bin.zip"), ModulePath("")), 0);
    EXPECT_TRUE(said(c.line)) << testing::PrintToString(hp().debugLines());
    EXPECT_FALSE(has("a.txt"));
    EXPECT_FALSE(has("sub"));
    EXPECT_EQ(get("keep.txt"), "old");
    EXPECT_TRUE(temporaries().empty());
  }
}

TEST_F(ZipExtract, ModesAndTimes) {
  put("private.txt", "old");
  fs::permissions(game("private.txt"), fs::perms(0600));
  put("loose.txt", "old");
  fs::permissions(game("loose.txt"), fs::perms(0666));
  put("loose.sh", "old");
  fs::permissions(game("loose.sh"), fs::perms(0777));
  struct Case {
    const char* name;
    std::optional<uint32_t> unixMode;
    unsigned want;
  };
  const Case cases[] = {
      {"tool.sh", 0755, 0755},      // made on Unix: its bits
      {"setid", 06755, 0755},       // never set-id bits
      {"main", std::nullopt, 0755}, // made on Windows: the programs can start
      {"update", std::nullopt, 0755},
      {"replaceself", std::nullopt, 0755},
      {"notes.txt", std::nullopt, 0644},
      {"private.txt", std::nullopt, 0600},  // keeps the mode of the file it replaces
      // Never group or world write.
      {"open.sh", 0777, 0755},
      {"shared.txt", 0666, 0644},
      {"loose.txt", std::nullopt, 0644},    // replaces a file of 0666
      {"loose.sh", std::nullopt, 0755},     // replaces a file of 0777
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entry e = file(c.name, "bytes");
    e.unixMode = c.unixMode;
    e.year = 2021, e.month = 3, e.day = 4, e.hour = 5, e.minute = 6, e.second = 8;
    ASSERT_EQ(extract({e}), 1);
    EXPECT_EQ(modeOf(c.name), c.want);
    // The entry's DOS time in local time; the tests run with TZ=UTC.
    const auto t = fs::last_write_time(game(c.name));
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::file_clock::to_sys(t).time_since_epoch()).count();
    EXPECT_EQ(secs, 1614834368);
  }
}

TEST_F(ZipExtract, ARunningProgramIsReplaced) {
  fs::copy_file(VELDRA_STUB_MAIN_BIN, game("main"));
  const int pid = veldra_test::startProcess(game("main"), {"--sleep", "20000"});
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(extract({file("main", "#!/bin/sh\nexit 0\n")}), 1);
  EXPECT_EQ(get("main"), "#!/bin/sh\nexit 0\n");
  EXPECT_TRUE(veldra_test::processAlive(pid));
  veldra_test::stopProcess(pid);
  EXPECT_FALSE(veldra_test::processAlive(pid));
}

TEST(ZipNames, SafeEntryNameTable) {
  struct Case {
    std::string stored;
    uint64_t length;
    bool utf8;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"a/b.txt", 7, false, "a/b.txt"},
      {"./a//b.txt", 10, false, "a/b.txt"},
      {"a/../b.txt", 10, false, "b.txt"},
      {"a\\b.txt", 7, false, "a/b.txt"},
      {"a/", 2, false, "a"},
      {"a/..", 4, false, std::nullopt},
      {"", 0, false, std::nullopt},
      {"..", 2, false, std::nullopt},
      {"\\x", 2, false, std::nullopt},
      {"c:x", 3, false, std::nullopt},
      {"./c:x", 5, false, std::nullopt},  // a drive form reached after dropping "."
      {"a/../\xAE:0", 8, false, std::nullopt},
      {"a\rb", 3, false, std::nullopt},
      {"ab", 3, false, std::nullopt},  // the length field says more than the text holds
      {"\xE4\xB8\xAD.txt", 7, true, "\xD6\xD0.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(updater::SafeEntryName(c.stored, c.length, c.utf8), c.want);
  }
}

}  // namespace
