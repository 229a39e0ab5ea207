/*
 * Hashes a picture's pixel bytes row by row with FNV-1a 64, each byte XORed in and then
 * multiplied. The bitmap form feeds the general one from each row pointer.
 */
#include "tests/support/frame_hash.h"

#include "graphics/bitmap/bitmap16.h"

namespace veldra_test {

uint64_t frame_hash(int32_t height, size_t row_bytes, const std::function<const void*(int32_t y)>& row) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (int32_t y = 0; y < height; ++y) {
    const auto* p = static_cast<const uint8_t*>(row(y));
    for (size_t i = 0; i < row_bytes; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  }
  return h;
}

uint64_t frame_hash(const BITMAP16* bitmap) {
  // Only width times two bytes of each row are hashed, so any padding after a row's pixels never
  // changes the hash.
  return frame_hash(static_cast<int32_t>(bitmap->height), size_t{2} * bitmap->width,
                    [bitmap](int32_t y) { return static_cast<const void*>(bitmap->rows[y]); });
}

}  // namespace veldra_test
