// sdl.fullscreen_smoke: the game's window made full screen from its start, as a settings record
// that chose full screen makes it, on SDL under the X server the wrapper started (a screen larger
// than the game, no window manager). The program presents an 800 x 600 picture with four coloured
// corners and says "full screen"; the wrapper reads the screen and clicks; the program says where
// the click landed in the picture ("click X Y"), goes back to a window, presents again and says
// "windowed" while the wrapper reads the screen once more.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../wrapper_done.h"
#include "plat/platform.h"
#include "plat/winmsg.h"

namespace {

constexpr int kWidth = 800, kHeight = 600, kCorner = 40;
constexpr uint16_t kGrey = 0x8410, kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kWhite = 0xFFFF;
bool g_clicked = false;

int fail(const std::string& what) {
  std::fprintf(stderr, "sdl.fullscreen_smoke: %s\n", what.c_str());
  return 1;
}

int32_t main_proc(const plat::Msg& m) {
  if (m.message == plat::WM_LBUTTONDOWN && !g_clicked) {
    g_clicked = true;
    std::printf("click %d %d\n", static_cast<int>(m.lParam & 0xFFFF), static_cast<int>((m.lParam >> 16) & 0xFFFF));
    std::fflush(stdout);
  }
  return plat::get().windows().defWindowProc(m);
}

// Grey, with a square of its own colour in each corner.
std::vector<uint16_t> picture() {
  std::vector<uint16_t> px(static_cast<size_t>(kWidth) * kHeight, kGrey);
  const uint16_t corners[4] = {kRed, kGreen, kBlue, kWhite};
  for (int c = 0; c < 4; ++c) {
    const int x0 = c % 2 ? kWidth - kCorner : 0, y0 = c / 2 ? kHeight - kCorner : 0;
    for (int y = y0; y < y0 + kCorner; ++y)
      for (int x = x0; x < x0 + kCorner; ++x) px[static_cast<size_t>(y) * kWidth + x] = corners[c];
  }
  return px;
}

enum class Until { Time, Click, WrapperDone };

// Pumps and presents for about ms milliseconds, or until the click or the wrapper's word.
void run(const std::vector<uint16_t>& px, int ms, Until until) {
  plat::Msg m;
  for (int t = 0; t < ms; t += 20) {
    if (until == Until::Click && g_clicked) break;
    if (until == Until::WrapperDone && smoke::wrapper_done()) break;
    while (plat::get().events().peek(m)) plat::get().events().dispatch(m);
    plat::get().display().present(px.data(), kWidth * 2, 0, kHeight);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

}  // namespace

int main() {
  if (!std::getenv("DISPLAY")) return fail("no DISPLAY");
  setenv("VELDRA_PLATFORM", "sdl", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  plat::reloadEnvironment();
  plat::installFromEnvironment();

  // As the game makes it: the window full screen from its creation, then its display opened full
  // screen and switched once more.
  plat::WindowDesc desc;
  desc.titleCp936 = "full screen";
  desc.client = {kWidth, kHeight};
  desc.pos = plat::Point{100, 80};
  desc.fullscreen = true;
  desc.proc = main_proc;
  const plat::WindowId w = plat::get().windows().create(desc);
  if (w == plat::kNoWindow) return fail("no window: " + plat::get().windows().lastError());
  plat::IDisplay& display = plat::get().display();
  if (!display.open(w, true, plat::PixelFamily::Rgb565) || !display.setFullscreen(true))
    return fail("the display did not open full screen");
  const std::vector<uint16_t> px = picture();
  run(px, 500, Until::Time);
  say("full screen");
  run(px, smoke::kWrapperCapMs, Until::Click);
  if (!g_clicked) return fail("no click came");
  if (!display.setFullscreen(false)) return fail("the display did not leave full screen");
  run(px, 500, Until::Time);
  say("windowed");
  run(px, smoke::kWrapperCapMs, Until::WrapperDone);
  plat::install(nullptr);
  return 0;
}
