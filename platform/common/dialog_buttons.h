// The dialog's image buttons: their state, the pointer's effect on them and their drawing.
// UI thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "plat/dialog_kit.h"

namespace plat::common {

class DialogButtons {
 public:
  void add(uint32_t id, Point pos, ButtonFaces faces, Size sizeWithoutImage);
  void setFaces(uint32_t id, ButtonFaces faces);
  void show(uint32_t id, bool show);
  void enable(uint32_t id, bool enable);
  void focus(uint32_t id);
  ButtonState state(uint32_t id) const;
  void clear();

  // The topmost visible button at a client point, 0 when none.
  uint32_t at(Point p) const;
  // Pointer records; each answers whether a button took it (the dialog then never sees it).
  // A move also updates the hover of every button; a leave clears it.
  bool move(Point p);
  void leave();
  bool press(Point p);
  // A release with the pointer inside the pressed button sets *command to its id.
  bool release(Point p, uint32_t* command);

  // Draws every visible button's current face over the surface.
  void draw(Canvas24& surface) const;
  // Whether a button's look changed since the last call (drawing them again is due), and
  // whether one was hidden (what lies under it must be painted again).
  bool takeRedraw();
  bool takeRepaint();

 private:
  struct Button {
    uint32_t id = 0;
    Point pos;
    Size size;
    ButtonFaces faces;
    Size sizeWithoutImage;
    bool visible = false;
    bool enabled = true;
    bool hover = false;
    bool pressed = false;
    Rect rect() const { return Rect{pos.x, pos.y, pos.x + size.w, pos.y + size.h}; }
  };
  static bool inside(const Rect& r, Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
  }
  ButtonFace faceOf(const Button& b) const;
  Button* find(uint32_t id);
  const Button* find(uint32_t id) const;
  void setHover(Button& b, bool on);
  void setPressed(Button& b, bool on);

  std::vector<Button> buttons_;  // in the order added; later ones lie on top
  uint32_t focus_ = 0;
  uint32_t captured_ = 0;  // the button a press went down on, until the release
  bool redraw_ = false;
  bool repaint_ = false;
};

}  // namespace plat::common
