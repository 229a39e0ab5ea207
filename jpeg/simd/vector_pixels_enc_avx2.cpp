// AVX2 twins of the 2x2 encoder colour kernels for three-byte pixels: eight pixels per register
// (four in each 128-bit lane), byte shuffles in place of the widening, and the multiply-adds,
// shifts and saturating packs of the SSE2 members lane for lane, so the blocks are the same.
// This file is compiled with -mavx2 and its members are installed only after the processor check.
#include <immintrin.h>

#include "jpeg/simd/vector_pixels_kernels.h"
#include "jpeg/simd/vector_pixels_ops.h"

namespace jcodec {

namespace {

using namespace vpx;

enum class In { Rgb, Bgr };

// Byte shuffles from four three-byte pixels per lane (starting at byte 0 of lane 0 and at byte
// Offset1 of lane 1) to the word pairs (c0, c1) and (c2, 0).
struct Shuffles {
  alignas(32) int8_t v[2][2][32];  // [lane 1 offset 0 or 4][pair]
};
constexpr Shuffles make_shuffles() {
  Shuffles s{};
  for (int o = 0; o < 2; ++o)
    for (int lane = 0; lane < 2; ++lane)
      for (int i = 0; i < 4; ++i) {
        const int at = lane * 16 + 4 * i, base = (lane == 1 ? 4 * o : 0) + 3 * i;
        s.v[o][0][at] = static_cast<int8_t>(base);
        s.v[o][0][at + 1] = -128;
        s.v[o][0][at + 2] = static_cast<int8_t>(base + 1);
        s.v[o][0][at + 3] = -128;
        s.v[o][1][at] = static_cast<int8_t>(base + 2);
        s.v[o][1][at + 1] = s.v[o][1][at + 2] = s.v[o][1][at + 3] = -128;
      }
  return s;
}
constexpr Shuffles kShuffles = make_shuffles();

struct Pairs2 {
  __m256i p01, p2;
};

inline __m256i shuffle(int o, int pair) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(kShuffles.v[o][pair]));
}

// Pixels 0..7 of a row (lane 1 loaded from byte 12) and 8..15 (lane 1 loaded from byte 32 so
// that nothing past the row's 48 bytes is read).
inline void load_row(const uint8_t* p, Pairs2* a, Pairs2* b) {
  const __m128i* q = reinterpret_cast<const __m128i*>(p);
  const __m256i one = _mm256_set1_epi32(0x10000);
  const __m256i xa = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(q)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
  const __m256i xb = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 24))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), 1);
  a->p01 = _mm256_shuffle_epi8(xa, shuffle(0, 0));
  a->p2 = _mm256_or_si256(_mm256_shuffle_epi8(xa, shuffle(0, 1)), one);
  b->p01 = _mm256_shuffle_epi8(xb, shuffle(1, 0));
  b->p2 = _mm256_or_si256(_mm256_shuffle_epi8(xb, shuffle(1, 1)), one);
}

template <int Shift>
inline __m256i apply2(const Pairs2& p, Coef c) {
  const __m256i s = _mm256_add_epi32(_mm256_madd_epi16(p.p01, _mm256_set1_epi32(c.p01)),
                                     _mm256_madd_epi16(p.p2, _mm256_set1_epi32(c.p2)));
  return _mm256_srai_epi32(s, Shift);
}

template <In F>
constexpr Coefs coefs() {
  return F == In::Bgr ? kBgr : kRgb;
}

// Luma of the 16 pixels of row y into the MCU's two blocks of that row.
template <In F>
inline void luma_row(const Pairs2& a, const Pairs2& b, int y, int16_t* blocks) {
  const __m256i w = _mm256_permute4x64_epi64(_mm256_packs_epi32(apply2<8>(a, coefs<F>().y), apply2<8>(b, coefs<F>().y)),
                                             _MM_SHUFFLE(3, 1, 2, 0));
  int16_t* at = blocks + (y >> 3) * 128 + (y & 7) * 8;
  store8w(at, _mm256_castsi256_si128(w));
  store8w(at + 64, _mm256_extracti128_si256(w, 1));
}

// Sums of horizontal neighbours: lane 0 gives pairs 0, 1 of a then of b, lane 1 pairs 2, 3.
inline __m256i pair_sums2(__m256i a, __m256i b) {
  const __m256i sa = _mm256_add_epi16(a, _mm256_srli_si256(a, 4)), sb = _mm256_add_epi16(b, _mm256_srli_si256(b, 4));
  return _mm256_castps_si256(
      _mm256_shuffle_ps(_mm256_castsi256_ps(sa), _mm256_castsi256_ps(sb), _MM_SHUFFLE(2, 0, 2, 0)));
}

template <In F>
void h2v2_mcu(const uint8_t* px, ptrdiff_t step, int16_t* b) {
  // the packed words come out as (cb 0 1, cb 4 5, cr 0 1, cr 4 5 | cb 2 3, cb 6 7, cr 2 3, cr 6 7)
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  for (int cy = 0; cy < 8; ++cy) {
    Pairs2 a0, b0, a1, b1;
    load_row(px + 2 * cy * step, &a0, &b0);
    load_row(px + (2 * cy + 1) * step, &a1, &b1);
    luma_row<F>(a0, b0, 2 * cy, b);
    luma_row<F>(a1, b1, 2 * cy + 1, b);
    const __m256i a01 = _mm256_add_epi16(a0.p01, a1.p01), b01 = _mm256_add_epi16(b0.p01, b1.p01);
    const __m256i a2 = _mm256_add_epi16(a0.p2, a1.p2), b2 = _mm256_add_epi16(b0.p2, b1.p2);
    const Pairs2 s{pair_sums2(a01, b01), pair_sums2(a2, b2)};
    const __m256i c = _mm256_permutevar8x32_epi32(
        _mm256_packs_epi32(apply2<10>(s, coefs<F>().cb), apply2<10>(s, coefs<F>().cr)), order);
    store8w(b + 256 + cy * 8, _mm256_castsi256_si128(c));
    store8w(b + 320 + cy * 8, _mm256_extracti128_si256(c, 1));
  }
}

}  // namespace

void rgb_to_ycc_h2v2_v64_avx2(const uint8_t* p, ptrdiff_t s, int16_t* b) { h2v2_mcu<In::Rgb>(p, s, b); }
void bgr_to_ycc_h2v2_v64_avx2(const uint8_t* p, ptrdiff_t s, int16_t* b) { h2v2_mcu<In::Bgr>(p, s, b); }

}  // namespace jcodec
