// Opens and changes through the file layer stay inside the game folder even when a folder on the
// way is swapped for a link after the resolver looked; links that stay inside keep working.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

#include "plat/files.h"
#include "plat/test.h"
#include "tests/support/openat2_missing.h"
#include "tests/support/temp_game_dir.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(plat::IFileSystem& files, std::string_view gamePath) {
  auto f = files.open(gamePath, "rb");
  if (!f) return "<none>";
  std::string s(4096, '\0');
  s.resize(f->read(s.data(), s.size()));
  return s;
}

// world/game is the game folder; world/Out lies outside and has the same shape as game/Data.
struct World {
  World() {
    world.write("game/Data/Sub/File.txt", "inside");
    world.write("game/Victim.txt", "victim");
    world.write("Out/Sub/File.txt", "secret");
  }
  fs::path game() const { return fs::path(world.path()) / "game"; }
  fs::path out() const { return fs::path(world.path()) / "Out"; }

  // Names, contents, permissions and times outside the game folder.
  std::map<std::string, std::string> outside() const {
    std::map<std::string, std::string> seen;
    for (auto it = fs::recursive_directory_iterator(out()); it != fs::recursive_directory_iterator(); ++it) {
      const std::string rel = fs::relative(it->path(), world.path()).string();
      seen[rel] = (it->is_directory() ? std::string("folder") : world.read(rel)) + " " +
                  std::to_string(static_cast<int>(it->status().permissions())) + " " +
                  std::to_string(fs::last_write_time(it->path()).time_since_epoch().count());
    }
    return seen;
  }

  veldra_test::TempGameDir world;
};

// Between the resolver's look (its listings are cached) and the act, Data becomes a link out; the
// same with the kernel's openat2 and with the file layer's own walk where the kernel has none.
TEST(ConfinedOpen, FolderSwappedForALinkMidPathLeadsNowhereOutside) {
  struct Case {
    const char* name;
    bool absolute;
  } cases[] = {{"absolute link", true}, {"relative link", false}};
  for (bool missing : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (missing ? " without openat2" : ""));
    const veldra_test::Openat2Missing kernel(missing);
    World w;
    auto files = plat::makePosixFileSystem(w.game().string());
    ASSERT_EQ(readAll(*files, "data\\sub\\file.txt"), "inside");
    ASSERT_TRUE(files->isDir("Data\\Sub"));
    fs::rename(w.game() / "Data", w.game() / "Data.old");
    fs::create_directory_symlink(c.absolute ? w.out() : fs::path("../Out"), w.game() / "Data");
    const auto before = w.outside();

    EXPECT_EQ(readAll(*files, "Data\\Sub\\File.txt"), "<none>");
    EXPECT_FALSE(files->open("Data\\Sub\\File.txt", "r+b"));
    EXPECT_FALSE(files->open("Data\\Sub\\File.txt", "ab"));
    EXPECT_FALSE(files->open("Data\\Sub\\File.txt", "wb"));
    EXPECT_FALSE(files->open("Data\\Sub\\New.txt", "wb"));
    EXPECT_EQ(files->lastError(), "outside the game folder");
    EXPECT_FALSE(files->exists("Data\\Sub\\File.txt"));
    EXPECT_FALSE(files->stat("Data\\Sub"));
    EXPECT_TRUE(files->list("Data\\Sub").empty());
    EXPECT_FALSE(files->mkdir("Data\\Sub\\Made"));
    EXPECT_FALSE(files->remove("Data\\Sub\\File.txt"));
    EXPECT_FALSE(files->rmdir("Data\\Sub"));
    EXPECT_FALSE(files->rename("Data\\Sub\\File.txt", "Taken.txt"));
    EXPECT_FALSE(files->rename("Victim.txt", "Data\\Sub\\Moved.txt"));
    EXPECT_FALSE(files->replaceFile("Victim.txt", "Data\\Sub\\File.txt"));
    EXPECT_FALSE(files->setMode("Data\\Sub\\File.txt", 0777));
    EXPECT_FALSE(files->setModifiedTime("Data\\Sub\\File.txt", 1));
    EXPECT_FALSE(files->linkStat("Data\\Sub\\File.txt"));
    EXPECT_EQ(w.outside(), before);
    EXPECT_EQ(w.world.read("game/Victim.txt"), "victim");
  }
}

// While the file layer removes and makes files in Data/Sub, another thread keeps swapping Data for
// a link to Out, whose Sub holds files of the same names: whichever moment each step meets,
// nothing outside changes.
TEST(ConfinedOpen, FolderSwappedDuringChangesLeadsNowhereOutside) {
  constexpr int kFiles = 150;
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "without openat2" : "with openat2");
    const veldra_test::Openat2Missing kernel(missing);
    World w;
    const fs::path g = w.game();
    for (int i = 0; i < kFiles; ++i) {
      w.world.write("game/Data/Sub/f" + std::to_string(i), "inside");
      w.world.write("Out/Sub/f" + std::to_string(i), "outside");
    }
    fs::create_directory_symlink(w.out(), g / "Swap");
    const auto before = w.outside();
    auto files = plat::makePosixFileSystem(g.string());
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
      std::error_code ec;
      while (!stop.load()) {
        fs::rename(g / "Data", g / "Data.real", ec);
        fs::rename(g / "Swap", g / "Data", ec);
        std::this_thread::yield();
        fs::rename(g / "Data", g / "Swap", ec);
        fs::rename(g / "Data.real", g / "Data", ec);
      }
    });
    for (int pass = 0; pass < 3; ++pass)
      for (int i = 0; i < kFiles; ++i) {
        const std::string name = "Data\\Sub\\f" + std::to_string(i);
        files->remove(name);
        files->open(name, "wb");
        files->rename(name, "Data\\Sub\\g" + std::to_string(i));
      }
    stop = true;
    swapper.join();
    EXPECT_EQ(w.outside(), before);
  }
}

// Links that lead back inside, however they are written, and a game folder that is itself
// reached through a link, read and write as plain folders do.
TEST(ConfinedOpen, LinksThatStayInsideStillWork) {
  World w;
  const fs::path g = w.game();
  fs::create_directory_symlink(g / "Data", g / "AbsDir");
  fs::create_symlink(g / "Data" / "Sub" / "File.txt", g / "AbsFile");
  fs::create_directory_symlink("../../Data", g / "Data" / "Sub" / "Back");
  const fs::path viaLink = fs::path(w.world.path()) / "GameLink";
  fs::create_directory_symlink(g, viaLink);
  struct Case {
    const char* name;
    fs::path root;
    std::string read, write, writtenAs;
  } cases[] = {
      {"plain", g, "Data\\Sub\\File.txt", "Data\\Sub\\W1.txt", "Data/Sub/W1.txt"},
      {"absolute folder link mid-path", g, "absdir\\sub\\file.txt", "AbsDir\\Sub\\W2.txt", "Data/Sub/W2.txt"},
      {"absolute file link last", g, "AbsFile", "AbsFile", "Data/Sub/File.txt"},
      {"relative link climbing back", g, "Data\\Sub\\Back\\Sub\\File.txt", "Data\\Sub\\Back\\W3.txt", "Data/W3.txt"},
      {"game folder through a link", viaLink, "Data\\Sub\\File.txt", "W4.txt", "W4.txt"},
      {"both", viaLink, "AbsDir\\Sub\\File.txt", "AbsDir\\W5.txt", "Data/W5.txt"},
  };
  for (bool missing : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (missing ? " without openat2" : ""));
    const veldra_test::Openat2Missing kernel(missing);
    auto files = plat::makePosixFileSystem(c.root.string());
    EXPECT_EQ(readAll(*files, c.read), "inside");
    ASSERT_TRUE(files->stat(c.read));
    {
      auto f = files->open(c.write, "r+b");
      if (!f) f = files->open(c.write, "wb");
      ASSERT_TRUE(f);
      EXPECT_EQ(f->write("inside", 6), 6u);
    }
    EXPECT_EQ(w.world.read("game/" + c.writtenAs), "inside");
  }
  auto files = plat::makePosixFileSystem(viaLink.string());
  EXPECT_TRUE(files->mkdir("AbsDir\\Made"));
  EXPECT_TRUE(fs::is_directory(g / "Data" / "Made"));
  EXPECT_TRUE(files->rename("AbsDir\\Sub\\W2.txt", "AbsDir\\Made\\W2.txt"));
  EXPECT_EQ(w.world.read("game/Data/Made/W2.txt"), "inside");
  bool listed = false;
  for (const auto& e : files->list("AbsDir\\Made")) listed = listed || e.nameCp936 == "W2.txt";
  EXPECT_TRUE(listed);
  EXPECT_TRUE(files->remove("AbsDir\\Made\\W2.txt"));
  EXPECT_TRUE(files->rmdir("AbsDir\\Made"));
  EXPECT_FALSE(fs::exists(g / "Data" / "Made"));
}

// A link that climbs back with ".." keeps opening while renames happen elsewhere on the system:
// the kernel then answers a confined lookup through ".." with EAGAIN, and that is not a refusal.
TEST(ConfinedOpen, ClimbingLinkOpensWhileOtherFilesAreRenamed) {
  World w;
  const fs::path g = w.game();
  fs::create_directory_symlink("../../Data", g / "Data" / "Sub" / "Back");
  veldra_test::TempGameDir elsewhere;
  elsewhere.write("a", "x");
  auto files = plat::makePosixFileSystem(g.string());
  std::atomic<bool> stop{false};
  std::thread renamer([&] {
    const fs::path a = fs::path(elsewhere.path()) / "a", b = fs::path(elsewhere.path()) / "b";
    std::error_code ec;
    while (!stop.load()) {
      fs::rename(a, b, ec);
      fs::rename(b, a, ec);
    }
  });
  int failed = 0;
  for (int i = 0; i < 2000; ++i) failed += readAll(*files, "Data\\Sub\\Back\\Sub\\File.txt") != "inside";
  stop = true;
  renamer.join();
  EXPECT_EQ(failed, 0);
}

}  // namespace
