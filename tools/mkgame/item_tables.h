// The item and scene tables of the sample folder (config/item_bin.cfg and config/scene.bin),
// written by itemwrite from tools/mkgame/items.txt.
#pragma once
#include <string>

#include "tools/itemwrite/itemwrite.h"

namespace mkgame {

// tools/mkgame/items.txt of the source tree, as the build knew it.
std::string defaultItemManifest();
// The parsed manifest; throws std::runtime_error when it cannot be read or is wrong.
itemwrite::Manifest sampleItems();

}  // namespace mkgame
