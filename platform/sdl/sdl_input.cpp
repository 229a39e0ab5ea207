// SDL keyboard, pointer, text and editing events; colour cursors; the input method's window.
#include <cstdio>

#include "common/cursor_load.h"
#include "sdl/sdl_impl.h"

namespace plat::sdl {

using common::RawEvent;
using K = RawEvent::Kind;

// Turns SDL keyboard, text, editing, pointer, button and wheel events into raw records on the
// queue. SdlPump::translate sends here every event type it does not handle itself, and any type
// not listed below is dropped.
void translateInput(common::InputQueue& q, const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      RawEvent r{e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp, e.key.windowID};
      // The key is recorded by SDL scancode, its physical position, not by the layout's key
      // symbol, narrowed to 16 bits.
      r.usage = static_cast<uint16_t>(e.key.keysym.scancode);
      r.repeat = e.key.repeat != 0;
      // Num Lock is read from the modifier state carried by this event, so each record holds the
      // state at the moment of its key.
      r.numLock = (e.key.keysym.mod & KMOD_NUM) ? 1 : 0;
      q.push(r);
      break;
    }
    case SDL_TEXTINPUT: {
      RawEvent r{K::Text, e.text.windowID};
      r.text = e.text.text;
      q.push(r);
      break;
    }
    case SDL_TEXTEDITING: {
      RawEvent r{K::Compose, e.edit.windowID};
      r.text = e.edit.text;
      // The caret position inside the text being composed, as SDL reports it with the composition
      // string.
      r.cursor = e.edit.start;
      q.push(r);
      break;
    }
    case SDL_MOUSEMOTION:
      // Coordinates come through the renderer's logical size: the 800 x 600 client space.
      q.push(RawEvent{K::PointerMove, e.motion.windowID, Point{e.motion.x, e.motion.y}});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL numbers left 1, middle 2, right 3, as the raw record does; its click count decides
      // double clicks in windows that ask for them.
      RawEvent r{e.type == SDL_MOUSEBUTTONDOWN ? K::ButtonDown : K::ButtonUp, e.button.windowID,
                 Point{e.button.x, e.button.y}};
      r.button = e.button.button;
      r.clicks = e.button.clicks;
      q.push(r);
      break;
    }
    case SDL_MOUSEWHEEL: {
      RawEvent r{K::Wheel, e.wheel.windowID};
      // preciseY keeps the fractional steps of smooth-scrolling devices; flipped only records the
      // direction flag, and the receiver decides what to do with it.
      r.wheel = e.wheel.preciseY;
      r.flipped = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
      q.push(r);
      break;
    }
    default: break;
  }
}

// ---- cursors --------------------------------------------------------------------------------

CursorId SdlCursors::arrow() {
  // The arrow is made lazily, once. Without video it is still stored, with no frames, so set()
  // selects it but never calls SDL_SetCursor.
  if (shapes_.count(kArrow) == 0) {
    Shape s;
    if (p_.videoReady()) {
      if (SDL_Cursor* c = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)) s.frames.push_back(c);
    }
    // A single step showing frame 0 for 0 ms: animate() skips any shape with fewer than 2 steps.
    s.stepFrames.push_back(0);
    s.stepMs.push_back(0);
    shapes_[kArrow] = std::move(s);
  }
  return kArrow;
}

CursorId SdlCursors::loadFile(std::string_view gamePathCp936) {
  std::optional<CursorImage> img = common::loadCursorFile(p_.files(), gamePathCp936);
  // 0 is returned when the file cannot be read or parsed.
  if (!img) return 0;
  Shape s;
  if (p_.videoReady()) {
    for (CursorFrame& f : img->frames) {
      // The surface borrows the frame's ARGB pixels (pitch width * 4 bytes), so freeing it below
      // leaves img's pixel data in place.
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(f.argb.data(), f.width, f.height, 32, f.width * 4,
                                                                SDL_PIXELFORMAT_ARGB8888);
      SDL_Cursor* c = surface ? SDL_CreateColorCursor(surface, f.hotSpot.x, f.hotSpot.y) : nullptr;
      if (surface) SDL_FreeSurface(surface);
      if (!c) {
        // The file is good; the desktop cannot show colour cursors. The handle stays valid and
        // showing it leaves the current cursor.
        static bool said = false;
        // said is function-static, so the notice is printed once per process, whichever SdlCursors
        // instance hits it.
        if (!said) {
          said = true;
          p_.debugOut(std::string("colour cursors refused, the default cursor stays: ") + SDL_GetError());
        }
        // Frames made before the failure are freed, so a shape holds either every frame or none;
        // set() and animate() test for an empty frame list.
        for (SDL_Cursor* made : s.frames) SDL_FreeCursor(made);
        s.frames.clear();
        break;
      }
      s.frames.push_back(c);
    }
  }
  s.stepFrames = img->stepFrames;
  // Jiffies are sixtieths of a second: 6 become 100 ms, and 5 become 83 ms after integer
  // truncation.
  for (uint32_t j : img->stepJiffies) s.stepMs.push_back(j * 1000 / 60);
  // The handle is stored even when there are no frames, so the caller gets a valid id either way.
  CursorId id = next_++;
  shapes_[id] = std::move(s);
  return id;
}

void SdlCursors::set(CursorId id) {
  auto it = shapes_.find(id);
  if (it == shapes_.end()) return;
  // Choosing the current shape again keeps its animation step; a different shape restarts at step
  // 0, timed from now.
  if (id != current_) {
    current_ = id;
    step_ = 0;
    stepStart_ = p_.nowMs();
  }
  const Shape& s = it->second;
  if (!s.frames.empty() && !s.stepFrames.empty()) SDL_SetCursor(s.frames[s.stepFrames[step_]]);
}

// Called once per pump from SdlPump::peek.
void SdlCursors::animate(uint32_t nowMs) {
  auto it = shapes_.find(current_);
  if (it == shapes_.end()) return;
  const Shape& s = it->second;
  if (s.stepFrames.size() < 2 || s.frames.empty()) return;  // a one-frame file stays static
  bool changed = false;
  // At most one pass over the steps per call: a long stall does not spin here.
  for (size_t n = 0; n < s.stepFrames.size() && nowMs - stepStart_ >= s.stepMs[step_]; ++n) {
    stepStart_ += s.stepMs[step_];
    step_ = (step_ + 1) % s.stepFrames.size();
    changed = true;
  }
  // If a whole pass still leaves the clock behind, which happens after a long stall, the current
  // step is timed from now instead of catching up.
  if (nowMs - stepStart_ >= s.stepMs[step_]) stepStart_ = nowMs;
  if (changed) SDL_SetCursor(s.frames[s.stepFrames[step_]]);
}

void SdlCursors::show(bool on) {
  if (p_.videoReady()) SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

Point SdlCursors::position() {
  SDL_Window* win = p_.sdlWindows().sdlWindow(p_.sdlWindows().mainWindow());
  if (!win) return {};
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(win, &wx, &wy);
  // The global pointer position minus the window's position gives a window-relative position,
  // which is then mapped into the renderer's logical space when there is a renderer.
  int x = gx - wx, y = gy - wy;
  if (SDL_Renderer* r = SDL_GetRenderer(win)) {
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(r, x, y, &lx, &ly);
    return Point{static_cast<int32_t>(lx), static_cast<int32_t>(ly)};
  }
  return Point{x, y};
}

void SdlCursors::setPosition(Point client) {
  // Intrusive under X11 and refused under Wayland: done only when a screen asks.
  SDL_Window* win = p_.sdlWindows().sdlWindow(p_.sdlWindows().mainWindow());
  if (!win) return;
  int x = client.x, y = client.y;
  // This is the inverse of position(): logical coordinates are mapped to window pixels before the
  // warp.
  if (SDL_Renderer* r = SDL_GetRenderer(win))
    SDL_RenderLogicalToWindow(r, static_cast<float>(client.x), static_cast<float>(client.y), &x, &y);
  SDL_WarpMouseInWindow(win, x, y);
}

void SdlCursors::free(CursorId id) {
  if (id == kArrow) return;  // shared, freed with the platform
  auto it = shapes_.find(id);
  if (it == shapes_.end()) return;
  // The active shape is switched to the arrow before its SDL cursors are freed below.
  if (current_ == id) {
    current_ = 0;
    if (shapes_.count(kArrow) && !shapes_[kArrow].frames.empty()) SDL_SetCursor(shapes_[kArrow].frames[0]);
  }
  for (SDL_Cursor* c : it->second.frames) SDL_FreeCursor(c);
  shapes_.erase(it);
}

// Frees the arrow too; the platform destructor calls this before closing the windows.
void SdlCursors::releaseAll() {
  for (auto& [id, s] : shapes_)
    for (SDL_Cursor* c : s.frames) SDL_FreeCursor(c);
  shapes_.clear();
  current_ = 0;
}

// ---- text input -----------------------------------------------------------------------------

void SdlTextInput::setCaretRect(WindowId w, Rect client) {
  // kNoWindow stands for the main window.
  if (w == kNoWindow) w = p_.sdlWindows().mainWindow();
  SDL_Window* win = p_.sdlWindows().sdlWindow(w);
  if (!win) return;
  int left = client.left, top = client.top, right = client.right, bottom = client.bottom;
  if (SDL_Renderer* r = SDL_GetRenderer(win)) {
    SDL_RenderLogicalToWindow(r, static_cast<float>(client.left), static_cast<float>(client.top), &left, &top);
    SDL_RenderLogicalToWindow(r, static_cast<float>(client.right), static_cast<float>(client.bottom), &right, &bottom);
  }
  // Width and height are clamped at 0 when the corners are reversed: left 100 and right 90 give
  // width 0.
  SDL_Rect rect{left, top, right > left ? right - left : 0, bottom > top ? bottom - top : 0};
  SDL_SetTextInputRect(&rect);
}

// Both of these are answered from the translator's composition state, not queried from SDL.
bool SdlTextInput::composing() { return p_.translator().composition().composing; }

ImeComposition SdlTextInput::composition() { return p_.translator().composition(); }

}  // namespace plat::sdl
