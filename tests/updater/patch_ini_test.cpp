// The deletions a patch's "Patch.ini" asks for: inside the game folder only, never the
// self-replacement program, the updater or its settings, and never through a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/updater/sentinel_fixture.h"
#include "updater/engine/module_path.h"
#include "updater/engine/patch_apply.h"
#include "updater/net/fetch_limits.h"

namespace {

namespace fs = std::filesystem;
using patch_test::SentinelTest;
using updater::ModulePath;

class PatchIni : public SentinelTest {
 protected:
  void SetUp() override {
    SentinelTest::SetUp();
    cwd_ = fs::current_path();
  }
  void TearDown() override {
    EXPECT_EQ(fs::current_path(), cwd_) << "the current folder moved";
    SentinelTest::TearDown();
  }

 private:
  fs::path cwd_;
};

TEST_F(PatchIni, DeleteFilesTable) {
  for (const char* name :
       {"old.txt", "ReplaceSelf.dll", "replaceself", "update.ini", "keep.txt", "sub/other.txt", "sub/replaceself",
        "update", "sub/update", "update.old", "update.old.tmp", "sub/update.old"})
    put(name, "x");
  fs::create_directory_symlink(".", game("top"));  // the game folder by another name
  put("Patch.ini",
      "[DeleteFiles]\r\n"
      "a=old.txt\r\n"
      "b=ReplaceSelf.dll\r\nc=REPLACESELF.DLL\r\nd=./replaceself.dll\r\ne=sub/../replaceself.dll\r\n"
      "f=update.ini\r\ng=Update.ini\r\n"
      "h=\r\ni=.\r\nj=..\r\nk=/etc/hostname\r\nl=../x\r\nm=a/../../x\r\nn=sub\r\no=../outside.txt\r\n"
      "p=SUB\\OTHER.TXT\r\n"
      // The restart program under this system's name, however the value reaches it.
      "q=replaceself\r\nr=REPLACESELF\r\ns=.\\ReplaceSelf\r\nt=sub/../replaceself\r\nu=top/replaceself\r\n"
      "v=TOP\\ReplaceSelf.dll\r\nw=top/Update.ini\r\n"
      // The updater that runs, which the restart program starts again.
      "y1=update\r\ny2=./UPDATE\r\ny3=top\\Update\r\ny4=sub/../update\r\n"
      // The copy of the updater a patch run keeps for the restart, and its temporary name.
      "o1=update.old\r\no2=UPDATE.OLD\r\no3=top/Update.Old\r\no4=update.old.tmp\r\no5=sub/update.old\r\n"
      // Another folder's file of that name is no program of ours.
      "x=sub/replaceself\r\nz=sub/update\r\n");
  updater::ApplyDeleteFiles(ModulePath(""));
  EXPECT_FALSE(has("old.txt"));
  EXPECT_FALSE(has("sub/other.txt"));
  EXPECT_FALSE(has("sub/replaceself"));
  EXPECT_FALSE(has("sub/update"));
  EXPECT_FALSE(has("sub/update.old"));
  for (const char* kept : {"ReplaceSelf.dll", "replaceself", "update", "update.ini", "keep.txt", "Patch.ini", "top",
                           "update.old", "update.old.tmp"})
    EXPECT_TRUE(has(kept)) << kept;
  EXPECT_TRUE(fs::is_directory(game("sub")));
}

TEST_F(PatchIni, DeleteDirectoriesTable) {
  put("data/old/a.txt", "a");
  put("data/old/deep/b.txt", "b");
  put("data/keep.txt", "k");
  put("plain.txt", "p");
  put("update", "u");
  put("Patch.ini",
      "[DeleteDirectorys]\r\n"
      "a=data/old\r\nb=plain.txt\r\nc=..\r\nd=.\r\ne=\r\nf=../outside_dir\r\ng=/tmp\r\nh=UPDATE\r\n");
  updater::ApplyDeleteDirectories(ModulePath(""));
  EXPECT_FALSE(has("data/old"));
  EXPECT_TRUE(has("data/keep.txt"));
  EXPECT_TRUE(has("plain.txt"));
  EXPECT_TRUE(has("update"));
  EXPECT_TRUE(has("Patch.ini"));
}

TEST_F(PatchIni, TreeDeleteNeverFollowsLinks) {
  put("tree/a.txt", "a");
  fs::create_directories(game("tree/loop"));
  fs::create_symlink("..", game("tree/loop/up"));                       // a loop back up
  fs::create_symlink(dir.hostPath("outside_dir"), game("tree/out"));    // a folder outside
  fs::create_symlink(dir.hostPath("outside.txt"), game("tree/f.txt"));  // a file outside
  put("target/t.txt", "inside");
  fs::create_symlink(game("target"), game("tree/in"));                  // a folder inside
  EXPECT_EQ(updater::DeleteDirectoryTree(ModulePath("tree")), 1);
  EXPECT_FALSE(has("tree"));
  EXPECT_EQ(get("target/t.txt"), "inside");
  // A link to a folder, a file and nothing are not folders to delete.
  fs::create_symlink(game("target"), game("alias"));
  EXPECT_EQ(updater::DeleteDirectoryTree(ModulePath("alias")), 0);
  EXPECT_EQ(updater::DeleteDirectoryTree(ModulePath("target/t.txt")), 0);
  EXPECT_EQ(updater::DeleteDirectoryTree(ModulePath("missing")), 0);
  EXPECT_TRUE(has("alias"));
  EXPECT_EQ(get("target/t.txt"), "inside");
}

TEST_F(PatchIni, MissingPatchIniDeletesNothing) {
  put("old.txt", "x");
  put("data/a.txt", "a");
  updater::ApplyDeleteFiles(ModulePath(""));
  updater::ApplyDeleteDirectories(ModulePath(""));
  EXPECT_TRUE(has("old.txt"));
  EXPECT_TRUE(has("data/a.txt"));
}

TEST_F(PatchIni, ApplyingAnArchive) {
  put("old.txt", "x");
  put("gone/a.txt", "a");
  std::string error;
  mkzip::Entry ini = file("Patch.ini", "[DeleteFiles]\r\n1=old.txt\r\n[DeleteDirectorys]\r\n1=gone\r\n");
  EXPECT_EQ(updater::ApplyPatchArchive(zip({file("new.txt", "n"), ini})), 1);
  EXPECT_EQ(get("new.txt"), "n");
  EXPECT_FALSE(has("old.txt"));
  EXPECT_FALSE(has("gone"));
  EXPECT_FALSE(has("bin.zip"));
  // An archive that fails half-way is deleted, reports the failure, takes back what it wrote and
  // deletes nothing.
  put("old.txt", "x");
  mkzip::Entry bad = file("broken.txt", "b");
  bad.badCrc = true;
  EXPECT_EQ(updater::ApplyPatchArchive(zip({file("second.txt", "s"), bad})), 0);
  EXPECT_FALSE(has("second.txt"));
  EXPECT_TRUE(has("old.txt"));
  EXPECT_FALSE(has("bin.zip"));
}

// The text followed by a comment line that brings it to `size` bytes.
std::string padded(const std::string& text, int64_t size) {
  return text + "#" + std::string(static_cast<size_t>(size) - text.size() - 3, 'p') + "\r\n";
}

TEST_F(PatchIni, APatchIniIsCarriedOutOnce) {
  const std::string deleteNew = "[DeleteFiles]\r\n1=new.txt\r\n[DeleteDirectorys]\r\n1=data\r\n";
  struct Case {
    const char* name;
    std::string leftBefore;              // a Patch.ini an earlier patch left; empty: none
    std::vector<mkzip::Entry> archive;
    int result;
    bool newKept, dataKept;
  };
  mkzip::Entry bad = file("broken.txt", "b");
  bad.badCrc = true;
  const Case cases[] = {
      {"an archive without one does not run the one left before", deleteNew, {file("new.txt", "n")}, 1, true, true},
      {"an archive with its own runs only that", deleteNew,
       {file("new.txt", "n"), file("Patch.ini", "[DeleteDirectorys]\r\n1=data\r\n")}, 1, true, false},
      {"a failed archive runs none, its own included", "",
       {file("new.txt", "n"), file("Patch.ini", deleteNew), bad}, 0, false, true},
      {"one over the small-file ceiling is not read", "",
       {file("new.txt", "n"), file("Patch.ini", padded("[DeleteFiles]\r\n1=new.txt\r\n", updater::SMALL_FILE_MAX + 1))},
       1, true, true},
      {"one in another letter case is the same file", "",
       {file("new.txt", "n"), file("PATCH.INI", "[DeleteFiles]\r\n1=new.txt\r\n")}, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put("data/a.txt", "a");
    if (!c.leftBefore.empty()) put("Patch.ini", c.leftBefore);
    EXPECT_EQ(updater::ApplyPatchArchive(zip(c.archive)), c.result);
    EXPECT_EQ(has("new.txt"), c.newKept);
    EXPECT_EQ(has("data/a.txt"), c.dataKept);
    // Carried out or not, none is left for the next archive.
    EXPECT_FALSE(has("Patch.ini"));
    EXPECT_FALSE(has("PATCH.INI"));
    fs::remove(game("new.txt"));
  }
}

}  // namespace
