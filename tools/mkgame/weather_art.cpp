// Clouds: a few overlapping puffs in three shades, thinning towards their rims.
#include "tools/mkgame/weather_art.h"

#include <algorithm>
#include <string>

#include "tools/mdawriter/mda_writer.h"
#include "tools/mkgame/panels.h"

namespace mkgame {

namespace {

struct PUFF {
  int cx, cy, rx, ry;
};

mdaw::Picture cloudPicture(int variant) {
  const int w = 120 + 40 * variant, h = 50 + 10 * variant;
  mdaw::Picture p = mdaw::picture_fill(w, h, rgb(0, 0));
  const PUFF puffs[] = {{w / 4, h * 3 / 5, w / 4, h * 2 / 5},
                        {w / 2, h * 2 / 5, w / 4 + 6, h * 2 / 5},
                        {w * 3 / 4, h * 3 / 5, w / 4, h * 2 / 5 - 2},
                        {w / 2, h * 7 / 10, w * 2 / 5, h / 4}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double best = 2.0;  // the nearest puff's distance, 1 at its rim
      for (const PUFF& f : puffs) {
        const double dx = static_cast<double>(x - f.cx) / f.rx, dy = static_cast<double>(y - f.cy) / f.ry;
        best = std::min(best, dx * dx + dy * dy);
      }
      if (best >= 1.0) continue;
      // Four alpha levels and three shades keep the palette small.
      const int level = best < 0.4 ? 3 : best < 0.7 ? 2 : best < 0.9 ? 1 : 0;
      static constexpr uint8_t kAlpha[4] = {70, 120, 170, 210};
      const uint32_t shade = y < h / 3 ? 0xF4F4F8 : y < h * 2 / 3 ? 0xE0E0E8 : 0xC8C8D4;
      p.at(x, y) = rgb(shade, kAlpha[level]);
    }
  return p;
}

}  // namespace

std::vector<uint8_t> weatherCloudFile() {
  mdaw::MdaFile f;
  for (int n = 0; n < 4; ++n) {
    const mdaw::Picture picture = cloudPicture(n);
    f.command("MainCommand" + std::to_string(n));
    for (int s = 0; s < 2; ++s) {
      const std::string name = "cloud" + std::to_string(n) + "s" + std::to_string(s);
      mdaw::FrameGeometry g;
      g.hot_x = static_cast<int16_t>(-2 * s);  // the second step sits two pixels further on
      f.frame(name, mdaw::img256_encode(picture, g));
      f.step(name);
    }
  }
  return mdaw::mda_build(f);
}

}  // namespace mkgame
