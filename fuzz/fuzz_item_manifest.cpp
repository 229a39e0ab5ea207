// Any text as an itemwrite manifest: a clean error naming a line, or tables whose every text
// fits its field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/itemwrite/itemwrite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  itemwrite::Manifest m;
  try {
    m = itemwrite::parseManifest(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const itemwrite::ManifestError& e) {
    if (e.line() < 1) std::abort();
    return 0;
  }
  if (itemwrite::itemTable(m.items).size() != 260 + 272 * m.items.size()) std::abort();
  if (itemwrite::sceneTable(m.scenes).size() != 260 + 36 * m.scenes.size()) std::abort();
  return 0;
}
