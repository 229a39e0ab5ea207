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
  // The chat window's first background: a 4 x 4 24-bit BMP of one colour.
  std::string bmp = std::string("BM") + std::string("\x66\0\0\0", 4) + std::string(4, '\0') +
                    std::string("\x36\0\0\0\x28\0\0\0\x04\0\0\0\x04\0\0\0\x01\0\x18\0", 20) + std::string(24, '\0');
  for (int i = 0; i < 16; ++i) bmp += "\x40\x30\x20";
  dir.write("system/chat/chat_back0.bmp", bmp);
}

}  // namespace client_test
