// The start-up media set of tools/startup (media/<folder>/<name>.txt) packed into a test's game
// folder as <folder>/<name>.mda, and the weather module's clouds (system/Cloud.ani), so that the
// start-up finds every file it opens.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_game_dir.h"
#include "tools/mdawriter/mdapack.h"
#include "tools/mkgame/weather_art.h"

namespace client_test {

inline void write_startup_media(const veldra_test::TempGameDir& dir) {
  namespace fs = std::filesystem;
  const fs::path root = VELDRA_STARTUP_MEDIA;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
    const std::vector<uint8_t> bytes = mdaw::mda_build(mdaw::read_manifest(e.path().string()));
    const fs::path rel = fs::relative(e.path(), root).replace_extension(".mda");
    dir.write(rel.string(), std::string(bytes.begin(), bytes.end()));
  }
  const std::vector<uint8_t> clouds = mkgame::weatherCloudFile();
  dir.write("system/Cloud.ani", std::string(clouds.begin(), clouds.end()));
}

}  // namespace client_test
