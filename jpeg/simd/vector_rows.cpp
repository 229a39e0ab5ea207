// The interleaving store of the converting writers: rows of red, green and blue bytes into
// three- or four-byte pixels, sixteen pixels a step (SSE2, every x86-64 processor).
#include "jpeg/internal.h"
#include "jpeg/simd/vector_pixels_ops.h"

namespace jcodec {

namespace {
inline __m128i load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
}  // namespace

void store_rgb_row(uint8_t* __restrict o, const uint8_t* rs, const uint8_t* gs, const uint8_t* bs, int32_t n,
                   int32_t ri, int32_t p, bool quad) {
  const int32_t bi = 2 - ri;
  const uint8_t* first = ri == 0 ? rs : bs;
  const uint8_t* third = ri == 0 ? bs : rs;
  int32_t k = 0;
  if (p == 3) {
    for (; k + 16 <= n; k += 16, o += 48) vpx::store3x16_words(o, load16(first + k), load16(gs + k), load16(third + k));
  } else if (p == 4 && quad) {
    const __m128i ff = _mm_set1_epi8(-1);
    for (; k + 16 <= n; k += 16, o += 64) vpx::store4x16(o, load16(first + k), load16(gs + k), load16(third + k), ff);
  }
  for (; k < n; ++k, o += p) {
    o[ri] = rs[k];
    o[1] = gs[k];
    o[bi] = bs[k];
    if (quad) o[3] = 255;
  }
}

}  // namespace jcodec
