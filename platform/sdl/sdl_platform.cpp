// The SDL backend put together.
#include "sdl/sdl_platform.h"

#include <cstdio>

#include "sdl/sdl_impl.h"

namespace plat::sdl {

void note(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

namespace {

// Where the X display named in DISPLAY cannot be opened, SDL settles for its off-screen driver,
// whose windows nobody sees: the program would run on unseen. A display that refused the
// connection for a moment (a loaded machine) is asked again for up to 3 s, as a person would start
// the program again; the log says how it went. A driver asked for by name is left as it is.
void openNamedDisplay() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const char* display = SDL_getenv("DISPLAY");
  if ((asked && *asked) || !display || !*display || windowsSeen()) return;
  int attempts = 1;
  for (; attempts <= 10 && !windowsSeen(); ++attempts) {
    SDL_Delay(300);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) break;
  }
  if (windowsSeen()) {
    note("SDL video: the display " + std::string(display) + " opened at attempt " + std::to_string(attempts));
  } else {
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    note("SDL video: the display " + std::string(display) + " cannot be opened; its windows go to " +
         (driver ? driver : "no driver") + ", where nobody sees them");
  }
}

}  // namespace

SdlPlatform::SdlPlatform()
    : mainThread_(std::this_thread::get_id()),
      windows_(*this),
      translator_(*this),
      pump_(*this),
      display_(*this),
      cursors_(*this),
      textInput_(*this),
      clipboard_(*this),
      box_(*this) {
  // DRAW minimises a full-screen window that loses focus itself.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Closing the last window is a WM_CLOSE of its own; SDL_QUIT stays for signals.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The input method draws its own candidate list; SDL passes us the composition text.
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // Signals are ours (program_signals.cpp): SDL's own handlers only queue an event, which a
  // program that no longer pumps never sees.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    openNamedDisplay();
  }
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    video_ = true;
    watchDisplay();
  } else {
    videoError_ = SDL_GetError();
    note("SDL video unavailable: " + videoError_);
    events_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  }
  // Three event types: posted records, "raise the main window" from the single-instance thread,
  // and a wake for an end asked from outside.
  Uint32 type = SDL_RegisterEvents(3);
  if (type != static_cast<Uint32>(-1)) pump_.setUserEventType(type);
  translator_.setFrameLimit(environment().frameLimit);

  const std::string gameDir = common::resolveGameDir();
  files_ = makePosixFileSystem(gameDir);
  const common::RegistryFile ini = common::readRegistryFile(*files_);
  registry_ = common::makeIniRegistry(ini.text, ini.name);
  shell_ = common::makePosixShell();
  sysinfo_ = common::makePosixSystemInfo();
  process_ = common::makePosixProcess(
      [this] {
        // Desktop full screen changes no video mode; leaving it is for the desktop's look only,
        // and only the main thread may touch the windows (none once the display has gone).
        if (onMainThread() && !displayLost()) windows_.leaveFullscreen();
      },
      environment().debugOut);
  modules_ = common::makeModuleRegistry();
  common::registerBuiltinModules(*modules_);
  common::setRaiseHandler([this] { pump_.postRaise(); });
}

SdlPlatform::~SdlPlatform() {
  common::setRaiseHandler(nullptr);
  ticks_.stop();
  audio_.close();
  cursors_.releaseAll();
  windows_.closeAll();
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (events_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool SdlPlatform::windowAcceptsFiles(WindowId w) {
  const WindowDesc* d = windows_.desc(w);
  return d && d->acceptFiles;
}

bool SdlPlatform::windowDoubleClicks(WindowId w) {
  const WindowDesc* d = windows_.desc(w);
  return d && d->doubleClicks;
}

Size SdlPlatform::windowClientSize(WindowId w) {
  const WindowDesc* d = windows_.desc(w);
  return d ? d->client : Size{};
}

std::unique_ptr<Platform> makeSdlPlatform() { return std::make_unique<SdlPlatform>(); }

}  // namespace plat::sdl
