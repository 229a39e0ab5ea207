// sdl.chat_window_smoke: a second top-level window as the chat window makes it, on SDL under the
// X server the wrapper started: created hidden, owned, with double clicks and its own cursor;
// shown (without activation where the desktop allows it); a canvas presented. It then says "presented" and keeps the
// window (repainting on request) for a few seconds, while the wrapper reads the pixels back from
// the X server.
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../wrapper_done.h"
#include "plat/canvas24.h"
#include "plat/platform.h"
#include "plat/winmsg.h"
#include "tools/curwrite/curwrite.h"

namespace {

constexpr int32_t kWidth = 220, kHeight = 600;
plat::Canvas24* g_canvas = nullptr;
plat::WindowId g_chat = plat::kNoWindow;

int fail(const std::string& what) {
  std::fprintf(stderr, "sdl.chat_window_smoke: %s\n", what.c_str());
  return 1;
}

int32_t chat_proc(const plat::Msg& m) {
  if (m.message == plat::WM_PAINT && g_canvas) {
    plat::get().windows().presentCanvas(g_chat, *g_canvas, plat::Rect{0, 0, kWidth, kHeight});
    return 0;
  }
  return plat::get().windows().defWindowProc(m);
}

int32_t main_proc(const plat::Msg& m) { return plat::get().windows().defWindowProc(m); }

void pump(int rounds, bool untilWrapperDone = false) {
  plat::Msg m;
  for (int i = 0; i < rounds && !(untilWrapperDone && smoke::wrapper_done()); ++i) {
    while (plat::get().events().peek(m)) plat::get().events().dispatch(m);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return fail("usage: sdl_chat_window_smoke GAME_DIR");
  if (!std::getenv("DISPLAY")) return fail("no DISPLAY");
  const std::string dir = argv[1];
  const std::vector<uint8_t> ani = curwrite::writeAni({curwrite::arrowPicture(24, 0xF0E6C8)});
  std::string chat_dir = dir + "/system/chat";
  if (std::system(("mkdir -p '" + chat_dir + "'").c_str()) != 0) return fail("cannot make " + chat_dir);
  std::ofstream(chat_dir + "/chat_curor.ani", std::ios::binary).write(reinterpret_cast<const char*>(ani.data()),
                                                                      static_cast<std::streamsize>(ani.size()));
  setenv("VELDRA_GAME_DIR", dir.c_str(), 1);
  setenv("VELDRA_PLATFORM", "sdl", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  plat::reloadEnvironment();
  plat::installFromEnvironment();
  plat::IWindowSystem& windows = plat::get().windows();

  plat::WindowDesc main_desc;
  main_desc.titleCp936 = "main";
  main_desc.pos = plat::Point{0, 0};
  main_desc.proc = main_proc;
  const plat::WindowId main = windows.create(main_desc);
  if (main == plat::kNoWindow) return fail("no main window: " + windows.lastError());

  plat::WindowDesc d;
  d.titleCp936 = "CHAT WINDOW";
  d.client = plat::Size{kWidth, kHeight};
  d.pos = plat::Point{900, 0};
  d.proc = chat_proc;
  d.owner = main;
  d.doubleClicks = true;
  d.hidden = true;
  d.cursor = plat::get().cursors().loadFile("system\\chat\\chat_curor.ani");
  if (d.cursor == 0) return fail("the cursor file was not read");
  g_chat = windows.create(d);
  if (g_chat == plat::kNoWindow) return fail("no chat window: " + windows.lastError());
  windows.setFocus(main);
  pump(20);
  windows.show(g_chat, plat::ShowMode::NoActivate);
  pump(20);

  plat::Canvas24 canvas(kWidth, kHeight);
  canvas.fill(plat::Rect{0, 0, kWidth, kHeight / 2}, plat::rgb24(20, 200, 40));
  canvas.fill(plat::Rect{0, kHeight / 2, kWidth, kHeight}, plat::rgb24(200, 30, 90));
  g_canvas = &canvas;
  if (!windows.presentCanvas(g_chat, canvas, plat::Rect{0, 0, kWidth, kHeight})) return fail("presentCanvas failed");

  std::printf("presented\n");
  std::fflush(stdout);
  pump(smoke::kWrapperCapMs / 10, true);  // repainting when the server asks, until the wrapper has read
  plat::install(nullptr);
  std::printf("chat window smoke: ok\n");
  return 0;
}
