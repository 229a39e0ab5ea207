// The interleaving stores of the converting writers: rows of red, green and blue bytes (or of
// Y, Cb and Cr converted on the way) into three- or four-byte pixels, sixteen pixels a step
// (SSE2, every x86-64 processor); and grey samples fanned out into three equal bytes.
#include <algorithm>

#include "jpeg/internal.h"
#include "jpeg/simd/vector_pixels_ops.h"

namespace jcodec {

namespace {

inline __m128i load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Sixteen pixels of p bytes (3, or 4 with 255 in the fourth) from their first, second and third
// bytes.
inline void put16(uint8_t* o, __m128i first, __m128i g, __m128i third, int32_t p) {
  if (p == 3) vpx::store3x16_words(o, first, g, third);
  else vpx::store4x16(o, first, g, third, _mm_set1_epi8(-1));
}

struct Rgb16 {
  __m128i r, g, b;  // eight 16-bit values each, before saturation
};
// ycc_to_rgb on eight samples held as 16-bit lanes; every product and sum fits 16 bits.
inline Rgb16 ycc8(__m128i y, __m128i cb, __m128i cr) {
  const __m128i c = _mm_sub_epi16(cr, _mm_set1_epi16(128)), d = _mm_sub_epi16(cb, _mm_set1_epi16(128));
  const __m128i tr = _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(c, _mm_set1_epi16(103)), _mm_set1_epi16(139)), 8);
  const __m128i tg = _mm_srai_epi16(
      _mm_add_epi16(_mm_sub_epi16(_mm_mullo_epi16(c, _mm_set1_epi16(73)), _mm_mullo_epi16(d, _mm_set1_epi16(88))),
                    _mm_set1_epi16(118)),
      8);
  const __m128i tb = _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(d, _mm_set1_epi16(198)), _mm_set1_epi16(175)), 8);
  return Rgb16{_mm_add_epi16(_mm_add_epi16(y, c), tr), _mm_add_epi16(_mm_sub_epi16(y, c), tg),
               _mm_add_epi16(_mm_add_epi16(y, d), tb)};
}

}  // namespace

void store_rgb_row(uint8_t* __restrict o, const uint8_t* rs, const uint8_t* gs, const uint8_t* bs, int32_t n,
                   int32_t ri, int32_t p, bool quad) {
  const int32_t bi = 2 - ri;
  const uint8_t* first = ri == 0 ? rs : bs;
  const uint8_t* third = ri == 0 ? bs : rs;
  int32_t k = 0;
  if (p == 3 || (p == 4 && quad))
    for (; k + 16 <= n; k += 16, o += 16 * p) put16(o, load16(first + k), load16(gs + k), load16(third + k), p);
  for (; k < n; ++k, o += p) {
    o[ri] = rs[k];
    o[1] = gs[k];
    o[bi] = bs[k];
    if (quad) o[3] = 255;
  }
}

void ycc_rows_to_pixels(uint8_t* __restrict o, const uint8_t* ys, const uint8_t* cbs, const uint8_t* crs, int32_t n,
                        int32_t ri, int32_t p, bool quad) {
  int32_t k = 0;
  if (p == 3 || (p == 4 && quad)) {
    const __m128i z = _mm_setzero_si128();
    for (; k + 16 <= n; k += 16, o += 16 * p) {
      const __m128i y = load16(ys + k), cb = load16(cbs + k), cr = load16(crs + k);
      const Rgb16 lo = ycc8(_mm_unpacklo_epi8(y, z), _mm_unpacklo_epi8(cb, z), _mm_unpacklo_epi8(cr, z));
      const Rgb16 hi = ycc8(_mm_unpackhi_epi8(y, z), _mm_unpackhi_epi8(cb, z), _mm_unpackhi_epi8(cr, z));
      const __m128i r = _mm_packus_epi16(lo.r, hi.r), g = _mm_packus_epi16(lo.g, hi.g),
                    b = _mm_packus_epi16(lo.b, hi.b);
      put16(o, ri == 0 ? r : b, g, ri == 0 ? b : r, p);
    }
  }
  if (k == n) return;
  uint8_t rs[16], gs[16], bs[16];
  for (; k < n; k += 16) {
    const int32_t m = std::min<int32_t>(16, n - k);
    for (int32_t i = 0; i < m; ++i) ycc_to_rgb(ys[k + i], cbs[k + i], crs[k + i], &rs[i], &gs[i], &bs[i]);
    store_rgb_row(o, rs, gs, bs, m, ri, p, quad);
    o += m * p;
  }
}

void gray_block_to_triples(const int16_t* b, uint8_t* o, ptrdiff_t step) {
  for (int y = 0; y < 8; ++y, b += 8, o += step) {
    const __m128i v = _mm_packus_epi16(vpx::load8w(b), _mm_setzero_si128());
    vpx::store3x8(o, v, v, v);
  }
}

}  // namespace jcodec
