// BMP bytes -> bmp_load: any input gives a bitmap or null, never a fault.
#include <cstddef>
#include <cstdint>

#include "graphics/bitmap/bitmap16.h"
#include "fuzz/fuzz_support.h"
#include "graphics/bmp/bmp.h"

namespace {

void setUp() { fuzz_support::installHeadlessGameDir("bmp"); }

int32_t i32At(const uint8_t* d, size_t at) {
  return static_cast<int32_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t(d[at + 3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Huge but valid sizes only cost time; the size checks themselves are still reached.
  if (size >= 26) {
    const int64_t w = i32At(data, 18), h = i32At(data, 22);
    if (w > 0 && h > 0 && w <= 16384 && h <= 16384 && w * h > (int64_t{1} << 22)) return 0;
  }
  fuzz_support::writeGameFile("fuzz.bmp", data, size);
  BITMAP16* bm = bmp_load("fuzz.bmp");
  if (bm) {
    if (bm->width == 0 || bm->height == 0 || bm->width > 16384 || bm->height > 16384) __builtin_trap();
    volatile uint16_t sink = bm->rows[bm->height - 1][bm->width - 1];
    (void)sink;
  }
  bitmap16_free(&bm);
  return 0;
}
