// SDL events to message records through the input queue; keyboard, pointer, text and editing
// events in sdl_input.cpp.
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "plat/winmsg.h"
#include "sdl/sdl_impl.h"

namespace plat::sdl {

using common::RawEvent;
using K = RawEvent::Kind;

// Every event joins the input queue in its order; the queue hands them to the translator.
void SdlPump::translate(const SDL_Event& e) {
  common::InputQueue& q = input_;
  // Three consecutive registered types are in use: the base type carries posted records, +1 raises
  // the main window, and +2 is the end wake.
  if (e.type == userType_) {
    RawEvent r{K::Posted, e.user.windowID};
    r.message = static_cast<uint32_t>(e.user.code);
    // This reverses post(): wParam and lParam travel in the pointer fields. lParam goes through
    // intptr_t, so -1 comes back as -1.
    r.wParam = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e.user.data1));
    r.lParam = static_cast<int32_t>(reinterpret_cast<intptr_t>(e.user.data2));
    q.push(r);
    return;
  }
  // The end wake only exists to make wait() return; requestEnd has already told the translator.
  if (e.type == userType_ + 2) return;
  if (e.type == userType_ + 1) {
    WindowId w = p_.sdlWindows().mainWindow();
    if (w != kNoWindow) p_.sdlWindows().show(w, ShowMode::Normal);
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
      // SIGINT and SIGTERM are watched by the platform itself (program_signals.cpp); a quit that
      // still comes asks the game to close, a second one ends it.
      if (++quits_ >= 2) {
        std::fprintf(stderr, "second interrupt: ending now\n");
        p_.process().exit(130);
      }
      q.push(RawEvent{K::Quit});
      break;
    case SDL_WINDOWEVENT: {
      WindowId w = e.window.windowID;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: q.push(RawEvent{K::CloseRequest, w}); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // The window list hears of the focus first, so a window shown without activation can
          // hand the keyboard back before the record is queued.
          p_.sdlWindows().focusGained(w);
          q.push(RawEvent{K::FocusGained, w});
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST: q.push(RawEvent{K::FocusLost, w}); break;
        case SDL_WINDOWEVENT_MINIMIZED: q.push(RawEvent{K::Minimised, w}); break;
        case SDL_WINDOWEVENT_RESTORED: q.push(RawEvent{K::Restored, w}); break;
        case SDL_WINDOWEVENT_SHOWN: q.push(RawEvent{K::Shown, w}); break;
        case SDL_WINDOWEVENT_MOVED: q.push(RawEvent{K::Moved, w, Point{e.window.data1, e.window.data2}}); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          // Only a sizable window hears of its size; the others' changes are SDL's own scaling.
          const WindowDesc* d = p_.sdlWindows().desc(w);
          if (!d || !d->sizable) break;
          // The stored client size is refreshed before Resized is queued, so handlers read the new
          // size.
          p_.sdlWindows().sized(w);
          q.push(RawEvent{K::Resized, w});
          break;
        }
        case SDL_WINDOWEVENT_EXPOSED: q.push(RawEvent{K::Exposed, w}); break;
        case SDL_WINDOWEVENT_LEAVE: q.push(RawEvent{K::PointerLeave, w}); break;
        default: break;
      }
      break;
    }
    case SDL_DROPBEGIN: q.push(RawEvent{K::DropBegin, e.drop.windowID}); break;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
      // SDL allocates the dropped string, and it is freed here for both kinds; dropped text is
      // discarded, and only file paths are queued.
      if (e.drop.file) {
        if (e.type == SDL_DROPFILE) {
          RawEvent r{K::DropFile, e.drop.windowID};
          r.text = e.drop.file;
          q.push(r);
        }
        SDL_free(e.drop.file);
      }
      break;
    case SDL_DROPCOMPLETE: q.push(RawEvent{K::DropComplete, e.drop.windowID}); break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // After a renderer reset, the display recovers first; an Exposed record then asks its
      // window, if still open, to repaint.
      p_.sdlDisplay().recover();
      if (p_.sdlDisplay().isOpen()) q.push(RawEvent{K::Exposed, p_.sdlDisplay().window()});
      break;
    default: translateInput(input_, e); break;
  }
}

// The order matters. First SDL's queue is drained into the input queue. pumped() then starts or
// ends the refocus period from this first pump after a show. Queued input is released to the
// translator, the cursor animates, and the batch closes before a message is popped.
bool SdlPump::peek(Msg& out) {
  common::Translator& t = p_.translator();
  SDL_Event e;
  while (SDL_PollEvent(&e)) translate(e);
  p_.sdlWindows().pumped();
  input_.release(t);
  p_.sdlCursors().animate(p_.nowMs());
  t.endBatch();
  if (t.pop(out)) return true;
  // The cleanup below runs only on a pump that yields no message.
  input_.drainEnded();
  t.emptyPump();
  return false;
}

int32_t SdlPump::dispatch(const Msg& m) {
  // kNoWindow goes to the main window. With no descriptor or procedure, 0 is returned. The
  // procedure gets a copy carrying the resolved window.
  WindowId w = m.window == kNoWindow ? p_.sdlWindows().mainWindow() : m.window;
  const WindowDesc* d = p_.sdlWindows().desc(w);
  if (!d || !d->proc) return 0;
  Msg copy = m;
  copy.window = w;
  return d->proc(copy);
}

bool SdlPump::wait(uint32_t ms) {
  // Records that are already pending return true at once, without blocking.
  if (p_.translator().pending() || input_.waiting()) return true;
  // SDL takes an int timeout, so ms is clamped: 0xFFFFFFFF becomes 0x7FFFFFFF. The result is true
  // only when SDL reports an event.
  return SDL_WaitEventTimeout(nullptr, static_cast<int>(ms > 0x7FFFFFFFu ? 0x7FFFFFFFu : ms)) == 1;
}

void SdlPump::post(WindowId w, uint32_t message, uint32_t wParam, int32_t lParam) {
  // When registration failed, posted records are dropped without notice.
  if (userType_ == static_cast<uint32_t>(-1)) return;
  SDL_Event e{};
  e.type = userType_;
  e.user.windowID = w;
  e.user.code = static_cast<Sint32>(message);
  e.user.data1 = reinterpret_cast<void*>(static_cast<uintptr_t>(wParam));
  e.user.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(lParam));
  // SDL's queue is thread-safe and never blocks; when it is full the record is lost, said once.
  if (SDL_PushEvent(&e) < 0) {
    // said is atomic because posting may happen off the main thread; only the first failure is
    // reported.
    static std::atomic<bool> said{false};
    if (!said.exchange(true)) {
      std::fprintf(stderr, "posting message %u failed: %s\n", message, SDL_GetError());
    }
  }
}

// Called from the single-instance thread through the raise handler set in the platform
// constructor.
void SdlPump::postRaise() {
  if (userType_ == static_cast<uint32_t>(-1)) return;
  SDL_Event e{};
  e.type = userType_ + 1;
  SDL_PushEvent(&e);
}

void SdlPump::requestEnd(int32_t status) {
  // The translator learns of the end first; the event pushed afterwards only wakes a blocked
  // wait().
  p_.translator().requestEnd(status);
  if (userType_ == static_cast<uint32_t>(-1)) return;
  SDL_Event e{};
  e.type = userType_ + 2;
  SDL_PushEvent(&e);
}

int16_t SdlPump::keyState(uint8_t vk) { return p_.translator().keyState(vk); }

DropList& SdlPump::drops() { return p_.translator().drops(); }

}  // namespace plat::sdl
