// The backend's part of a dialog window: showing its surface and icon, and dragging it.
#pragma once
#include <functional>
#include <memory>

#include "plat/canvas24.h"
#include "plat/types.h"

namespace plat::common {

class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  // The window exists. False when nothing can be shown on it (the dialog still runs).
  virtual bool attach(WindowId w) = 0;
  virtual void present(const Canvas24& surface) = 0;
  virtual void setIcon(const Canvas24& icon) = 0;
  // Where a left press drags the window (the kit's answer, buttons already left out). The SDL
  // backend hands it to the window manager's hit test, so such presses never arrive.
  virtual void setDragTest(std::function<bool(Point)> test) = 0;
  // A left press arrived at p: true when the backend dragged the window for it instead.
  virtual bool pressDrags(Point p) = 0;
  // Before the window goes.
  virtual void detach() = 0;
};

// The installed platform's dialog backend; a memory-only one for platforms of neither kind.
std::unique_ptr<DialogBackend> makeDialogBackend();

}  // namespace plat::common
