// The updater in a game folder whose own path holds letters outside ASCII (one of them outside code
// page 936 too): the version file fetched, the patch downloaded with its resume record, staged,
// put in place and its Patch.ini carried out, all in the game folder itself, and the version
// advanced. Nothing lands anywhere else, inside the game folder or beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/headless_fixture.h"
#include "tests/support/nginx_fixture.h"
#include "tools/mkzip/mkzip.h"
#include "updater/engine/module_path.h"
#include "updater/engine/update_engine.h"
#include "updater/launcher/fetch_window.h"
#include "updater/net/http_downloader.h"

namespace {

namespace fs = std::filesystem;
using updater::ModulePath;

class FolderLetters : public veldra_test::HeadlessTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void configure(plat::HeadlessOptions& o) override {
    dir.mkdir(rel(""));
    o.gameDir = dir.hostPath(rel(""));
    o.realClock = true;
  }
  // A path in the game folder, relative to the test's folder.
  static std::string rel(const std::string& name) { return std::string(GetParam()) + "/game/" + name; }
  static mkzip::Entry file(const std::string& name, const std::string& data) {
    mkzip::Entry e;
    e.name = name;
    e.data = data;
    return e;
  }
  // Every name under a folder, relative to it; the top level only unless deep.
  static std::set<std::string> names(const std::string& top, bool deep) {
    std::set<std::string> out;
    if (deep) {
      for (const auto& e : fs::recursive_directory_iterator(top)) out.insert(fs::relative(e.path(), top).string());
    } else {
      for (const auto& e : fs::directory_iterator(top)) out.insert(e.path().filename().string());
    }
    return out;
  }
};

TEST_P(FolderLetters, APatchLandsInTheGameFolder) {
  veldra_test::NginxFixture web;
  ASSERT_TRUE(web.start()) << web.error();
  std::string error;
  ASSERT_TRUE(mkzip::writeZip(
      web.site() + "/p1.zip",
      {file("new.txt", "new"), file("data/deep.txt", "deep"), file("Patch.ini", "[DeleteFiles]\r\n1=old.txt\r\n")},
      &error))
      << error;
  web.writeFile("version.txt", "[version+]\r\n1.1=" + std::to_string(fs::file_size(web.site() + "/p1.zip")) + "/" +
                                   web.url("/p1.zip") + "\r\n");
  dir.write(rel("Update.ini"), "[FTPConfig]\r\nCurrentVersion=1.0\r\n");
  dir.write(rel("old.txt"), "old");

  updater::CHttpDownloader http;
  updater::FetchRequest request;
  request.url = web.url("/version.txt");
  request.localPath = ModulePath("version.txt");
  request.windowMs = 3000;
  ASSERT_EQ(updater::FetchWithinWindow(http, request, updater::Timing{}), 1);
  updater::CUpdateEngine engine;
  ASSERT_EQ(engine.CheckVersion(ModulePath("Update.ini"), nullptr, 0), 1);
  EXPECT_EQ(engine.DownloadPatches(), 1);

  EXPECT_EQ(dir.read(rel("Update.ini")), "[FTPConfig]\r\nCurrentVersion=1.1\r\n");
  EXPECT_EQ(dir.read(rel("new.txt")), "new");
  EXPECT_EQ(dir.read(rel("data/deep.txt")), "deep");
  // Whether the resume record stays after a whole download is not this test's concern.
  std::set<std::string> inGame = names(dir.hostPath(rel("")), true);
  inGame.erase("break.cfg");
  EXPECT_EQ(inGame, (std::set<std::string>{"Update.ini", "version.txt", "new.txt", "data", "data/deep.txt"}));
  EXPECT_EQ(names(dir.path(), false), std::set<std::string>{GetParam()});
  EXPECT_EQ(names(dir.hostPath(GetParam()), false), std::set<std::string>{"game"});
}

INSTANTIATE_TEST_SUITE_P(Letters, FolderLetters, ::testing::Values("café", "ø-æ-å", "游戏"));

}  // namespace
