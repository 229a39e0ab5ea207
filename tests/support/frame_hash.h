// The tests' one picture hash: FNV-1a 64 over a picture's pixel bytes, top row first, without the
// rows' padding, 16-bit pixels low byte first. It is the hash the headless display reports for a
// presented frame, so a golden value and a display's hash of the same frame agree.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

struct BITMAP16;

namespace veldra_test {

// A picture of `height` rows of `row_bytes` bytes each; row(y) gives row y's first byte.
uint64_t frame_hash(int32_t height, size_t row_bytes, const std::function<const void*(int32_t y)>& row);
// A 16-bit bitmap.
uint64_t frame_hash(const BITMAP16* bitmap);

}  // namespace veldra_test
