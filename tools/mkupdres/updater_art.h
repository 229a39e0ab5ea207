// The launcher's pictures, drawn with the software canvas: the names the dialog loads them by,
// their sizes, and which are grey.
#pragma once
#include <string>
#include <vector>

#include "plat/canvas24.h"

namespace updres {

struct Art {
  std::string name;
  plat::Canvas24 picture;
  bool grey = false;  // encoded with one channel
};

// Every picture the launcher ships, the icon last. Text goes through plat::glyphs().
std::vector<Art> drawUpdaterArt();

}  // namespace updres
