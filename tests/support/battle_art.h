// The sample folder's battle art (menu, item, number and banner media, the field picture and the
// battle looks) and its skills' art (effects and area scripts), written into a test's game
// folder, built once per test program.
#pragma once
#include <string>
#include <vector>

#include "graphics/jpg/jpg_load.h"
#include "jpeg/jcodec.h"
#include "tests/support/temp_game_dir.h"
#include "tools/mkgame/mkgame.h"

namespace veldra_test {

inline const std::vector<mkgame::GameFile>& battleArt() {
  static const std::vector<mkgame::GameFile> files = [] {
    std::vector<mkgame::GameFile> out = mkgame::battleArtFiles();
    for (const std::vector<mkgame::MediaFile>& list : {mkgame::battleArtMedia(), mkgame::battleLookMedia()})
      for (const mkgame::MediaFile& m : list) out.push_back({m.path, mdaw::mda_build(m.file)});
    return out;
  }();
  return files;
}

// Also registers the JPEG codec module that the field picture's decode goes through.
inline void writeBattleArt(const TempGameDir& dir) {
  jpeg_register_module();
  jpg_codec_reset();
  // The tests' look folder is "NPC" (a host folder of another case would be a second folder).
  for (const mkgame::GameFile& f : battleArt()) {
    const std::string path = f.path.rfind("npc/", 0) == 0 ? "NPC/" + f.path.substr(4) : f.path;
    dir.write(path, std::string(f.bytes.begin(), f.bytes.end()));
  }
}

inline const std::vector<mkgame::GameFile>& battleSkillArt() {
  static const std::vector<mkgame::GameFile> files = [] {
    std::vector<mkgame::GameFile> out = mkgame::battleSkillFiles();
    for (const mkgame::MediaFile& m : mkgame::battleSkillMedia()) out.push_back({m.path, mdaw::mda_build(m.file)});
    return out;
  }();
  return files;
}

inline void writeBattleSkillArt(const TempGameDir& dir) {
  for (const mkgame::GameFile& f : battleSkillArt()) dir.write(f.path, std::string(f.bytes.begin(), f.bytes.end()));
}

}  // namespace veldra_test
