// Item and scene tables for tests: written by itemwrite into the test's game folder and loaded
// through the client's own loaders (the file-system binding is made first).
#pragma once
#include <vector>

#include "tests/support/temp_game_dir.h"
#include "tools/itemwrite/itemwrite.h"

namespace veldra_test {

// Writes config/item_bin.cfg and config/scene.bin.
void write_item_tables(const TempGameDir& dir, const std::vector<itemwrite::ItemSpec>& items,
                       const std::vector<itemwrite::SceneSpec>& scenes = {});
// Writes both and loads them.
void load_item_tables(const TempGameDir& dir, const std::vector<itemwrite::ItemSpec>& items,
                      const std::vector<itemwrite::SceneSpec>& scenes = {});
// A plain item: id, name, icon.
itemwrite::ItemSpec plain_item(uint32_t id, const char* name, int16_t icon = 0);

}  // namespace veldra_test
