// Headless windows: records whose state the test controls.
#include <algorithm>
#include <string>

#include "common/window_close.h"
#include "headless/bgr_ppm.h"
#include "headless/headless_impl.h"
#include "plat/canvas24.h"
#include "plat/winmsg.h"

namespace plat::headless_impl {

using common::RawEvent;

namespace {

// A window is framed, with a border and caption taken from the frame metrics, only when it is
// neither borderless nor fullscreen. windowRect and clientOrigin both depend on this test.
bool framed(const WindowDesc& d) { return !d.borderless && !d.fullscreen; }

// As SDL keeps a sizable window: within its limits, a zero limit none.
Size withinLimits(const WindowDesc& d, Size s) {
  // Fixed-size windows skip the limits. Each limit applies only when it is positive, and the
  // maximum is applied after the minimum, so the maximum wins when they conflict. Example: a
  // request of 320x200 with minClient 640x480 and no maximum gives 640x480.
  if (!d.sizable) return s;
  if (d.minClient.w > 0) s.w = std::max(s.w, d.minClient.w);
  if (d.minClient.h > 0) s.h = std::max(s.h, d.minClient.h);
  if (d.maxClient.w > 0) s.w = std::min(s.w, d.maxClient.w);
  if (d.maxClient.h > 0) s.h = std::min(s.h, d.maxClient.h);
  return s;
}

}  // namespace

WindowId HeadlessWindows::create(const WindowDesc& desc) {
  if (createFails_) {
    lastError_ = "window creation refused by the test";
    return kNoWindow;
  }
  if (desc.client.w <= 0 || desc.client.h <= 0) {
    lastError_ = "invalid window size";
    return kNoWindow;
  }
  // Ids come from an incrementing counter, not from the free slots in recs_.
  WindowId id = next_++;
  Rec r;
  r.desc = desc;
  r.desc.client = withinLimits(desc, desc.client);
  r.hidden = desc.hidden;
  // The record must already be in recs_ before positioning, because windowRect looks the id up to
  // measure the outer size.
  recs_[id] = r;
  if (desc.pos) {
    recs_[id].pos = *desc.pos;
  } else {
    const Rect a = workArea(), outer = windowRect(id);
    // With no requested position, the outer rectangle is centred in the work area. Example: an
    // 800x600 screen, a 640x480 client, frame widths of 3 and a caption of 20 give an outer size
    // of 646x506, so pos is (77, 47).
    recs_[id].pos = Point{a.left + (a.width() - outer.width()) / 2, a.top + (a.height() - outer.height()) / 2};
  }
  // The first window created becomes the main window and stays main until it is destroyed.
  if (main_ == kNoWindow) main_ = id;
  // A hidden window feeds no events on creation.
  if (!r.hidden) {
    // As on a desktop: shown, focused, then exposed.
    common::Translator& t = p_.translator();
    t.feed(RawEvent{RawEvent::Kind::Shown, id});
    // Only unowned windows take focus on creation, and the previous holder loses it first. Owned
    // windows are shown and exposed without a focus change.
    if (desc.owner == kNoWindow) {
      if (t.focused() != kNoWindow) t.feed(RawEvent{RawEvent::Kind::FocusLost, t.focused()});
      t.feed(RawEvent{RawEvent::Kind::FocusGained, id});
    }
    t.feed(RawEvent{RawEvent::Kind::Exposed, id});
    t.endBatch();
  }
  return id;
}

void HeadlessWindows::destroy(WindowId w) {
  auto it = recs_.find(w);
  if (it == recs_.end()) return;
  // The record stays in recs_ while destroyWindow runs, with its destroying flag passed along. The
  // erase, the reset of the main window and the closing of a memory display open on this window
  // all happen in the callback.
  common::destroyWindow(p_.translator(), w, it->second.destroying, it->second.desc.proc, p_.nowMs(),
                        common::BatchEnd::Now, [this, w] {
                          recs_.erase(w);
                          if (main_ == w) main_ = kNoWindow;
                          if (p_.memory().isOpen() && p_.memory().window() == w) p_.memory().close();
                        });
}

void HeadlessWindows::setTitle(WindowId w, std::string_view titleCp936) {
  auto it = recs_.find(w);
  if (it == recs_.end()) return;
  it->second.desc.titleCp936 = std::string(titleCp936);
  // A run without a display shows its title where VELDRA_DEBUG_OUT=1 shows the debugger's lines.
  common::debugOutToStderr("headless: window title " + std::string(titleCp936));
}

void HeadlessWindows::show(WindowId w, ShowMode mode) {
  auto it = recs_.find(w);
  if (it == recs_.end()) return;
  // Normal unhides, restores and focuses the window. NoActivate only unhides. Hide also feeds
  // FocusLost. Minimise and Restore leave the hidden flag as it is.
  switch (mode) {
    case ShowMode::Normal:
      it->second.hidden = false;
      setMinimised(w, false);
      focus(w, true);
      break;
    case ShowMode::NoActivate: it->second.hidden = false; break;
    case ShowMode::Hide:
      it->second.hidden = true;
      focus(w, false);
      break;
    case ShowMode::Minimise: setMinimised(w, true); break;
    case ShowMode::Restore: setMinimised(w, false); break;
  }
}

void HeadlessWindows::move(WindowId w, Point topLeft) {
  auto it = recs_.find(w);
  // A held window ignores moves, so a test can pin its geometry. The Moved event carries the
  // client origin, not the outer top-left.
  if (it == recs_.end() || it->second.held) return;
  it->second.pos = topLeft;
  p_.translator().feed(RawEvent{RawEvent::Kind::Moved, w, clientOrigin(it->second)});
}

// The player's drags come here too: a desktop keeps them within the same limits.
void HeadlessWindows::resize(WindowId w, Size client) {
  auto it = recs_.find(w);
  // Non-sizable or held windows ignore resizes. A request that clamps to the current size feeds no
  // Resized event.
  if (it == recs_.end() || !it->second.desc.sizable || it->second.held) return;
  const Size s = withinLimits(it->second.desc, client);
  if (s.w == it->second.desc.client.w && s.h == it->second.desc.client.h) return;
  it->second.desc.client = s;
  p_.translator().feed(RawEvent{RawEvent::Kind::Resized, w});
}

Rect HeadlessWindows::windowRect(WindowId w) {
  const Rec* r = rec(w);
  if (!r) return {};
  // Unframed windows use zero metrics, so the outer rectangle is the client area at pos. Example:
  // pos (10, 20), client 640x480, frame widths of 3 and a caption of 20 give right 656 and bottom
  // 526.
  const FrameMetrics f = framed(r->desc) ? p_.options().frame : FrameMetrics{0, 0, 0};
  return Rect{r->pos.x, r->pos.y, r->pos.x + r->desc.client.w + 2 * f.frameW,
              r->pos.y + f.caption + r->desc.client.h + 2 * f.frameH};
}

Rect HeadlessWindows::clientRect(WindowId w) {
  const Rec* r = rec(w);
  if (!r) return {};
  return Rect{0, 0, r->desc.client.w, r->desc.client.h};
}

Point HeadlessWindows::clientToScreen(WindowId w, Point pt) {
  const Rec* r = rec(w);
  if (!r) return pt;
  const Point c = clientOrigin(*r);
  return Point{pt.x + c.x, pt.y + c.y};
}

Point HeadlessWindows::screenToClient(WindowId w, Point pt) {
  const Rec* r = rec(w);
  if (!r) return pt;
  const Point c = clientOrigin(*r);
  return Point{pt.x - c.x, pt.y - c.y};
}

Point HeadlessWindows::clientOrigin(const Rec& r) const {
  // The client area sits one frame width in and one caption plus frame height down. Example: pos
  // (77, 47) with frame 3 and caption 20 gives (80, 70).
  if (!framed(r.desc)) return r.pos;
  const FrameMetrics& f = p_.options().frame;
  return Point{r.pos.x + f.frameW, r.pos.y + f.caption + f.frameH};
}

IWindowSystem::FrameMetrics HeadlessWindows::frameMetrics() { return p_.options().frame; }

Rect HeadlessWindows::workArea() {
  // The work area is the whole configured screen, with nothing reserved.
  Size s = screenSize();
  return Rect{0, 0, s.w, s.h};
}

Size HeadlessWindows::screenSize() { return p_.options().screen; }

bool HeadlessWindows::isMinimised(WindowId w) {
  const Rec* r = rec(w);
  return r && r->minimised;
}

// Focus is read from the translator, not from the records. kNoWindow never counts as focused.
bool HeadlessWindows::hasFocus(WindowId w) { return w != kNoWindow && p_.translator().focused() == w; }

WindowId HeadlessWindows::mainWindow() { return main_; }

int32_t HeadlessWindows::defWindowProc(const Msg& m) {
  // A message with no window goes to the main window. WM_SETCURSOR over the client area returns 1
  // only when the window has a non-zero cursor to set; every other case returns 0.
  const WindowId w = m.window == kNoWindow ? main_ : m.window;
  if (m.message == WM_CLOSE) destroy(w);
  if (m.message == WM_SETCURSOR && (m.lParam & 0xFFFF) == HTCLIENT) {
    const Rec* r = rec(w);
    if (r && r->desc.cursor != 0) {
      p_.cursors().set(r->desc.cursor);
      return 1;
    }
  }
  return 0;
}

void HeadlessWindows::setMinimised(WindowId w, bool minimised) {
  auto it = recs_.find(w);
  // Repeating the current state feeds nothing.
  if (it == recs_.end() || it->second.minimised == minimised) return;
  it->second.minimised = minimised;
  p_.translator().feed(RawEvent{minimised ? RawEvent::Kind::Minimised : RawEvent::Kind::Restored, w});
}

void HeadlessWindows::hold(WindowId w, bool held) {
  auto it = recs_.find(w);
  if (it != recs_.end()) it->second.held = held;
}

void HeadlessWindows::focus(WindowId w, bool on) {
  if (!exists(w)) return;
  common::Translator& t = p_.translator();
  if (on) {
    // If the window already has focus, nothing is fed and no batch is ended.
    if (t.focused() == w) return;
    if (t.focused() != kNoWindow) t.feed(RawEvent{RawEvent::Kind::FocusLost, t.focused()});
    t.feed(RawEvent{RawEvent::Kind::FocusGained, w});
  } else {
    t.feed(RawEvent{RawEvent::Kind::FocusLost, w});
  }
  t.endBatch();
}

const HeadlessWindows::Rec* HeadlessWindows::rec(WindowId w) const {
  auto it = recs_.find(w);
  return it == recs_.end() ? nullptr : &it->second;
}

WindowProc HeadlessWindows::procOf(WindowId w) const {
  const Rec* r = rec(w);
  return r ? r->desc.proc : nullptr;
}

std::string HeadlessWindows::title(WindowId w) const {
  const Rec* r = rec(w);
  return r ? r->desc.titleCp936 : std::string();
}

bool HeadlessWindows::presentCanvas(WindowId w, const Canvas24& canvas, Rect source) {
  // The source must be non-empty and lie inside the canvas. Otherwise nothing is recorded and the
  // call returns false.
  if (!exists(w) || source.left < 0 || source.top < 0 || source.right > canvas.width() ||
      source.bottom > canvas.height() || source.width() <= 0 || source.height() <= 0)
    return false;
  Presented& p = presented_[w];
  p.width = source.width();
  p.height = source.height();
  // Rows are copied tightly packed, width times 3 bytes each with no stride padding, and the same
  // bytes are hashed in the same order. Example: a 2x1 source gives 6 bytes.
  p.pixels.clear();
  uint64_t h = 14695981039346656037ull;
  for (int32_t y = source.top; y < source.bottom; ++y) {
    const uint8_t* row = canvas.row(y) + 3 * source.left;
    for (int32_t i = 0; i < 3 * source.width(); ++i) {
      h = (h ^ row[i]) * 1099511628211ull;
      p.pixels.push_back(row[i]);
    }
  }
  p.hash = h;
  ++p.count;
  // When takeCanvasDumpName gives a name, the packed copy is written to the dump directory. The
  // row callback indexes that copy.
  const std::string name = p_.takeCanvasDumpName();
  if (!name.empty())
    writeBgrPpm(p_.options().dumpDir + "/" + name, p.width, p.height,
                [&p](int32_t y) { return p.pixels.data() + static_cast<size_t>(y) * p.width * 3; });
  return true;
}

const HeadlessWindows::Presented* HeadlessWindows::presented(WindowId w) const {
  auto it = presented_.find(w);
  // Returns null for a window that has never presented.
  return it == presented_.end() ? nullptr : &it->second;
}

}  // namespace plat::headless_impl
