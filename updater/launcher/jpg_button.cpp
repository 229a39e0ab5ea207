/*
 * Wraps one dialog-kit button by its id. The constructor adds the button with no faces, and
 * SetImages later hands all five pictures to the kit in one call.
 */
#include "updater/launcher/jpg_button.h"

namespace updater {

CJpgButton::CJpgButton(plat::DialogHost& host, uint32_t id, plat::Point pos, plat::Size sizeWithoutImage)
    : host_(host), id_(id) {
  // Adding the button with empty faces makes the id exist before SetImages. Until pictures come,
  // sizeWithoutImage is its size.
  host_.addButton(id, pos, plat::ButtonFaces{}, sizeWithoutImage);
}

void CJpgButton::SetImages(plat::DialogImage normal, plat::DialogImage disabled, plat::DialogImage focus,
                           plat::DialogImage pressed, plat::DialogImage hover) {
  plat::ButtonFaces faces;
  faces[plat::ButtonFace::Normal] = std::move(normal);
  faces[plat::ButtonFace::Disabled] = std::move(disabled);
  faces[plat::ButtonFace::Focus] = std::move(focus);
  faces[plat::ButtonFace::Pressed] = std::move(pressed);
  faces[plat::ButtonFace::Hover] = std::move(hover);
  host_.setButtonFaces(id_, std::move(faces));
}

}  // namespace updater
