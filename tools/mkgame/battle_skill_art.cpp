// The battle's skill effects and area-skill scripts: the effects the players run at a target
// (with their hit steps), the capture's effect, the ground effect, and skill 44's scripts for
// either side with their object media.
#include <string>

#include "tools/aniwrite/aniwrite.h"
#include "tools/mkgame/mkgame.h"
#include "tools/mkgame/panels.h"

namespace mkgame {

namespace {

void labelled(mdaw::MdaFile& f, const std::string& name, int w, int h, uint32_t colour, const std::string& text) {
  mdaw::FrameGeometry g;
  g.hot_x = static_cast<int16_t>(w / 2);
  g.hot_y = static_cast<int16_t>(h);
  f.frame(name, mdaw::img256_encode(panel(w, h, rgb(colour), rgb(0xF0E0A0), text, 1), g));
}

// steps frames in MainCommand0 to commands - 1; a step text of "attack N" after the frame
// numbered in hits signals a hit of N percent.
mdaw::MdaFile effect(const std::string& prefix, int steps, uint32_t colour, const std::string& text,
                     const std::vector<std::pair<int, int>>& hits = {}, int commands = 1) {
  mdaw::MdaFile f;
  for (int s = 0; s < steps; ++s) labelled(f, prefix + std::to_string(s), 40 + 8 * s, 40 + 8 * s, colour, text);
  for (int c = 0; c < commands; ++c) {
    f.command("MainCommand" + std::to_string(c));
    for (int s = 0; s < steps; ++s) {
      f.step(prefix + std::to_string(s));
      for (const auto& [at, percent] : hits)
        if (at == s) f.step("attack " + std::to_string(percent));
    }
  }
  return f;
}

// Three steps with events 1, 5 and 0, two objects each (commands 0 and 1 of media number 0),
// over the side the skill strikes: the left script for a caster on the right side's targets.
std::vector<uint8_t> areaScript(int target_x) {
  aniwrite::ControlFile f;
  f.chars = {{0, "skl044a.mda", 0}};
  const int events[] = {1, 5, 0};
  const int views[] = {90, 80, 67};
  for (int s = 0; s < 3; ++s) {
    aniwrite::ViewFrame v;
    v.values = {views[s], target_x, 640, events[s], 0, 0, 0, 0, 0};
    v.tables = {std::vector<int32_t>{0, 0}, {0, 1}, {0, 0}, {0, 10}, {target_x - 60 + 20 * s, target_x + 60 - 20 * s},
                {640, 700}, {0, 0}};
    f.frames.push_back(v);
  }
  return aniwrite::build(f);
}

}  // namespace

std::vector<MediaFile> battleSkillMedia() {
  return {
      {"ani/skl001.mda", effect("sa", 4, 0x40C060, "+")},
      {"ani/skl028.mda", effect("sb", 5, 0xC06020, "28", {{1, 60}, {3, 40}})},
      {"ani/skl044a.mda", effect("sc", 3, 0x8040C0, "44", {}, 2)},
      {"ani/effect0.mda", effect("sd", 2, 0x304060, "")},
      {"system/catchpet.MDA", effect("se", 4, 0xC0C040, "CATCH")},
  };
}

std::vector<GameFile> battleSkillFiles() {
  // The left script plays for a caster of slots 0-9, whose targets stand left (slots 10-19).
  return {{"ani/skl044l.ani", areaScript(560)}, {"ani/skl044r.ani", areaScript(1040)}};
}

}  // namespace mkgame
