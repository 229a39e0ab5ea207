// AVX2 twins of the 1x1, 2x1 and 2x2 decoder colour kernels: two output rows per step, one in
// each 128-bit lane (four for 1x1), with the arithmetic of the SSE2 members lane for lane; the
// pixels interleaved by byte shuffles. This
// file is compiled with -mavx2 and its members are installed only after the processor check.
#include <immintrin.h>

#include "jpeg/simd/vector_pixels_kernels.h"
#include "jpeg/simd/vector_pixels_ops.h"

namespace jcodec {

namespace {

using namespace vpx;

enum class Out { Rgb, Bgr, Rgba, Quad };

struct Terms2 {
  __m256i r, g, b;
};

inline Terms2 colour_terms2(__m256i cb, __m256i cr) {
  Terms2 t;
  t.r = _mm256_sub_epi16(_mm256_mulhi_epi16(_mm256_slli_epi16(cr, 4), _mm256_set1_epi16(5744)), _mm256_set1_epi16(179));
  t.b = _mm256_sub_epi16(_mm256_mulhi_epi16(_mm256_slli_epi16(cb, 4), _mm256_set1_epi16(7264)), _mm256_set1_epi16(227));
  const __m256i pair = _mm256_set1_epi32((88 << 16) | 183);
  const __m256i off = _mm256_set1_epi32(34806);
  __m256i lo = _mm256_madd_epi16(_mm256_unpacklo_epi16(cr, cb), pair);
  __m256i hi = _mm256_madd_epi16(_mm256_unpackhi_epi16(cr, cb), pair);
  lo = _mm256_srai_epi32(_mm256_sub_epi32(lo, off), 8);
  hi = _mm256_srai_epi32(_mm256_sub_epi32(hi, off), 8);
  t.g = _mm256_packs_epi32(lo, hi);  // within each lane, so the word order is kept
  return t;
}

inline __m256i load2(const int16_t* first, const int16_t* second) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(load8w(first)), load8w(second), 1);
}

// Three 16-byte pieces per lane: row o0 from lane 0, row o1 from lane 1.
inline void store_rows3(uint8_t* o0, uint8_t* o1, __m256i p0, __m256i p1, __m256i p2) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o0), _mm256_permute2x128_si256(p0, p1, 0x20));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o0 + 32), _mm256_castsi256_si128(p2));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o1), _mm256_permute2x128_si256(p0, p1, 0x31));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o1 + 32), _mm256_extracti128_si256(p2, 1));
}

// The 48 bytes of 16 three-byte pixels in each lane, from the byte vectors of their first,
// second and third bytes, as three 16-byte pieces per lane.
struct Pieces3 {
  __m256i p0, p1, p2;
};
// Byte k of piece `piece` takes byte (16 piece + k) / 3 of the channel (16 piece + k) % 3: one
// byte shuffle per channel and piece, the other bytes zero (index with the top bit set).
struct Interleave3 {
  alignas(16) int8_t m[3][3][16];  // [piece][channel]
  constexpr Interleave3() : m{} {
    for (int piece = 0; piece < 3; ++piece)
      for (int ch = 0; ch < 3; ++ch)
        for (int k = 0; k < 16; ++k) {
          const int j = 16 * piece + k;
          m[piece][ch][k] = static_cast<int8_t>(j % 3 == ch ? j / 3 : -128);
        }
  }
};
constexpr Interleave3 kInterleave3;

template <int Piece>
inline __m256i piece3(__m256i a, __m256i b, __m256i c) {
  const auto mask = [](int ch) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kInterleave3.m[Piece][ch])));
  };
  return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(a, mask(0)), _mm256_shuffle_epi8(b, mask(1))),
                         _mm256_shuffle_epi8(c, mask(2)));
}

inline Pieces3 pieces3x16x2(__m256i a, __m256i b, __m256i c) {
  return Pieces3{piece3<0>(a, b, c), piece3<1>(a, b, c), piece3<2>(a, b, c)};
}

inline void store3x16x2(uint8_t* o0, uint8_t* o1, __m256i a, __m256i b, __m256i c) {
  const Pieces3 p = pieces3x16x2(a, b, c);
  store_rows3(o0, o1, p.p0, p.p1, p.p2);
}

// One lane's 48 bytes as two rows of eight pixels: the first 24 bytes to ra, the rest to rb.
inline void store_half_rows3(uint8_t* ra, uint8_t* rb, __m128i p0, __m128i p1, __m128i p2) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(ra), p0);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(ra + 16), p1);
  _mm_storeh_pd(reinterpret_cast<double*>(rb), _mm_castsi128_pd(p1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(rb + 8), p2);
}

inline void store4x16x2(uint8_t* o0, uint8_t* o1, __m256i a, __m256i b, __m256i c, __m256i d) {
  const __m256i ab_lo = _mm256_unpacklo_epi8(a, b), ab_hi = _mm256_unpackhi_epi8(a, b);
  const __m256i cd_lo = _mm256_unpacklo_epi8(c, d), cd_hi = _mm256_unpackhi_epi8(c, d);
  const __m256i w0 = _mm256_unpacklo_epi16(ab_lo, cd_lo), w1 = _mm256_unpackhi_epi16(ab_lo, cd_lo);
  const __m256i w2 = _mm256_unpacklo_epi16(ab_hi, cd_hi), w3 = _mm256_unpackhi_epi16(ab_hi, cd_hi);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o0), _mm256_permute2x128_si256(w0, w1, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o0 + 32), _mm256_permute2x128_si256(w2, w3, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o1), _mm256_permute2x128_si256(w0, w1, 0x31));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o1 + 32), _mm256_permute2x128_si256(w2, w3, 0x31));
}

inline const int16_t* luma_row(const int16_t* b, int y) { return b + ((y >> 3) * 2 << 6) + ((y & 7) << 3); }

// An MCU two blocks wide: each step writes rows y0 and y0 + 1; 2x1 takes the terms of two
// chroma rows, 2x2 those of one chroma row in both lanes.
template <int VS, Out F>
void ycc_h2_mcu(const int16_t* b, uint8_t* out, ptrdiff_t step) {
  const int16_t* cb = b + 2 * VS * 64;
  const int16_t* cr = cb + 64;
  const int16_t* k4 = cb + 128;
  for (int y0 = 0; y0 < 8 * VS; y0 += 2) {
    Terms2 t;
    if constexpr (VS == 1) {
      t = colour_terms2(load2(cb + y0 * 8, cb + y0 * 8 + 8), load2(cr + y0 * 8, cr + y0 * 8 + 8));
    } else {
      const Terms t1 = colour_terms(load8w(cb + (y0 / 2) * 8), load8w(cr + (y0 / 2) * 8));
      t = Terms2{_mm256_broadcastsi128_si256(t1.r), _mm256_broadcastsi128_si256(t1.g),
                 _mm256_broadcastsi128_si256(t1.b)};
    }
    const __m256i yl = load2(luma_row(b, y0), luma_row(b, y0 + 1));
    const __m256i yr = load2(luma_row(b, y0) + 64, luma_row(b, y0 + 1) + 64);
    const __m256i r = _mm256_packus_epi16(_mm256_adds_epi16(yl, _mm256_unpacklo_epi16(t.r, t.r)),
                                          _mm256_adds_epi16(yr, _mm256_unpackhi_epi16(t.r, t.r)));
    const __m256i g = _mm256_packus_epi16(_mm256_subs_epi16(yl, _mm256_unpacklo_epi16(t.g, t.g)),
                                          _mm256_subs_epi16(yr, _mm256_unpackhi_epi16(t.g, t.g)));
    const __m256i bl = _mm256_packus_epi16(_mm256_adds_epi16(yl, _mm256_unpacklo_epi16(t.b, t.b)),
                                           _mm256_adds_epi16(yr, _mm256_unpackhi_epi16(t.b, t.b)));
    uint8_t* o0 = out + y0 * step;
    uint8_t* o1 = o0 + step;
    if constexpr (F == Out::Rgb) store3x16x2(o0, o1, r, g, bl);
    if constexpr (F == Out::Bgr) store3x16x2(o0, o1, bl, g, r);
    if constexpr (F == Out::Rgba) store4x16x2(o0, o1, r, g, bl, _mm256_set1_epi8(-1));
    if constexpr (F == Out::Quad) {
      const __m256i ones = _mm256_set1_epi8(-1);
      const __m256i k = _mm256_packus_epi16(load2(luma_row(k4, y0), luma_row(k4, y0 + 1)),
                                            load2(luma_row(k4, y0) + 64, luma_row(k4, y0 + 1) + 64));
      store4x16x2(o0, o1, _mm256_xor_si256(r, ones), _mm256_xor_si256(g, ones), _mm256_xor_si256(bl, ones), k);
    }
  }
}

// A one-block MCU, four rows per step: rows y and y + 1 in the two lanes of one register and
// y + 2, y + 3 in another, so after the pack lane 0 holds rows y and y + 2, lane 1 the others.
template <Out F>
void ycc_block_x4(const int16_t* b, uint8_t* out, ptrdiff_t step) {
  static_assert(F == Out::Rgb || F == Out::Bgr);
  const int16_t* cb = b + 64;
  const int16_t* cr = b + 128;
  for (int y = 0; y < 8; y += 4) {
    const int o = y * 8;
    const Terms2 t01 = colour_terms2(load2(cb + o, cb + o + 8), load2(cr + o, cr + o + 8));
    const Terms2 t23 = colour_terms2(load2(cb + o + 16, cb + o + 24), load2(cr + o + 16, cr + o + 24));
    const __m256i y01 = load2(b + o, b + o + 8), y23 = load2(b + o + 16, b + o + 24);
    const __m256i r = _mm256_packus_epi16(_mm256_adds_epi16(y01, t01.r), _mm256_adds_epi16(y23, t23.r));
    const __m256i g = _mm256_packus_epi16(_mm256_subs_epi16(y01, t01.g), _mm256_subs_epi16(y23, t23.g));
    const __m256i bl = _mm256_packus_epi16(_mm256_adds_epi16(y01, t01.b), _mm256_adds_epi16(y23, t23.b));
    const Pieces3 p = F == Out::Rgb ? pieces3x16x2(r, g, bl) : pieces3x16x2(bl, g, r);
    uint8_t* o0 = out + y * step;
    store_half_rows3(o0, o0 + 2 * step, _mm256_castsi256_si128(p.p0), _mm256_castsi256_si128(p.p1),
                     _mm256_castsi256_si128(p.p2));
    store_half_rows3(o0 + step, o0 + 3 * step, _mm256_extracti128_si256(p.p0, 1), _mm256_extracti128_si256(p.p1, 1),
                     _mm256_extracti128_si256(p.p2, 1));
  }
}

}  // namespace

void ycc_to_rgb_block_v64_avx2(const int16_t* b, uint8_t* o, ptrdiff_t s) { ycc_block_x4<Out::Rgb>(b, o, s); }
void ycc_to_bgr_block_v64_avx2(const int16_t* b, uint8_t* o, ptrdiff_t s) { ycc_block_x4<Out::Bgr>(b, o, s); }
void ycc_h2v1_to_rgb_v64_avx2(const int16_t* b, uint8_t* o, ptrdiff_t s) { ycc_h2_mcu<1, Out::Rgb>(b, o, s); }
void ycc_h2v1_to_bgr_v64_avx2(const int16_t* b, uint8_t* o, ptrdiff_t s) { ycc_h2_mcu<1, Out::Bgr>(b, o, s); }
// the word-shuffle members' twins: the same bytes, and here the byte shuffles are the faster way
void ycc_h2v1_to_rgb_v64x_avx2(const int16_t* b, uint8_t* o, ptrdiff_t s) { ycc_h2_mcu<1, Out::Rgb>(b, o, s); }
void ycc_h2v1_to_bgr_v64x_avx2(const int16_t* b, uint8_t* o, ptrdiff_t s) { ycc_h2_mcu<1, Out::Bgr>(b, o, s); }
void ycc_h2v2_to_rgb_v64_avx2(const int16_t* b, uint8_t* o, ptrdiff_t s) { ycc_h2_mcu<2, Out::Rgb>(b, o, s); }
void ycc_h2v2_to_bgr_v64_avx2(const int16_t* b, uint8_t* o, ptrdiff_t s) { ycc_h2_mcu<2, Out::Bgr>(b, o, s); }
void ycc_h2v1_to_rgba_v64_avx2(const int16_t* b, uint8_t* o, ptrdiff_t s) { ycc_h2_mcu<1, Out::Rgba>(b, o, s); }
void ycc_h2v2_to_rgba_v64_avx2(const int16_t* b, uint8_t* o, ptrdiff_t s) { ycc_h2_mcu<2, Out::Rgba>(b, o, s); }
void ycc4_to_quad_h2v1_v64_avx2(const int16_t* b, uint8_t* o, ptrdiff_t s) { ycc_h2_mcu<1, Out::Quad>(b, o, s); }
void ycc4_to_quad_h2v2_v64_avx2(const int16_t* b, uint8_t* o, ptrdiff_t s) { ycc_h2_mcu<2, Out::Quad>(b, o, s); }

}  // namespace jcodec
