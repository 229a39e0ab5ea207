// The start-up media set of tools/startup (media/<folder>/<name>.txt) packed into a test's game
// folder as <folder>/<name>.mda, and the weather module's clouds (system/Cloud.ani), so that the
// start-up finds every file it opens.
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_game_dir.h"
#include "tools/mdawriter/mdapack.h"
#include "tools/mkgame/weather_art.h"

namespace client_test {

// The packed files, each with its path in the game folder. Packing is most of a game-screen test's
// set-up (and several times that under the sanitizers), so a test program packs them once.
inline const std::vector<std::pair<std::string, std::string>>& startup_media_files() {
  static const std::vector<std::pair<std::string, std::string>> files = [] {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::string>> out;
    const fs::path root = VELDRA_STARTUP_MEDIA;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
      const std::vector<uint8_t> bytes = mdaw::mda_build(mdaw::read_manifest(e.path().string()));
      const fs::path rel = fs::relative(e.path(), root).replace_extension(".mda");
      out.emplace_back(rel.string(), std::string(bytes.begin(), bytes.end()));
    }
    const std::vector<uint8_t> clouds = mkgame::weatherCloudFile();
    out.emplace_back("system/Cloud.ani", std::string(clouds.begin(), clouds.end()));
    // The chat window's first background: a 4 x 4 24-bit BMP of one colour.
    std::string bmp = std::string("BM") + std::string("\x66\0\0\0", 4) + std::string(4, '\0') +
                      std::string("\x36\0\0\0\x28\0\0\0\x04\0\0\0\x04\0\0\0\x01\0\x18\0", 20) + std::string(24, '\0');
    for (int i = 0; i < 16; ++i) bmp += "\x40\x30\x20";
    out.emplace_back("system/chat/chat_back0.bmp", bmp);
    return out;
  }();
  return files;
}

inline void write_startup_media(const veldra_test::TempGameDir& dir) {
  for (const auto& [path, bytes] : startup_media_files()) dir.write(path, bytes);
}

}  // namespace client_test
