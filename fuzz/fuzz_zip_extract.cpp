// Random archive bytes read by the updater's own archive reader and unpacked through the extraction
// into a folder of the game folder: never a crash, nothing lands beside that folder, and a failed
// archive leaves nothing in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "fuzz/fuzz_support.h"
#include "plat/headless.h"
#include "plat/platform.h"
#include "updater/engine/extract_zip.h"
#include "updater/engine/module_path.h"

namespace fs = std::filesystem;

namespace {

// game/ is the game folder; game/out receives the entries; game/bin.zip is the archive.
fs::path setUp() {
  std::random_device rd;
  const fs::path base = fs::temp_directory_path() / ("fuzz_zip_extract-" + std::to_string(rd()));
  fs::create_directories(base / "game");
  plat::HeadlessOptions o;
  o.gameDir = (base / "game").string();
  o.watchdog = false;
  plat::installHeadless(o);
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path base = setUp();
  const fs::path game = base / "game";
  fs::remove_all(game / "out");
  fs::create_directories(game / "out");
  fuzz_support::writeFile(game / "bin.zip", data, size);
  const int result = updater::ExtractZipToFolder(updater::ModulePath("bin.zip"), updater::ModulePath("out"));
  if (result != 0 && result != 1) std::abort();
  if (result == 0 && !fs::is_empty(game / "out")) std::abort();
  for (const auto& e : fs::directory_iterator(game))
    if (e.path().filename() != "out" && e.path().filename() != "bin.zip") std::abort();
  if (std::distance(fs::directory_iterator(base), fs::directory_iterator()) != 1) std::abort();
  return 0;
}
