// What the launcher draws on each page, probed at the places it draws to against the decoded
// pictures, so that redrawn art does not break the test. VELDRA_TEST_DUMP keeps each page.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/updater/launcher_fixture.h"
#include "updater/launcher/jpg_resource.h"
#include "updater/launcher/launcher_layout.h"

namespace {

using namespace updater;
using veldra_test::LauncherTest;

class LauncherPaint : public LauncherTest {
 protected:
  const plat::Canvas24& frame(const char* name) {
    pump();
    const plat::DialogRecord& r = hp().dialogRecord();
    if (const char* dump = std::getenv("VELDRA_TEST_DUMP")) r.dumpPpm(std::string(dump) + "/launcher-" + name + ".ppm");
    return r.lastSurface;
  }
  uint32_t picture(const char* name, int x, int y) { return LoadJpgResource(name)->pixel(x, y); }
};

TEST_F(LauncherPaint, Probes) {
  site["/autoupd/server.txt"] = entry(1, 100100, 2, "Demo") + entry(2, 100200, 1, "Two");
  dlg->OnOK();
  {
    const plat::Canvas24& s = frame("page1");
    EXPECT_EQ(s.pixel(5, 300), picture("IDR_GB1_JPG", 5, 300));
    EXPECT_EQ(s.pixel(95, 111), picture("IDR_GJ1_JPG", 2, 2));  // the notice panel at (93, 109)
  }
  chosenServer().id = 100100;
  dlg->OnOK();
  {
    const plat::Canvas24& s = frame("page2");
    EXPECT_EQ(s.pixel(95, 111), picture("IDR_DJ1_JPG", 2, 2));
    EXPECT_EQ(s.pixel(352, 447), picture("IDR_DF2_JPG", 1, 27));  // the chosen face at (351, 420)
    EXPECT_EQ(s.pixel(360, 441), picture("IDR_DZ3_JPG", 2, 2));   // line 2's indicator at (358, 439)
    EXPECT_EQ(s.pixel(206, 203), picture("IDR_DF2_JPG", 1, 27));  // the grid's first: chosen
    EXPECT_EQ(s.pixel(304, 203), picture("IDR_DF1_JPG", 1, 27));  // its second: not chosen
    EXPECT_EQ(s.pixel(212, 182), 0xFFFFFFu);                      // the name in white at (left + 5, top)
  }
  dlg->OnOK();
  dlg->fileCount = 2;
  dlg->totalBytes = 1000;
  dlg->OnFileStart();
  dlg->OnFileProgress(800, 400, 3);
  {
    const plat::Canvas24& s = frame("page3");
    const int all = AllFilesBarWidth(0, 400, 1000);  // 203
    EXPECT_EQ(s.pixel(103 + all - 2, 504), picture("IDR_ZJ2_JPG", all - 2, 9));
    EXPECT_EQ(s.pixel(103 + all + 2, 504), picture("IDR_ZJ3_JPG", all + 4, 11));
    const int file = FileBarWidth(50);  // 254
    EXPECT_EQ(s.pixel(103 + file - 2, 526), picture("IDR_ZJ1_JPG", file - 2, 9));
    EXPECT_EQ(s.pixel(56, 518), 0xFFFFFFu);  // "50%" at (55, 517)
    EXPECT_EQ(s.pixel(56, 496), 0xFFFFFFu);  // "0/2" at (55, 495)
  }
}

}  // namespace
