/*
 * Turns top-down rows of B,G,R bytes into a binary PPM (P6) file. The header gives the size and a
 * maximum of 255, then each row is swapped to R,G,B order and written whole. Any failure returns
 * false: a non-positive size, a failed open, a short write or a failed flush.
 */
#include "headless/bgr_ppm.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace plat::headless_impl {

bool writeBgrPpm(const std::string& hostPath, int32_t width, int32_t height,
                 const std::function<const uint8_t*(int32_t)>& row) {
  if (width <= 0 || height <= 0) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(hostPath.c_str(), "wb"), std::fclose);
  if (!f) return false;
  std::fprintf(f.get(), "P6\n%d %d\n255\n", width, height);
  // One row buffer is reused for every row, and row(y) must supply width*3 bytes.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* bgr = row(y);
    for (size_t i = 0; i < rgb.size(); i += 3) {
      rgb[i] = bgr[i + 2];
      rgb[i + 1] = bgr[i + 1];
      rgb[i + 2] = bgr[i];
    }
    if (std::fwrite(rgb.data(), 1, rgb.size(), f.get()) != rgb.size()) return false;
  }
  return std::fflush(f.get()) == 0;
}

}  // namespace plat::headless_impl
