// The members that use 256-bit registers; this file alone is compiled with AVX2 enabled, and
// nothing in it runs unless vector_use_avx2() said so.
#include <immintrin.h>

#include <algorithm>

#include "jpeg/simd/vector_kernels.h"
#include "jpeg/simd/vector_lanes.h"

namespace jcodec {

void vector_clear_upper_avx2() { _mm256_zeroupper(); }

namespace {

using Y = __m256i;

inline Y load_pair(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const Y*>(p)); }

// The inverse row pass with the rows 0-3 and 4-7 of each product in the two 128-bit lanes. The
// 32-bit sums are those of the SSE2 member; the packs work within lanes, so the halves are put
// back together after packing.
inline void row_pass_inverse_avx2(const V in[8], V out[8]) {
  const int16_t* even = vector_inverse_even_pairs();
  const int16_t* odd = vector_inverse_odd_pairs();
  Y e[2], o[2];
  for (int q = 0; q < 2; ++q) {
    e[q] = _mm256_set_m128i(_mm_unpackhi_epi16(in[4 * q], in[4 * q + 2]), _mm_unpacklo_epi16(in[4 * q], in[4 * q + 2]));
    o[q] = _mm256_set_m128i(_mm_unpackhi_epi16(in[4 * q + 1], in[4 * q + 3]),
                            _mm_unpacklo_epi16(in[4 * q + 1], in[4 * q + 3]));
  }
  const Y rnd = _mm256_set1_epi32(2048);
  for (int n = 0; n < 4; ++n) {
    // [n][q] is 32 bytes: half 0 then half 1
    const Y ev = _mm256_add_epi32(_mm256_add_epi32(rnd, _mm256_madd_epi16(e[0], load_pair(even + (2 * n) * 16))),
                                  _mm256_madd_epi16(e[1], load_pair(even + (2 * n + 1) * 16)));
    const Y od = _mm256_add_epi32(_mm256_madd_epi16(o[0], load_pair(odd + (2 * n) * 16)),
                                  _mm256_madd_epi16(o[1], load_pair(odd + (2 * n + 1) * 16)));
    const Y packed = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(ev, od), 12),
                                        _mm256_srai_epi32(_mm256_sub_epi32(ev, od), 12));
    const V lo = _mm256_castsi256_si128(packed), hi = _mm256_extracti128_si256(packed, 1);
    out[n] = _mm_unpacklo_epi64(lo, hi);
    out[7 - n] = _mm_unpackhi_epi64(lo, hi);
  }
}

// The forward row pass from rows, with no transposes around it: r[i] and out[i] hold row i in the
// low half and row i + 4 in the high half. The operands are the (column 2p, 2p + 1) pairs of four
// rows side by side, the products and sums those of the SSE2 member, outputs j and j + 1 share one
// pack, and the packs go back to rows by three rounds of interleaving.
inline void row_pass_forward_avx2(const Y r[4], Y out[4]) {
  const int16_t* k = vector_forward_pairs();
  const Y a = _mm256_unpacklo_epi32(r[0], r[1]), b = _mm256_unpackhi_epi32(r[0], r[1]);
  const Y c = _mm256_unpacklo_epi32(r[2], r[3]), d = _mm256_unpackhi_epi32(r[2], r[3]);
  const Y x[4] = {_mm256_unpacklo_epi64(a, c), _mm256_unpackhi_epi64(a, c), _mm256_unpacklo_epi64(b, d),
                  _mm256_unpackhi_epi64(b, d)};
  const Y rnd = _mm256_set1_epi32(1 << 19);
  Y pk[4];  // outputs 2q (rows 0-3 | rows 4-7) and 2q + 1 beside them
  for (int j = 0; j < 8; j += 2) {
    Y s0 = rnd, s1 = rnd;
    for (int p = 0; p < 4; ++p) {
      // [j][p] is 32 bytes: half 0 then half 1
      s0 = _mm256_add_epi32(s0, _mm256_madd_epi16(x[p], load_pair(k + (4 * j + p) * 16)));
      s1 = _mm256_add_epi32(s1, _mm256_madd_epi16(x[p], load_pair(k + (4 * (j + 1) + p) * 16)));
    }
    pk[j / 2] = _mm256_packs_epi32(_mm256_srai_epi32(s0, 20), _mm256_srai_epi32(s1, 20));
  }
  const Y e02 = _mm256_unpacklo_epi16(pk[0], pk[1]), e13 = _mm256_unpackhi_epi16(pk[0], pk[1]);
  const Y e46 = _mm256_unpacklo_epi16(pk[2], pk[3]), e57 = _mm256_unpackhi_epi16(pk[2], pk[3]);
  const Y even01 = _mm256_unpacklo_epi32(e02, e46), even23 = _mm256_unpackhi_epi32(e02, e46);
  const Y odd01 = _mm256_unpacklo_epi32(e13, e57), odd23 = _mm256_unpackhi_epi32(e13, e57);
  out[0] = _mm256_unpacklo_epi16(even01, odd01);
  out[1] = _mm256_unpackhi_epi16(even01, odd01);
  out[2] = _mm256_unpacklo_epi16(even23, odd23);
  out[3] = _mm256_unpackhi_epi16(even23, odd23);
}

// The accurate forward DCT of a block into y[i] = rows i and i + 4.
inline void fdct_accurate_rows(const int16_t* b, Y y[4]) {
  V x[8];
  load_block<false>(b, x);
  fdct_accurate_columns(x);
  Y r[4];
  for (int i = 0; i < 4; ++i) r[i] = _mm256_set_m128i(x[i + 4], x[i]);
  row_pass_forward_avx2(r, y);
}

inline void store_rows(int16_t* b, const Y y[4]) {
  for (int i = 0; i < 4; ++i) {
    _mm_storeu_si128(reinterpret_cast<V*>(b + 8 * i), _mm256_castsi256_si128(y[i]));
    _mm_storeu_si128(reinterpret_cast<V*>(b + 8 * (i + 4)), _mm256_extracti128_si256(y[i], 1));
  }
}

}  // namespace

void fdct_accurate_v128_avx2(int16_t* b) {
  Y y[4];
  fdct_accurate_rows(b, y);
  store_rows(b, y);
}

void fdct_accurate_quant_v128_avx2(int16_t* b, const int16_t* t) {
  Y y[4];
  fdct_accurate_rows(b, y);
  // the lanes of quantize_accurate_v128: (mulhi(x << 3, t >> 1) + 1) >> 1
  const Y one = _mm256_set1_epi16(1);
  for (int i = 0; i < 4; ++i) {
    const Y q = _mm256_set_m128i(load<false>(t + 8 * (i + 4)), load<false>(t + 8 * i));
    y[i] = _mm256_srai_epi16(
        _mm256_add_epi16(_mm256_mulhi_epi16(_mm256_slli_epi16(y[i], 3), _mm256_srli_epi16(q, 1)), one), 1);
  }
  store_rows(b, y);
}

namespace {

inline void idct_from_coefficients(int16_t* b, V x[8]) {
  if (const int k = top_kind(x)) {
    idct_accurate_short(x, k, vector_inverse_even_pairs(), vector_inverse_odd_pairs());
    return store_block<false>(b, x);
  }
  V y[8];
  transpose(x);
  row_pass_inverse_avx2(x, y);
  transpose(y);
  idct_accurate_columns(y);
  store_block<false>(b, y);
}

}  // namespace

void idct_accurate_8x8_v128_avx2(int16_t* b) {
  V x[8];
  load_block<false>(b, x);
  idct_from_coefficients(b, x);
}

namespace {

// ---- two blocks at once: block 0 in the low lanes, block 1 in the high ----

inline Y load2(const int16_t* lo, const int16_t* hi) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(load<false>(lo)), load<false>(hi), 1);
}
inline Y rep2(const Lanes& l) { return _mm256_broadcastsi128_si256(ld(l)); }

// Ops128 on 256 bits
struct Ops256 {
  using T = Y;
  template <int kBits>
  static T lo(T a, T b) {
    if constexpr (kBits == 16) return _mm256_unpacklo_epi16(a, b);
    if constexpr (kBits == 32) return _mm256_unpacklo_epi32(a, b);
    return _mm256_unpacklo_epi64(a, b);
  }
  template <int kBits>
  static T hi(T a, T b) {
    if constexpr (kBits == 16) return _mm256_unpackhi_epi16(a, b);
    if constexpr (kBits == 32) return _mm256_unpackhi_epi32(a, b);
    return _mm256_unpackhi_epi64(a, b);
  }
  static T adds(T a, T b) { return _mm256_adds_epi16(a, b); }
  static T subs(T a, T b) { return _mm256_subs_epi16(a, b); }
  static T mulhi(T a, T b) { return _mm256_mulhi_epi16(a, b); }
  static T or1(T a, T one) { return _mm256_or_si256(a, one); }
  static T sra5(T a) { return _mm256_srai_epi16(a, 5); }
  static T rep(const Lanes& l) { return rep2(l); }
  static T level(T v) {
    const Y s = _mm256_adds_epi16(v, rep2(kAccurate[8]));
    return _mm256_unpacklo_epi8(_mm256_packus_epi16(s, s), _mm256_setzero_si256());
  }
  static T madd(T a, T b) { return _mm256_madd_epi16(a, b); }
  static T add32(T a, T b) { return _mm256_add_epi32(a, b); }
  static T sub32(T a, T b) { return _mm256_sub_epi32(a, b); }
  static T sra12(T a) { return _mm256_srai_epi32(a, 12); }
  static T packs(T a, T b) { return _mm256_packs_epi32(a, b); }
  static T set32(int32_t v) { return _mm256_set1_epi32(v); }
  static T table(const int16_t* p) { return _mm256_broadcastsi128_si256(load<false>(p)); }
  static T zero() { return _mm256_setzero_si256(); }
};

}  // namespace

void idct_accurate_8x8_dequant_x2_avx2(int16_t* b0, const int16_t* t0, int16_t* b1, const int16_t* t1) {
  Y x[8];
  for (int i = 0; i < 8; ++i) x[i] = _mm256_mullo_epi16(load2(b0 + 8 * i, b1 + 8 * i), load2(t0 + 8 * i, t1 + 8 * i));
  V lo[8], hi[8];
  for (int i = 0; i < 8; ++i) lo[i] = _mm256_castsi256_si128(x[i]), hi[i] = _mm256_extracti128_si256(x[i], 1);
  const bool dc0 = only_dc(lo), dc1 = only_dc(hi);
  if (dc0 || dc1) {
    // the block alone when only its DC is set, else the one-block member on the products
    const int16_t w = vector_inverse_even_pairs()[0];
    if (dc0) idct_accurate_dc<false>(b0, lo[0], w);
    else idct_from_coefficients(b0, lo);
    if (dc1) idct_accurate_dc<false>(b1, hi[0], w);
    else idct_from_coefficients(b1, hi);
    return;
  }
  // both blocks in a short form: the wider of the two serves both
  if (const int k = std::min(top_kind(lo), top_kind(hi))) {
    idct_accurate_short<Ops256>(x, k, vector_inverse_even_pairs(), vector_inverse_odd_pairs());
    for (int i = 0; i < 8; ++i) {
      store<false>(b0 + 8 * i, _mm256_castsi256_si128(x[i]));
      store<false>(b1 + 8 * i, _mm256_extracti128_si256(x[i], 1));
    }
    return;
  }
  Y y[8];
  transpose<Ops256>(x);
  row_pass_inverse<Ops256>(x, y, vector_inverse_even_pairs(), vector_inverse_odd_pairs());
  transpose<Ops256>(y);
  idct_accurate_columns<Ops256>(y);
  for (int i = 0; i < 8; ++i) {
    store<false>(b0 + 8 * i, _mm256_castsi256_si128(y[i]));
    store<false>(b1 + 8 * i, _mm256_extracti128_si256(y[i], 1));
  }
}

void idct_accurate_8x8_dequant_v128_avx2(int16_t* b, const int16_t* t) {
  V x[8];
  for (int i = 0; i < 8; ++i) x[i] = _mm_mullo_epi16(load<false>(b + 8 * i), load<false>(t + 8 * i));
  if (only_dc(x)) return idct_accurate_dc<false>(b, x[0], vector_inverse_even_pairs()[0]);
  idct_from_coefficients(b, x);
}

}  // namespace jcodec
