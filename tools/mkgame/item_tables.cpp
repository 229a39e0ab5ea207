/*
 * Loads the sample item manifest whole from the source tree's items.txt and parses it, turning
 * both read and parse failures into std::runtime_error.
 */
#include "tools/mkgame/item_tables.h"

#include <fstream>
#include <sstream>

namespace mkgame {

std::string defaultItemManifest() { return VELDRA_MKGAME_DIR "/items.txt"; }

itemwrite::Manifest sampleItems() {
  std::ifstream in(defaultItemManifest(), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + defaultItemManifest());
  std::stringstream text;
  text << in.rdbuf();
  try {
    return itemwrite::parseManifest(text.str());
  } catch (const itemwrite::ManifestError& e) {
    // The message is prefixed with the manifest's path.
    throw std::runtime_error(defaultItemManifest() + ": " + e.what());
  }
}

}  // namespace mkgame
