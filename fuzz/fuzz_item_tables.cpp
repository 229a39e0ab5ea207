// Any bytes as config/item_bin.cfg and config/scene.bin through the real loaders, then every
// lookup of each loaded id and each record's tooltip: damaged tables load their whole records or
// nothing, never a fault.
//
// Input: u16 n, then n bytes of the item table (cut to what is left) and the rest as the scene
// table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/items/item_def.h"
#include "core/reset/module_resets.h"
#include "engine/interface/filesystem_binding.h"
#include "fuzz/fuzz_support.h"
#include "items/common/item_bin.h"
#include "items/tip/tip_text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::installHeadlessGameDir("item_tables");
  std::filesystem::create_directories(fuzz_support::gameDir() / "config");
  filesystem_load();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t n = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
  fuzz_support::writeGameFile("config/item_bin.cfg", data + 2, n);
  fuzz_support::writeGameFile("config/scene.bin", data + 2 + n, size - 2 - n);
  item_load_item_bin("config/item_bin.cfg");
  scene_load_scene_bin("config/scene.bin");
  // Whole records only: the table never holds more than the file's complete records.
  if (n < ITEM_TABLE_FIRST_RECORD ? item_def_count() != 0
                                  : static_cast<size_t>(item_def_count()) > (n - ITEM_TABLE_FIRST_RECORD) / ITEM_DEF_SIZE)
    std::abort();
  for (int32_t i = 0; i < item_def_count(); ++i) {
    const uint32_t id = item_def_id(item_defs()[i]);
    const ITEM_DEF* first = item_find_def(id);
    if (!first || item_def_id(*first) != id || first > &item_defs()[i]) std::abort();
    (void)item_kind_to_slot(id);
    (void)item_is_gear(id);
    const char* text = tip_text_def(id);
    if (!text || std::strlen(text) >= TIP_ITEM_TEXT_SIZE) std::abort();
  }
  for (int32_t i = 0; i < scene_name_count(); ++i) (void)scene_name_text(scene_names()[i]);
  module_resets_run_all();
  return 0;
}
