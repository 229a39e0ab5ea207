// The dialog's image buttons. A button takes the pointer records over it while it is visible,
// reacting only while enabled, and the records of a press it took until the release.
#include "common/dialog_buttons.h"

#include <algorithm>
#include <utility>

namespace plat::common {

namespace {

// The Normal face's own dimensions become the button's size; with no Normal image, or an empty
// one, the caller's fallback is used. For example, an 80x24 Normal image gives 80x24 whatever the
// fallback, and a missing one with a 60x20 fallback gives 60x20.
Size sizeOf(const ButtonFaces& faces, Size fallback) {
  const DialogImage& normal = faces[ButtonFace::Normal];
  if (normal && normal->width() > 0 && normal->height() > 0) return Size{normal->width(), normal->height()};
  return fallback;
}

}  // namespace

DialogButtons::Button* DialogButtons::find(uint32_t id) {
  for (Button& b : buttons_)
    if (b.id == id) return &b;
  return nullptr;
}

const DialogButtons::Button* DialogButtons::find(uint32_t id) const {
  for (const Button& b : buttons_)
    if (b.id == id) return &b;
  return nullptr;
}

// Adding an existing id replaces that button. The old one is erased, so a visible one leaves an
// area to repaint, and the new one is appended, so it now lies on top. New buttons start hidden
// and enabled, and focus_ is left as it was.
void DialogButtons::add(uint32_t id, Point pos, ButtonFaces faces, Size sizeWithoutImage) {
  if (Button* old = find(id)) {
    if (old->visible) repaint_ = true;
    buttons_.erase(buttons_.begin() + (old - buttons_.data()));
  }
  if (captured_ == id) captured_ = 0;
  Button b;
  b.id = id;
  b.pos = pos;
  b.sizeWithoutImage = sizeWithoutImage;
  b.size = sizeOf(faces, sizeWithoutImage);
  b.faces = std::move(faces);
  buttons_.push_back(std::move(b));
}

// Only a visible button that shrinks in either dimension uncovers area its new face no longer
// paints, so only that case asks for a repaint. For example, 80x24 to 60x24 does; 80x24 to 90x30
// needs a redraw only.
void DialogButtons::setFaces(uint32_t id, ButtonFaces faces) {
  Button* b = find(id);
  if (!b) return;
  const Size size = sizeOf(faces, b->sizeWithoutImage);
  if (b->visible && (size.w < b->size.w || size.h < b->size.h)) repaint_ = true;
  b->size = size;
  b->faces = std::move(faces);
  if (b->visible) redraw_ = true;
}

// Hiding drops hover, press and capture, so the hidden button stops holding a press, and asks for
// a repaint of what it covered. Showing only needs the buttons drawn again.
void DialogButtons::show(uint32_t id, bool show) {
  Button* b = find(id);
  if (!b || b->visible == show) return;
  b->visible = show;
  if (show) {
    redraw_ = true;
    return;
  }
  b->hover = false;
  b->pressed = false;
  if (captured_ == id) captured_ = 0;
  repaint_ = true;
}

// Disabling drops hover, press and capture, like hiding, but the button stays drawn with its
// Disabled face, so a redraw is enough.
void DialogButtons::enable(uint32_t id, bool enable) {
  Button* b = find(id);
  if (!b || b->enabled == enable) return;
  b->enabled = enable;
  if (!enable) {
    b->hover = false;
    b->pressed = false;
    if (captured_ == id) captured_ = 0;
  }
  if (b->visible) redraw_ = true;
}

void DialogButtons::focus(uint32_t id) {
  if (focus_ == id) return;
  const Button* was = find(focus_);
  const Button* now = find(id);
  focus_ = id;
  // Only visible buttons draw the Focus face, so a focus change between hidden or unknown buttons
  // needs no redraw.
  if ((was && was->visible) || (now && now->visible)) redraw_ = true;
}

// Priority is Disabled, then Pressed, Hover, Focus and Normal. An enabled button that is both
// hovered and focused shows Hover.
ButtonFace DialogButtons::faceOf(const Button& b) const {
  if (!b.enabled) return ButtonFace::Disabled;
  if (b.pressed) return ButtonFace::Pressed;
  if (b.hover) return ButtonFace::Hover;
  if (focus_ == b.id) return ButtonFace::Focus;
  return ButtonFace::Normal;
}

ButtonState DialogButtons::state(uint32_t id) const {
  ButtonState s;
  const Button* b = find(id);
  // An unknown id gives the default ButtonState, with exists left false.
  if (!b) return s;
  s.exists = true;
  s.visible = b->visible;
  s.enabled = b->enabled;
  s.hover = b->hover;
  s.pressed = b->pressed;
  s.focus = focus_ == id;
  s.rect = b->rect();
  s.shown = faceOf(*b);
  return s;
}

void DialogButtons::clear() {
  buttons_.clear();
  focus_ = captured_ = 0;
  redraw_ = repaint_ = false;
}

uint32_t DialogButtons::at(Point p) const {
  // Scanning from the back lets the later, topmost button win where rectangles overlap. Disabled
  // buttons still count, so they swallow pointer records.
  for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it)
    if (it->visible && inside(it->rect(), p)) return it->id;
  return 0;
}

void DialogButtons::setHover(Button& b, bool on) {
  if (b.hover == on) return;
  b.hover = on;
  redraw_ = true;
}

void DialogButtons::setPressed(Button& b, bool on) {
  if (b.pressed == on) return;
  b.pressed = on;
  redraw_ = true;
}

bool DialogButtons::move(Point p) {
  const uint32_t over = at(p);
  // Hover goes only to the topmost button under p, and only if it is enabled. While a press is
  // captured, its pressed look follows whether the pointer is inside it, and the move is taken
  // wherever it is.
  for (Button& b : buttons_) setHover(b, b.id == over && b.enabled);
  if (Button* held = find(captured_)) {
    setPressed(*held, inside(held->rect(), p));
    return true;
  }
  return over != 0;
}

void DialogButtons::leave() {
  for (Button& b : buttons_) setHover(b, false);
  // Capture survives a leave, so the next move back over the button restores its pressed look.
  if (Button* held = find(captured_)) setPressed(*held, false);
}

bool DialogButtons::press(Point p) {
  const uint32_t over = at(p);
  if (over == 0) return false;
  Button* b = find(over);
  // A disabled button still takes the press but neither captures nor gains focus.
  if (b->enabled) {
    captured_ = over;
    setPressed(*b, true);
    focus(over);
  }
  return true;
}

bool DialogButtons::release(Point p, uint32_t* command) {
  if (captured_ != 0) {
    Button* b = find(captured_);
    captured_ = 0;
    if (!b) return true;
    // A press dragged off the button and released outside is taken but gives no command.
    const bool hit = b->visible && b->enabled && inside(b->rect(), p);
    setPressed(*b, false);
    if (hit && command) *command = b->id;
    return true;
  }
  return at(p) != 0;
}

void DialogButtons::draw(Canvas24& surface) const {
  for (const Button& b : buttons_) {
    if (!b.visible) continue;
    const DialogImage& img = b.faces[faceOf(b)];
    if (!img) continue;  // no image: the button shows what lies under it
    // Buttons are drawn in the order added, so later ones overwrite earlier ones. The copy is
    // clipped to the smaller of button and image size.
    surface.blit(b.pos.x, b.pos.y, std::min(b.size.w, img->width()), std::min(b.size.h, img->height()), *img, 0, 0,
                 BlitOp::Copy);
  }
}

// Each flag is read and reset in one step, so each change is reported once.
bool DialogButtons::takeRedraw() { return std::exchange(redraw_, false); }
bool DialogButtons::takeRepaint() { return std::exchange(repaint_, false); }

}  // namespace plat::common
