// Encoder-side vector kernels (SSE2): one whole MCU of pixels into level-shifted blocks. They
// compute exactly the generic formulas (32-bit multiply-adds, chroma from pixel sums), so the
// blocks are the generic ones bit for bit.
#include "jpeg/simd/vector_pixels_kernels.h"
#include "jpeg/simd/vector_pixels_ops.h"

namespace jcodec {

namespace {

using namespace vpx;

enum class In { Rgb, Bgr, Quad };

inline __m128i load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// N pixels (8 or 16) of one row as groups of four: word pairs for the multiply-adds and, for
// four-byte pixels, the fourth bytes as 32-bit values.
template <In F, int N>
struct Row {
  Pairs g[N / 4];
  __m128i k[N / 4];
};

template <In F, int N>
inline Row<F, N> load_row(const uint8_t* p) {
  Row<F, N> r;
  __m128i d[N / 4];
  if constexpr (F == In::Quad) {
    const __m128i flip = _mm_set1_epi32(0x00FFFFFF);  // the first three bytes taken inverted
    for (int i = 0; i < N / 4; ++i) {
      const __m128i x = load16(p + 16 * i);
      d[i] = _mm_xor_si128(x, flip);
      r.k[i] = _mm_srli_epi32(x, 24);
    }
  } else if constexpr (N == 8) {
    // 24 bytes: no load reaches past the row
    const __m128i a = load16(p), b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16));
    d[0] = widen3(a);
    d[1] = widen3(_mm_or_si128(_mm_srli_si128(a, 12), _mm_slli_si128(b, 4)));
  } else {
    const __m128i a = load16(p), b = load16(p + 16), c = load16(p + 32);
    d[0] = widen3(a);
    d[1] = widen3(_mm_or_si128(_mm_srli_si128(a, 12), _mm_slli_si128(b, 4)));
    d[2] = widen3(_mm_or_si128(_mm_srli_si128(b, 8), _mm_slli_si128(c, 8)));
    d[3] = widen3(_mm_srli_si128(c, 4));
  }
  for (int i = 0; i < N / 4; ++i) r.g[i] = pairs_of(d[i]);
  return r;
}

template <In F>
constexpr Coefs coefs() {
  return F == In::Bgr ? kBgr : kRgb;
}

template <In F>
inline __m128i luma8(const Pairs& a, const Pairs& b) {
  return _mm_packs_epi32(apply<8>(a, coefs<F>().y), apply<8>(b, coefs<F>().y));
}

inline __m128i fourth8(__m128i k0, __m128i k1) { return _mm_sub_epi16(_mm_packs_epi32(k0, k1), _mm_set1_epi16(128)); }

template <In F>
void block_mcu(const uint8_t* px, ptrdiff_t step, int16_t* b) {
  for (int y = 0; y < 8; ++y) {
    const Row<F, 8> r = load_row<F, 8>(px + y * step);
    store8w(b + y * 8, luma8<F>(r.g[0], r.g[1]));
    store8w(b + 64 + y * 8, _mm_packs_epi32(apply<8>(r.g[0], coefs<F>().cb), apply<8>(r.g[1], coefs<F>().cb)));
    store8w(b + 128 + y * 8, _mm_packs_epi32(apply<8>(r.g[0], coefs<F>().cr), apply<8>(r.g[1], coefs<F>().cr)));
    if constexpr (F == In::Quad) store8w(b + 192 + y * 8, fourth8(r.k[0], r.k[1]));
  }
}

// Luma (and the fourth component) of one 16-pixel row y of an MCU HS = 2 blocks wide.
template <In F, int VS>
inline void row16_full(const Row<F, 16>& r, int y, int16_t* b) {
  const int at = ((y >> 3) * 128) + ((y & 7) << 3);
  store8w(b + at, luma8<F>(r.g[0], r.g[1]));
  store8w(b + at + 64, luma8<F>(r.g[2], r.g[3]));
  if constexpr (F == In::Quad) {
    int16_t* k = b + (VS == 1 ? 256 : 384);
    store8w(k + at, fourth8(r.k[0], r.k[1]));
    store8w(k + at + 64, fourth8(r.k[2], r.k[3]));
  }
}

// Chroma of eight horizontal pairs (of single pixels or of summed rows): the rounding comes
// from the (c2, n) pair, the shift is 9 for sums of two pixels and 10 for four.
template <In F, int Shift>
inline void chroma8(const Pairs& s0, const Pairs& s1, int16_t* cb, int16_t* cr) {
  store8w(cb, _mm_packs_epi32(apply<Shift>(s0, coefs<F>().cb), apply<Shift>(s1, coefs<F>().cb)));
  store8w(cr, _mm_packs_epi32(apply<Shift>(s0, coefs<F>().cr), apply<Shift>(s1, coefs<F>().cr)));
}

// ---- three-byte pixels as planes ----

// Sixteen three-byte pixels (48 bytes) as their first, second and third bytes, sixteen each.
// Interleaving the first 24 bytes with the last 24 takes byte p to byte 2p mod 47 (byte 47
// stays), so four rounds take byte 3i + c to byte 16 (3i + c) mod 47 = 16c + i.
inline void split3x16(const uint8_t* p, __m128i out[3]) {
  __m128i a = load16(p), b = load16(p + 16), c = load16(p + 32);
  for (int round = 0; round < 4; ++round) {
    const __m128i x = _mm_unpacklo_epi8(a, _mm_srli_si128(b, 8));
    const __m128i y = _mm_unpackhi_epi8(a, _mm_slli_si128(c, 8));
    const __m128i z = _mm_unpacklo_epi8(b, _mm_srli_si128(c, 8));
    a = x;
    b = y;
    c = z;
  }
  out[0] = a;
  out[1] = b;
  out[2] = c;
}

// A row of sixteen pixels as words, pixels 0-7 then 8-15 of each colour.
struct RowWords {
  __m128i r[2], g[2], b[2];
};
template <In F>
inline RowWords row_words(const uint8_t* p) {
  __m128i c[3];
  split3x16(p, c);
  const __m128i z = _mm_setzero_si128(), red = c[F == In::Bgr ? 2 : 0], blue = c[F == In::Bgr ? 0 : 2];
  return RowWords{{_mm_unpacklo_epi8(red, z), _mm_unpackhi_epi8(red, z)},
                  {_mm_unpacklo_epi8(c[1], z), _mm_unpackhi_epi8(c[1], z)},
                  {_mm_unpacklo_epi8(blue, z), _mm_unpackhi_epi8(blue, z)}};
}

// Luma of eight pixels: 77 R + 150 G + 29 B is at most 65280, exact in 16 bits taken without
// sign; less 32640 it lies in -32640..32640, so the arithmetic shift gives the 32-bit formula's
// value.
inline __m128i luma_words(__m128i r, __m128i g, __m128i b) {
  // the weights held opaque: a product by a known constant would become a chain of shifts and adds
  __m128i kr = _mm_set1_epi16(77), kg = _mm_set1_epi16(150), kb = _mm_set1_epi16(29);
  asm("" : "+x"(kr), "+x"(kg), "+x"(kb));
  const __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(r, kr), _mm_mullo_epi16(g, kg)),
                                  _mm_mullo_epi16(b, kb));
  return _mm_srai_epi16(_mm_sub_epi16(t, _mm_set1_epi16(32640)), 8);
}

// Sums of horizontal neighbours of sixteen words (two registers) as eight words.
inline __m128i neighbour_sums(__m128i lo, __m128i hi) {
  const __m128i one = _mm_set1_epi16(1);
  return _mm_packs_epi32(_mm_madd_epi16(lo, one), _mm_madd_epi16(hi, one));
}

// Cb and Cr of eight sums of n pixels (Shift 9 for two, 10 for four) by the 32-bit formulas,
// the rounding 128 n from the pair (sum of green, 1).
template <int Shift>
inline void chroma_words(__m128i sr, __m128i sg, __m128i sb, int16_t* cb, int16_t* cr) {
  constexpr int32_t kRound = 1 << (Shift - 1);
  const __m128i one = _mm_set1_epi16(1);
  const __m128i br[2] = {_mm_unpacklo_epi16(sb, sr), _mm_unpackhi_epi16(sb, sr)};
  const __m128i g1[2] = {_mm_unpacklo_epi16(sg, one), _mm_unpackhi_epi16(sg, one)};
  const auto out = [&](int32_t k_br, int32_t k_g1) {
    __m128i v[2];
    for (int h = 0; h < 2; ++h)
      v[h] = _mm_srai_epi32(
          _mm_add_epi32(_mm_madd_epi16(br[h], _mm_set1_epi32(k_br)), _mm_madd_epi16(g1[h], _mm_set1_epi32(k_g1))),
          Shift);
    return _mm_packs_epi32(v[0], v[1]);
  };
  store8w(cb, out(word_pair(128, -43), word_pair(-85, kRound)));
  store8w(cr, out(word_pair(-21, 128), word_pair(-107, kRound)));
}

// 2 x V MCUs of three-byte pixels through the planes: luma per pixel, chroma from the sums of
// 2 x V pixels.
template <In F, int V>
void planar_mcu(const uint8_t* px, ptrdiff_t step, int16_t* b) {
  for (int cy = 0; cy < 8; ++cy) {
    RowWords w[V];
    for (int k = 0; k < V; ++k) {
      const int y = V * cy + k;
      w[k] = row_words<F>(px + y * step);
      const int at = ((y >> 3) * 128) + ((y & 7) << 3);
      store8w(b + at, luma_words(w[k].r[0], w[k].g[0], w[k].b[0]));
      store8w(b + at + 64, luma_words(w[k].r[1], w[k].g[1], w[k].b[1]));
    }
    if constexpr (V == 2) {
      for (int h = 0; h < 2; ++h) {
        w[0].r[h] = _mm_add_epi16(w[0].r[h], w[1].r[h]);
        w[0].g[h] = _mm_add_epi16(w[0].g[h], w[1].g[h]);
        w[0].b[h] = _mm_add_epi16(w[0].b[h], w[1].b[h]);
      }
    }
    chroma_words<V == 2 ? 10 : 9>(neighbour_sums(w[0].r[0], w[0].r[1]), neighbour_sums(w[0].g[0], w[0].g[1]),
                                  neighbour_sums(w[0].b[0], w[0].b[1]), b + 128 * V + cy * 8,
                                  b + 128 * V + 64 + cy * 8);
  }
}

template <In F>
void h2v1_mcu(const uint8_t* px, ptrdiff_t step, int16_t* b) {
  for (int y = 0; y < 8; ++y) {
    const Row<F, 16> r = load_row<F, 16>(px + y * step);
    row16_full<F, 1>(r, y, b);
    chroma8<F, 9>(pair_sums(r.g[0], r.g[1]), pair_sums(r.g[2], r.g[3]), b + 128 + y * 8, b + 192 + y * 8);
  }
}

template <In F>
void h2v2_mcu(const uint8_t* px, ptrdiff_t step, int16_t* b) {
  for (int cy = 0; cy < 8; ++cy) {
    const Row<F, 16> r0 = load_row<F, 16>(px + 2 * cy * step);
    const Row<F, 16> r1 = load_row<F, 16>(px + (2 * cy + 1) * step);
    row16_full<F, 2>(r0, 2 * cy, b);
    row16_full<F, 2>(r1, 2 * cy + 1, b);
    Pairs v[4];
    for (int i = 0; i < 4; ++i) v[i] = add_pairs(r0.g[i], r1.g[i]);
    chroma8<F, 10>(pair_sums(v[0], v[1]), pair_sums(v[2], v[3]), b + 256 + cy * 8, b + 320 + cy * 8);
  }
}

// Two-byte pixels Y0, Cb, Y1, Cr: the chroma words of a row, Cb then Cr.
template <bool WordShuffle>
inline void split_chroma(__m128i c0, __m128i c1, __m128i* cb, __m128i* cr) {
  if constexpr (WordShuffle) {
    // Cb0 Cr0 Cb1 Cr1 .. -> Cb0 Cb1 Cr0 Cr1 in each half, then the dwords -> Cb0..Cb3 Cr0..Cr3
    const auto gather = [](__m128i c) {
      c = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 1, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
      return _mm_shuffle_epi32(c, _MM_SHUFFLE(3, 1, 2, 0));
    };
    const __m128i a = gather(c0), b = gather(c1);
    *cb = _mm_unpacklo_epi64(a, b);
    *cr = _mm_unpackhi_epi64(a, b);
  } else {
    *cb = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(c0, 16), 16), _mm_srai_epi32(_mm_slli_epi32(c1, 16), 16));
    *cr = _mm_packs_epi32(_mm_srli_epi32(c0, 16), _mm_srli_epi32(c1, 16));
  }
}

template <bool WordShuffle>
void split422_mcu(const uint8_t* px, ptrdiff_t step, int16_t* b) {
  const __m128i lo = _mm_set1_epi16(0xFF), shift = _mm_set1_epi16(128);
  for (int y = 0; y < 8; ++y) {
    const __m128i x0 = load16(px + y * step), x1 = load16(px + y * step + 16);
    store8w(b + y * 8, _mm_sub_epi16(_mm_and_si128(x0, lo), shift));
    store8w(b + 64 + y * 8, _mm_sub_epi16(_mm_and_si128(x1, lo), shift));
    __m128i cb, cr;
    split_chroma<WordShuffle>(_mm_srli_epi16(x0, 8), _mm_srli_epi16(x1, 8), &cb, &cr);
    store8w(b + 128 + y * 8, _mm_sub_epi16(cb, shift));
    store8w(b + 192 + y * 8, _mm_sub_epi16(cr, shift));
  }
}

}  // namespace

void gray_to_block_v64(const uint8_t* px, ptrdiff_t step, int16_t* b) {
  const __m128i z = _mm_setzero_si128(), shift = _mm_set1_epi16(128);
  for (int y = 0; y < 8; y += 2) {
    const __m128i r0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(px + y * step));
    const __m128i r1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(px + (y + 1) * step));
    store8w(b + y * 8, _mm_sub_epi16(_mm_unpacklo_epi8(r0, z), shift));
    store8w(b + y * 8 + 8, _mm_sub_epi16(_mm_unpacklo_epi8(r1, z), shift));
  }
}

void rgb_to_ycc_block_v64(const uint8_t* p, ptrdiff_t s, int16_t* b) { block_mcu<In::Rgb>(p, s, b); }
void bgr_to_ycc_block_v64(const uint8_t* p, ptrdiff_t s, int16_t* b) { block_mcu<In::Bgr>(p, s, b); }
void rgb_to_ycc_h2v1_v64(const uint8_t* p, ptrdiff_t s, int16_t* b) { planar_mcu<In::Rgb, 1>(p, s, b); }
void bgr_to_ycc_h2v1_v64(const uint8_t* p, ptrdiff_t s, int16_t* b) { planar_mcu<In::Bgr, 1>(p, s, b); }
void rgb_to_ycc_h2v2_v64(const uint8_t* p, ptrdiff_t s, int16_t* b) { planar_mcu<In::Rgb, 2>(p, s, b); }
void bgr_to_ycc_h2v2_v64(const uint8_t* p, ptrdiff_t s, int16_t* b) { planar_mcu<In::Bgr, 2>(p, s, b); }
void ycc422_split_v64(const uint8_t* p, ptrdiff_t s, int16_t* b) { split422_mcu<false>(p, s, b); }
void ycc422_split_v64x(const uint8_t* p, ptrdiff_t s, int16_t* b) { split422_mcu<true>(p, s, b); }
void quad_to_ycc4_block_v64(const uint8_t* p, ptrdiff_t s, int16_t* b) { block_mcu<In::Quad>(p, s, b); }
void quad_to_ycc4_h2v1_v64(const uint8_t* p, ptrdiff_t s, int16_t* b) { h2v1_mcu<In::Quad>(p, s, b); }
void quad_to_ycc4_h2v2_v64(const uint8_t* p, ptrdiff_t s, int16_t* b) { h2v2_mcu<In::Quad>(p, s, b); }

}  // namespace jcodec
