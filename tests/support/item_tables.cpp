/*
 * Serializes item and scene specs with itemwrite into the test's game folder, then has the
 * client's loaders read them back. Loading writes first, binds the file system only if no binding
 * exists yet, and then loads the item table before the scene table.
 */
#include "tests/support/item_tables.h"

#include <string>

#include "engine/interface/filesystem_binding.h"
#include "items/common/item_bin.h"

namespace veldra_test {

namespace {
// Copies every table byte into a string for dir.write. The range constructor keeps embedded zero
// bytes, which a C-string conversion would cut off.
std::string text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }
}  // namespace

void write_item_tables(const TempGameDir& dir, const std::vector<itemwrite::ItemSpec>& items,
                       const std::vector<itemwrite::SceneSpec>& scenes) {
  dir.write("config/item_bin.cfg", text(itemwrite::itemTable(items)));
  dir.write("config/scene.bin", text(itemwrite::sceneTable(scenes)));
}

void load_item_tables(const TempGameDir& dir, const std::vector<itemwrite::ItemSpec>& items,
                      const std::vector<itemwrite::SceneSpec>& scenes) {
  write_item_tables(dir, items, scenes);
  // filesystem_load runs only when filesystem_interface() returns nothing, so a second load in the
  // same test reuses the existing binding.
  if (!filesystem_interface()) filesystem_load();
  item_load_item_bin("config/item_bin.cfg");
  scene_load_scene_bin("config/scene.bin");
}

itemwrite::ItemSpec plain_item(uint32_t id, const char* name, int16_t icon) {
  itemwrite::ItemSpec it;
  it.id = id;
  it.name = name;
  it.icon = icon;
  return it;
}

}  // namespace veldra_test
