// Headless keyboard, pointer and input-method events, cursors and text input.
#include "common/cursor_load.h"
#include "headless/headless_impl.h"

namespace plat::headless_impl {

using common::RawEvent;

// Builds the raw event for one scripted input; the pump also calls it to ask the key gate whether
// a press must wait or has passed.
RawEvent HeadlessPlatformImpl::rawInput(WindowId w, const ScriptInput& in) {
  using S = ScriptInput::Kind;
  using K = RawEvent::Kind;
  // The kind starts as Posted, so a None input returns here with only window and point set and
  // none of the input fields.
  RawEvent r{K::Posted, w, in.point};
  switch (in.kind) {
    case S::None: return r;
    case S::KeyDown: r.kind = K::KeyDown; break;
    case S::KeyUp: r.kind = K::KeyUp; break;
    case S::Text: r.kind = K::Text; break;
    case S::Compose: r.kind = K::Compose; break;
    case S::Move: r.kind = K::PointerMove; break;
    case S::ButtonDown: r.kind = K::ButtonDown; break;
    case S::ButtonUp: r.kind = K::ButtonUp; break;
    case S::Wheel: r.kind = K::Wheel; break;
    case S::Leave: r.kind = K::PointerLeave; break;
  }
  r.usage = in.usage;
  r.repeat = in.repeat;
  r.text = in.text;
  r.button = in.button;
  r.wheel = in.wheel;
  // A scripted composition puts the cursor at its end.
  r.cursor = static_cast<int32_t>(in.text.size());
  return r;
}

void HeadlessPlatformImpl::feedInput(WindowId w, const ScriptInput& in) {
  // None inputs never reach the translator.
  if (in.kind != ScriptInput::Kind::None) translator_.feed(rawInput(w, in));
}

CursorId HeadlessCursors::loadFile(std::string_view gamePathCp936) {
  std::optional<CursorImage> img = common::loadCursorFile(p_.files(), gamePathCp936);
  if (!img) return 0;
  // Ids count up from next_ and are not reused; a failed load uses none.
  CursorId id = next_++;
  images_[id] = std::move(*img);
  record_.loaded.emplace_back(gamePathCp936);
  return id;
}

void HeadlessCursors::set(CursorId id) {
  // An unknown id leaves current and sets unchanged; kArrow needs no loaded image.
  if (id != kArrow && images_.count(id) == 0) return;
  record_.current = id;
  // Every pointer move sets the cursor: a long run keeps only the recent calls.
  if (record_.sets.size() >= 4096) record_.sets.erase(record_.sets.begin(), record_.sets.begin() + 2048);
  // Once the list holds 4096 ids, the oldest 2048 go, so after this push it holds 2049.
  record_.sets.push_back(id);
}

Point HeadlessCursors::position() { return p_.translator().pointer(); }

void HeadlessCursors::setPosition(Point client) {
  // The warp is recorded before the translator moves the pointer, so position() then returns the
  // new point.
  record_.warps.push_back(client);
  p_.translator().warpPointer(client);
}

const CursorImage* HeadlessCursors::image(CursorId id) const {
  auto it = images_.find(id);
  return it == images_.end() ? nullptr : &it->second;
}

void HeadlessTextInput::setCaretRect(WindowId w, Rect client) {
  auto& rects = p_.cursorRecord().caretRects;
  if (rects.size() >= 4096) rects.erase(rects.begin(), rects.begin() + 2048);  // edit boxes place it every frame
  // kNoWindow is stored as the main window's id, not as kNoWindow.
  rects.emplace_back(w == kNoWindow ? p_.mainWindowId() : w, client);
}

bool HeadlessTextInput::composing() { return p_.translator().composition().composing; }

ImeComposition HeadlessTextInput::composition() { return p_.translator().composition(); }

}  // namespace plat::headless_impl
