// An image button of the launcher: a button of the dialog kit with five pictures (normal,
// disabled, focus, pressed, hover). The kit draws it (disabled, else pressed, else hovered, else
// focused, else normal), follows the pointer for the hover face and gives WM_COMMAND on a release
// inside it.
#pragma once
#include <cstdint>

#include "plat/dialog_kit.h"

namespace updater {

class CJpgButton {
 public:
  // Attaches to the dialog's button `id` at `pos`, hidden until shown.
  CJpgButton(plat::DialogHost& host, uint32_t id, plat::Point pos, plat::Size sizeWithoutImage = {});
  // The button takes the size of its normal picture.
  void SetImages(plat::DialogImage normal, plat::DialogImage disabled, plat::DialogImage focus,
                 plat::DialogImage pressed, plat::DialogImage hover);
  void Enable() { host_.enableButton(id_, true); }
  void Disable() { host_.enableButton(id_, false); }
  void Show(bool show, bool activate = false) { host_.showButton(id_, show, activate); }
  plat::ButtonState State() const { return host_.button(id_); }
  uint32_t id() const { return id_; }

 private:
  plat::DialogHost& host_;
  uint32_t id_;
};

}  // namespace updater
