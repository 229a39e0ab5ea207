// sdl.chat_window_smoke: a second top-level window as the chat window makes it, on SDL under the
// X server the wrapper started: created hidden, owned, with double clicks and its own cursor;
// shown (without activation where the desktop allows it); a canvas presented. It then says "presented" and keeps the
// window (repainting on request) for a few seconds, while the wrapper reads the pixels back from
// the X server.
// sdl.chat_window_wm (GAME_DIR --wm DRAGGED_FILE): the same under a window manager, which frames
// both windows: the chat window, made sizable, goes by its outer corner to the main window's outer
// top right and to a point asked; its own sizes keep within its limits; it says "drag X Y" (its
// border's corner) and, once the wrapper has dragged that and the main window's corner and made
// DRAGGED_FILE, the sizes each window has then.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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

int32_t g_sized = 0;  // the client width of the last WM_SIZE

int32_t chat_proc(const plat::Msg& m) {
  if (m.message == plat::WM_SIZE) g_sized = m.lParam & 0xFFFF;
  if ((m.message == plat::WM_PAINT || m.message == plat::WM_SIZE) && g_canvas) {
    const plat::Rect client = plat::get().windows().clientRect(g_chat);
    plat::get().windows().presentCanvas(g_chat, *g_canvas, plat::Rect{0, 0, client.right, kHeight});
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

// Pumps until done() holds, at most about five seconds; false when it never did.
template <typename Done>
bool pump_until(Done done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    pump(1);
  }
  return done();
}

std::string rect_text(const plat::Rect& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

bool framed(plat::WindowId w) {
  plat::IWindowSystem& ws = plat::get().windows();
  return ws.windowRect(w).width() > ws.clientRect(w).width();
}

int with_window_manager(plat::WindowId main, plat::WindowDesc d, const std::string& dragged_file) {
  plat::IWindowSystem& ws = plat::get().windows();
  if (!pump_until([main] { return framed(main); })) return fail("the main window was never framed");
  const plat::Rect m = ws.windowRect(main);
  d.sizable = true;
  d.minClient = plat::Size{112, kHeight};
  d.maxClient = plat::Size{760, kHeight};
  d.pos = plat::Point{m.right, m.top};
  g_chat = ws.create(d);
  if (g_chat == plat::kNoWindow) return fail("no chat window: " + ws.lastError());
  plat::Canvas24 canvas(800, kHeight);
  canvas.fill(plat::Rect{0, 0, 800, kHeight / 2}, plat::rgb24(20, 200, 40));
  canvas.fill(plat::Rect{0, kHeight / 2, 800, kHeight}, plat::rgb24(200, 30, 90));
  g_canvas = &canvas;
  ws.show(g_chat, plat::ShowMode::NoActivate);
  if (!pump_until([] { return framed(g_chat); })) return fail("the chat window was never framed");
  const auto at = [](plat::Point p) {
    return [p] {
      return plat::get().windows().windowRect(g_chat).left == p.x &&
             plat::get().windows().windowRect(g_chat).top == p.y;
    };
  };
  if (!pump_until(at({m.right, m.top})))
    return fail("made at the main window's outer corner, stands at " + rect_text(ws.windowRect(g_chat)) +
                " beside the main window at " + rect_text(m));
  const struct { int32_t asked, got; } sizes[] = {{300, 300}, {50, 112}, {900, 760}, {220, 220}};
  for (const auto& c : sizes) {
    ws.resize(g_chat, {c.asked, 400});
    if (!pump_until([&c] { return g_sized == c.got; }) || ws.clientRect(g_chat).width() != c.got ||
        ws.clientRect(g_chat).height() != kHeight)
      return fail("asked " + std::to_string(c.asked) + " wide, the client is " + rect_text(ws.clientRect(g_chat)) +
                  " and WM_SIZE said " + std::to_string(g_sized));
  }
  // A window manager keeps a window it sees grow past the screen's edge on the screen: the
  // moves come after the sizes.
  ws.move(g_chat, {m.right + 30, 40});
  if (!pump_until(at({m.right + 30, 40})))
    return fail("moved by its outer corner, stands at " + rect_text(ws.windowRect(g_chat)));
  ws.move(g_chat, {m.right, m.top});
  if (!pump_until(at({m.right, m.top}))) return fail("moved back, stands at " + rect_text(ws.windowRect(g_chat)));
  const plat::Rect r = ws.windowRect(g_chat);
  std::printf("drag %d %d main %d %d %d\n", r.right - 3, r.bottom - 2, m.right - 30, m.bottom - 30, m.width());
  std::fflush(stdout);
  for (int i = 0; i < smoke::kWrapperCapMs / 10 && !std::filesystem::exists(dragged_file); ++i) pump(1);
  pump(50);
  const plat::Point client = ws.clientToScreen(g_chat, {0, 0});
  std::printf("sized %d client %d %d main %d\n", g_sized, client.x, client.y, ws.windowRect(main).width());
  std::fflush(stdout);
  pump(smoke::kWrapperCapMs / 10, true);
  plat::install(nullptr);
  std::printf("chat window smoke: ok\n");
  return 0;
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
  if (argc >= 4 && std::string(argv[2]) == "--wm") return with_window_manager(main, d, argv[3]);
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
