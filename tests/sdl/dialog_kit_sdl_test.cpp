// The dialog kit on SDL under a video driver without a display: a dialog with two image buttons
// opens, paints, takes a posted status and a timer, and ends with the code its timer handler gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "plat/dialog_kit.h"
#include "plat/platform.h"
#include "plat/test.h"
#include "plat/winmsg.h"
#include "tests/support/temp_game_dir.h"

namespace {

class SmokeDialog : public plat::IDialog {
 public:
  plat::DialogHost* host = nullptr;
  int paints = 0;
  bool statusSeen = false;
  int ticks = 0;

  void onInit(plat::DialogHost& h) override {
    host = &h;
    auto face = std::make_shared<plat::Canvas24>(72, 28, true);
    face->fill(plat::Rect{0, 0, 72, 28}, 0x3060C0);
    plat::ButtonFaces faces;
    faces.face.fill(face);
    h.addButton(plat::IDCANCEL, plat::Point{664, 440}, faces);
    h.addButton(plat::IDOK, plat::Point{664, 495}, faces);
    h.showButton(plat::IDCANCEL, true);
    h.showButton(plat::IDOK, true);
    h.setIcon(face);
    h.setDragTest([](plat::Point p) { return p.y < 100; });
    h.post(plat::WM_UPDATE_STATUS, 0x9006, 0);
    h.setTimer(81000, 30);
  }
  void onPaint(plat::Canvas24& s) override {
    ++paints;
    s.fill(plat::Rect{0, 0, s.width(), s.height()}, 0x204060);
    s.text(103, 473, "Connecting server ", 0xFFFFFF);
  }
  int32_t onMessage(uint32_t m, uint32_t w, int32_t) override {
    if (m == plat::WM_UPDATE_STATUS && w == 0x9006) statusSeen = true;
    if (m == plat::WM_TIMER && w == 81000 && statusSeen && ++ticks == 2) host->end(ticks + 5);
    return 0;
  }
};

TEST(DialogKitSdl, Smoke) {
  veldra_test::TempGameDir dir;
  plat::test::setExitHandler(true);
  setenv("VELDRA_GAME_DIR", dir.path().c_str(), 1);
  setenv("VELDRA_PLATFORM", "sdl", 1);
  std::string reason;
  int code = -1;
  SmokeDialog dlg;
  // The dummy driver first (a software renderer), then the off-screen one.
  for (const char* driver : {"dummy", "offscreen"}) {
    setenv("SDL_VIDEODRIVER", driver, 1);
    plat::reloadEnvironment();
    plat::installFromEnvironment();
    plat::DialogOptions o;
    o.titleCp936 = "Veldra Saga update client";
    o.pos = plat::Point{0, 0};
    plat::DialogHost host(o);
    code = host.runModal(dlg);
    if (code != -1) break;
    reason += std::string(driver) + ": " + plat::get().windows().lastError() + "; ";
  }
  plat::install(nullptr);
  for (const char* v : {"VELDRA_GAME_DIR", "VELDRA_PLATFORM", "SDL_VIDEODRIVER"}) unsetenv(v);
  plat::reloadEnvironment();
  plat::test::setExitHandler(false);
  if (code == -1) GTEST_SKIP() << "no video driver: " << reason;
  EXPECT_EQ(code, 7);
  EXPECT_GE(dlg.paints, 1);
  EXPECT_TRUE(dlg.statusSeen);
}

}  // namespace
