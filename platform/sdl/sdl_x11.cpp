// X calls that SDL does not make, through the libX11 that SDL itself loaded.
#include <dlfcn.h>

#include <cstring>

#include "sdl/sdl_impl.h"
// Last: Xlib's macros (None, Bool, Status) stay out of the headers above.
#include <SDL_syswm.h>

namespace plat::sdl {

namespace {

template <class F>
F x11(const char* name) {
  return reinterpret_cast<F>(x11Function(name));
}

// A window manager that follows the desktop conventions names its check window on the root.
bool windowManagerRuns(Display* d) {
  auto intern = x11<decltype(&XInternAtom)>("XInternAtom");
  auto property = x11<decltype(&XGetWindowProperty)>("XGetWindowProperty");
  auto root = x11<decltype(&XDefaultRootWindow)>("XDefaultRootWindow");
  auto release = x11<decltype(&XFree)>("XFree");
  if (!intern || !property || !root || !release) return true;  // unknown: leave the window to SDL
  const Atom check = intern(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int rc = property(d, root(d), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data);
  if (data) release(data);
  return rc == Success && type == XA_WINDOW && items == 1;
}

}  // namespace

void* x11Function(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return nullptr;
  // SDL loads libX11 itself; this only finds the copy it loaded, which stays loaded after dlclose.
  void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!lib) return nullptr;
  void* f = dlsym(lib, name);
  dlclose(lib);
  return f;
}

void placeWithoutWindowManager(SDL_Window* win, const SDL_Rect& r) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!win || !SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11) return;
  auto moveResize = x11<decltype(&XMoveResizeWindow)>("XMoveResizeWindow");
  auto raise = x11<decltype(&XRaiseWindow)>("XRaiseWindow");
  auto flush = x11<decltype(&XFlush)>("XFlush");
  Display* d = info.info.x11.display;
  if (!moveResize || !raise || !flush || windowManagerRuns(d)) return;
  moveResize(d, info.info.x11.window, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
  raise(d, info.info.x11.window);
  flush(d);
}

}  // namespace plat::sdl
