// Windows on SDL2: sized by the player only where made sizable; the caller places them (centring
// included) by their outer corner.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/window_close.h"
#include "plat/canvas24.h"
#include "plat/cp936.h"
#include "plat/winmsg.h"
#include "sdl/sdl_impl.h"

namespace plat::sdl {

namespace {
// How long, from the first pump after a show without activation, the keyboard still goes back: the
// desktop's own focus change comes with the show's events, a later one is the player's.
constexpr uint32_t kRefocusMs = 1000;
}  // namespace

WindowId SdlWindows::create(const WindowDesc& d) {
  if (!p_.videoReady()) {
    lastError_ = "no video driver: " + p_.videoError();
    return kNoWindow;
  }
  Uint32 flags = d.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (d.borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (d.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (d.sizable) flags |= SDL_WINDOW_RESIZABLE;
  // The top-most style is not reproduced: on a desktop it only gets in the player's way.
  int x = d.pos ? d.pos->x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  int y = d.pos ? d.pos->y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  std::string title = cp936::toUtf8(d.titleCp936);
  SDL_Window* win = SDL_CreateWindow(title.c_str(), x, y, d.client.w, d.client.h, flags);
  if (!win && d.fullscreen) {
    note(std::string("full-screen window failed, windowed instead: ") + SDL_GetError());
    win = SDL_CreateWindow(title.c_str(), x, y, d.client.w, d.client.h, flags & ~SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  if (!win) {
    lastError_ = SDL_GetError();
    return kNoWindow;
  }
  WindowId id = SDL_GetWindowID(win);
  Win w;
  w.sdl = win;
  w.desc = d;
  if (d.sizable) {
    // SDL keeps the window within these itself, for the player's drags and for resize().
    constexpr int kNoLimit = 16384;
    if (d.minClient.w > 0 || d.minClient.h > 0)
      SDL_SetWindowMinimumSize(win, std::max(d.minClient.w, 1), std::max(d.minClient.h, 1));
    if (d.maxClient.w > 0 || d.maxClient.h > 0)
      SDL_SetWindowMaximumSize(win, d.maxClient.w > 0 ? d.maxClient.w : kNoLimit,
                               d.maxClient.h > 0 ? d.maxClient.h : kNoLimit);
    SDL_GetWindowSize(win, &w.desc.client.w, &w.desc.client.h);
  }
  wins_[id] = w;
  if (main_ == kNoWindow) {
    main_ = id;
    SDL_StartTextInput();  // typed characters flow while the main window exists
  }
  return id;
}

void SdlWindows::destroy(WindowId w) {
  auto it = wins_.find(w);
  if (it == wins_.end()) return;
  common::destroyWindow(p_.translator(), w, it->second.destroying, it->second.desc.proc, p_.nowMs(),
                        common::BatchEnd::NextPump, [this, w] {
                          if (p_.sdlDisplay().isOpen() && p_.sdlDisplay().window() == w) p_.sdlDisplay().close();
                          auto gone = wins_.find(w);
                          if (gone != wins_.end()) {
                            SDL_DestroyWindow(gone->second.sdl);
                            wins_.erase(gone);
                          }
                          if (main_ == w) {
                            main_ = kNoWindow;
                            SDL_StopTextInput();
                          }
                        });
}

void SdlWindows::closeAll() {
  p_.sdlDisplay().close();
  for (auto& [id, w] : wins_) SDL_DestroyWindow(w.sdl);
  wins_.clear();
  main_ = kNoWindow;
}

void SdlWindows::leaveFullscreen() {
  for (auto& [id, w] : wins_)
    if (SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(w.sdl, 0);
}

SDL_Window* SdlWindows::sdlWindow(WindowId w) const {
  auto it = wins_.find(w);
  return it == wins_.end() ? nullptr : it->second.sdl;
}

const WindowDesc* SdlWindows::desc(WindowId w) const {
  auto it = wins_.find(w);
  return it == wins_.end() ? nullptr : &it->second.desc;
}

void SdlWindows::setTitle(WindowId w, std::string_view titleCp936) {
  auto it = wins_.find(w);
  if (it == wins_.end()) return;
  it->second.desc.titleCp936 = std::string(titleCp936);
  SDL_SetWindowTitle(it->second.sdl, cp936::toUtf8(titleCp936).c_str());
}

void SdlWindows::show(WindowId w, ShowMode mode) {
  SDL_Window* win = sdlWindow(w);
  if (!win) return;
  switch (mode) {
    case ShowMode::Normal:
      SDL_ShowWindow(win);
      if (SDL_GetWindowFlags(win) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(win);
      SDL_RaiseWindow(win);
      break;
    case ShowMode::NoActivate: {
      // A window manager that honours the hint leaves the keyboard where it is; where none runs
      // SDL gives the shown window the keyboard all the same, and focusGained hands it back.
      SDL_Window* had = SDL_GetKeyboardFocus();
      SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
      SDL_ShowWindow(win);
      SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "0");
      if (had && had != win) refocus_ = Refocus{w, SDL_GetWindowID(had), 0};
      break;
    }
    case ShowMode::Hide: SDL_HideWindow(win); break;
    case ShowMode::Minimise: SDL_MinimizeWindow(win); break;
    case ShowMode::Restore: SDL_RestoreWindow(win); break;
  }
}

void SdlWindows::focusGained(WindowId w) {
  if (w != refocus_.shown) return;
  const Refocus r = refocus_;
  refocus_ = Refocus{};
  SDL_Window* back = sdlWindow(r.back);
  if (back && (r.untilMs == 0 || static_cast<int32_t>(p_.nowMs() - r.untilMs) < 0)) SDL_SetWindowInputFocus(back);
}

void SdlWindows::pumped() {
  if (refocus_.shown == kNoWindow) return;
  if (refocus_.untilMs == 0) {
    refocus_.untilMs = p_.nowMs() + kRefocusMs;
    if (refocus_.untilMs == 0) refocus_.untilMs = 1;
  } else if (static_cast<int32_t>(p_.nowMs() - refocus_.untilMs) >= 0) {
    refocus_ = Refocus{};
  }
}

// SDL places the client area; a window manager's frame lies round it. Before the window manager
// has framed the window SDL knows no borders, and the window manager then puts the frame's corner
// where the client was asked to be: the outer corner lands at topLeft either way.
void SdlWindows::move(WindowId w, Point topLeft) {
  SDL_Window* win = sdlWindow(w);
  if (!win) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(win, &top, &left, &bottom, &right) != 0) top = left = 0;
  SDL_SetWindowPosition(win, topLeft.x + left, topLeft.y + top);
}

void SdlWindows::resize(WindowId w, Size client) {
  auto it = wins_.find(w);
  if (it == wins_.end() || !it->second.desc.sizable) return;
  SDL_SetWindowSize(it->second.sdl, client.w, client.h);
  // SDL has kept it within the limits; SIZE_CHANGED brings WM_SIZE.
  sized(w);
}

void SdlWindows::sized(WindowId w) {
  auto it = wins_.find(w);
  if (it == wins_.end() || !it->second.desc.sizable) return;
  SDL_GetWindowSize(it->second.sdl, &it->second.desc.client.w, &it->second.desc.client.h);
}

Rect SdlWindows::windowRect(WindowId w) {
  SDL_Window* win = sdlWindow(w);
  if (!win) return {};
  int x = 0, y = 0, cw = 0, ch = 0, top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowPosition(win, &x, &y);
  SDL_GetWindowSize(win, &cw, &ch);
  if (SDL_GetWindowBordersSize(win, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  return Rect{x - left, y - top, x + cw + right, y + ch + bottom};
}

Rect SdlWindows::clientRect(WindowId w) {
  const WindowDesc* d = desc(w);
  return d ? Rect{0, 0, d->client.w, d->client.h} : Rect{};
}

Point SdlWindows::clientToScreen(WindowId w, Point pt) {
  SDL_Window* win = sdlWindow(w);
  if (!win) return pt;
  int x = 0, y = 0;
  SDL_GetWindowPosition(win, &x, &y);
  return Point{pt.x + x, pt.y + y};
}

Point SdlWindows::screenToClient(WindowId w, Point pt) {
  SDL_Window* win = sdlWindow(w);
  if (!win) return pt;
  int x = 0, y = 0;
  SDL_GetWindowPosition(win, &x, &y);
  return Point{pt.x - x, pt.y - y};
}

static int displayOf(SDL_Window* win) {
  int i = win ? SDL_GetWindowDisplayIndex(win) : 0;
  return i < 0 ? 0 : i;
}

Rect SdlWindows::workArea() {
  SDL_Rect r{};
  int i = displayOf(sdlWindow(main_));
  if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) {
    Size s = screenSize();
    return Rect{0, 0, s.w, s.h};
  }
  return Rect{r.x, r.y, r.x + r.w, r.y + r.h};
}

Size SdlWindows::screenSize() {
  SDL_DisplayMode mode{};
  int i = displayOf(sdlWindow(main_));
  if (SDL_GetDesktopDisplayMode(i, &mode) == 0) return Size{mode.w, mode.h};
  SDL_Rect r{};
  if (SDL_GetDisplayBounds(i, &r) == 0) return Size{r.w, r.h};
  return Size{800, 600};
}

bool SdlWindows::isMinimised(WindowId w) {
  SDL_Window* win = sdlWindow(w);
  return win && (SDL_GetWindowFlags(win) & SDL_WINDOW_MINIMIZED) != 0;
}

bool SdlWindows::hasFocus(WindowId w) {
  SDL_Window* win = sdlWindow(w);
  return win && (SDL_GetWindowFlags(win) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SdlWindows::raise(WindowId w) {
  SDL_Window* win = sdlWindow(w);
  if (!win) return;
  if (SDL_GetWindowFlags(win) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(win);
  SDL_RaiseWindow(win);
}

void SdlWindows::setFocus(WindowId w) {
  SDL_Window* win = sdlWindow(w);
  if (!win) return;
  if (SDL_SetWindowInputFocus(win) != 0) SDL_RaiseWindow(win);
}

int32_t SdlWindows::defWindowProc(const Msg& m) {
  const WindowId w = m.window == kNoWindow ? main_ : m.window;
  if (m.message == WM_CLOSE) destroy(w);
  if (m.message == WM_SETCURSOR && (m.lParam & 0xFFFF) == HTCLIENT) {
    const WindowDesc* d = desc(w);
    if (d && d->cursor != 0) {
      p_.cursors().set(d->cursor);
      return 1;
    }
  }
  return 0;
}

namespace {

// The window's surface straight on the window: one SDL makes through a renderer makes the X window
// again, which a window manager then places afresh (by its frame, so it creeps) and which forgets
// its size limits.
SDL_Surface* unrenderedSurface(SDL_Window* win) {
  const char* had = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  const std::string kept = had ? had : "";
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(win);
  if (had) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, kept.c_str());
  else SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  return surface;
}

}  // namespace

// Through the window's own surface: the chat window is not the display's window, so it never
// touches the renderer of the main window.
bool SdlWindows::presentCanvas(WindowId w, const Canvas24& canvas, Rect source) {
  SDL_Window* win = sdlWindow(w);
  if (!win) return false;
  SDL_Surface* surface = unrenderedSurface(win);
  if (!surface) return false;
  const int32_t width = std::min({source.width(), surface->w, canvas.width() - source.left});
  const int32_t height = std::min({source.height(), surface->h, canvas.height() - source.top});
  if (width <= 0 || height <= 0 || source.left < 0 || source.top < 0) return false;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* src = canvas.row(source.top + y) + 3 * source.left;
    auto* dst = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch);
    for (int32_t x = 0; x < width; ++x) {
      const Uint32 px = SDL_MapRGB(surface->format, src[3 * x + 2], src[3 * x + 1], src[3 * x]);
      std::memcpy(dst + static_cast<size_t>(x) * surface->format->BytesPerPixel, &px, surface->format->BytesPerPixel);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return SDL_UpdateWindowSurface(win) == 0;
}

IWindowSystem::FrameMetrics SdlWindows::frameMetrics() {
  FrameMetrics f;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_Window* win = sdlWindow(main_); win && SDL_GetWindowBordersSize(win, &top, &left, &bottom, &right) == 0) {
    f.frameW = left;
    f.frameH = bottom;
    f.caption = top - bottom > 0 ? top - bottom : top;
  }
  return f;
}

bool windowsSeen() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

}  // namespace plat::sdl
