// The world map's picture: "system/world.JPG", 800 x 600, sea round two land masses and a road.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tools/jpegbaseline/jpeg_baseline.h"
#include "tools/mkgame/mkgame.h"

namespace mkgame {

std::vector<GameFile> mapWindowFiles() {
  constexpr int kWidth = 800, kHeight = 600;
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int dx1 = x - 280, dy1 = y - 260, dx2 = x - 560, dy2 = y - 380;
      const bool land = dx1 * dx1 + dy1 * dy1 * 2 < 200 * 200 || dx2 * dx2 * 2 + dy2 * dy2 < 150 * 150;
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 3];
      // The road from the first land's middle to the second's.
      if (land && std::abs((y - 260) - (x - 280) * 120 / 280) < 3 && x > 280 && x < 560) {
        p[0] = 170, p[1] = 140, p[2] = 90;
      } else if (land) {
        p[0] = static_cast<uint8_t>(80 + (x + y) % 40), p[1] = 140, p[2] = 70;
      } else {
        p[0] = 40, p[1] = static_cast<uint8_t>(80 + y / 10), p[2] = 160;
      }
    }
  }
  return {{"system/world.JPG", jpegbase::encode_rgb(kWidth, kHeight, rgb, 85)}};
}

}  // namespace mkgame
