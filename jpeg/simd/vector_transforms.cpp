// Vector block transforms, quantisers and dequantisers (SSE2, eight lanes per step). Each member
// reproduces the lane arithmetic of its family bit for bit: the _v64 and _v64x members compute
// what their 64-bit-lane forms compute, four lanes at a time there, eight here.
#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#include "jpeg/simd/vector_kernels.h"
#include "jpeg/simd/vector_lanes.h"

namespace jcodec {

namespace {

// The row tables, built from their formula.
struct RowTables {
  int16_t w[4][8];  // [r][k], k = 0 holds the cos(4 pi / 16) term
  // Paired multiply-add operands, lanes = rows of the block: for output j and input pair p
  // (inputs 2p, 2p + 1), half h (rows 4h..4h + 3): (K_r[j][2p], K_r[j][2p + 1]) per row.
  alignas(16) int16_t fwd[8][4][2][8];
  // Inverse: outputs n and 7 - n share the products (M_r[u][7 - n] = (-1)^u M_r[u][n]); for
  // n = 0..3 the even pairs (0, 2), (4, 6) and the odd pairs (1, 3), (5, 7).
  alignas(16) int16_t inv_even[4][2][2][8];
  alignas(16) int16_t inv_odd[4][2][2][8];
  RowTables() {
    const double pi = 3.14159265358979323846;
    for (int r = 0; r < 4; ++r) {
      const double s = r == 0 ? 1.0 : std::sqrt(2.0) * std::cos(r * pi / 16);
      for (int k = 0; k < 8; ++k) {
        const int kk = k == 0 ? 4 : k;
        w[r][k] = static_cast<int16_t>(std::lround(16384.0 * std::sqrt(2.0) * std::cos(kk * pi / 16) * s));
      }
    }
    // M_r[u][n]: cos((2n + 1) u pi / 16) reduced to +-cos(k pi / 16), k in 1..7.
    auto m = [this](int r, int u, int n) -> int32_t {
      const int rr = r <= 4 ? (r == 4 ? 0 : r) : 8 - r;
      if (u == 0) return w[rr][0];
      int a = ((2 * n + 1) * u) % 32;
      if (a > 16) a = 32 - a;
      int sign = 1;
      if (a > 8) a = 16 - a, sign = -1;
      return sign * w[rr][a];
    };
    for (int j = 0; j < 8; ++j)
      for (int p = 0; p < 4; ++p)
        for (int h = 0; h < 2; ++h)
          for (int l = 0; l < 4; ++l) {
            const int r = 4 * h + l;
            fwd[j][p][h][2 * l] = static_cast<int16_t>(m(r, j, 2 * p));
            fwd[j][p][h][2 * l + 1] = static_cast<int16_t>(m(r, j, 2 * p + 1));
          }
    for (int n = 0; n < 4; ++n)
      for (int q = 0; q < 2; ++q)
        for (int h = 0; h < 2; ++h)
          for (int l = 0; l < 4; ++l) {
            const int r = 4 * h + l;
            inv_even[n][q][h][2 * l] = static_cast<int16_t>(m(r, 4 * q, n));
            inv_even[n][q][h][2 * l + 1] = static_cast<int16_t>(m(r, 4 * q + 2, n));
            inv_odd[n][q][h][2 * l] = static_cast<int16_t>(m(r, 4 * q + 1, n));
            inv_odd[n][q][h][2 * l + 1] = static_cast<int16_t>(m(r, 4 * q + 3, n));
          }
  }
};

const RowTables& row_tables() {
  static const RowTables t;
  return t;
}

// ---- accurate forward DCT -------------------------------------------------------------------------

// The forward row pass by paired multiply-adds, from rows (r[i] = row i, lanes = columns): out[j] =
// sat16((sum_i r[i] K_r[j][i] + 2^19) >> 20) with 32-bit sums that wrap, lanes = rows. The (column
// 2p, 2p + 1) pairs of four rows come from two rounds of interleaving, with no transpose.
inline void row_pass_forward(const V r[8], V out[8], const int16_t (*k)[4][2][8]) {
  V x[2][4];  // [rows 0-3, rows 4-7][pair]
  for (int h = 0; h < 2; ++h) {
    const V a = _mm_unpacklo_epi32(r[4 * h], r[4 * h + 1]), b = _mm_unpackhi_epi32(r[4 * h], r[4 * h + 1]);
    const V c = _mm_unpacklo_epi32(r[4 * h + 2], r[4 * h + 3]), d = _mm_unpackhi_epi32(r[4 * h + 2], r[4 * h + 3]);
    x[h][0] = _mm_unpacklo_epi64(a, c);
    x[h][1] = _mm_unpackhi_epi64(a, c);
    x[h][2] = _mm_unpacklo_epi64(b, d);
    x[h][3] = _mm_unpackhi_epi64(b, d);
  }
  const V rnd = _mm_set1_epi32(1 << 19);
  for (int j = 0; j < 8; ++j) {
    V sl = rnd, sh = rnd;
    for (int p = 0; p < 4; ++p) {
      sl = _mm_add_epi32(sl, _mm_madd_epi16(x[0][p], load<true>(k[j][p][0])));
      sh = _mm_add_epi32(sh, _mm_madd_epi16(x[1][p], load<true>(k[j][p][1])));
    }
    out[j] = _mm_packs_epi32(_mm_srai_epi32(sl, 20), _mm_srai_epi32(sh, 20));
  }
}

// True when every value of x lies in -16384..16383, so that sums and differences of two cannot
// wrap (always so for blocks of pixels: the column pass keeps their values within about 8300).
inline bool within_half_range(const V x[8]) {
  V hi = x[0], lo = x[0];
  for (int i = 1; i < 8; ++i) {
    hi = _mm_max_epi16(hi, x[i]);
    lo = _mm_min_epi16(lo, x[i]);
  }
  const V out = _mm_or_si128(_mm_cmpgt_epi16(hi, _mm_set1_epi16(16383)), _mm_cmplt_epi16(lo, _mm_set1_epi16(-16384)));
  return _mm_movemask_epi8(out) == 0;
}

// The same row pass on columns (x[c] = column c, lanes = rows) within half the range: row r's
// weights repeat mirrored for the even outputs and with the opposite sign for the odd ones
// (K_r[j][7 - i] = +-K_r[j][i]), so out[j] takes sum_{i<4} (x[i] +- x[7 - i]) K_r[j][i], half the
// products and the same sums (the 16-bit sums are exact). Out: lanes = rows.
inline void row_pass_folded(const V x[8], V out[8], const int16_t (*k)[4][2][8]) {
  V pairs[2][2][2];  // [even, odd][(0, 1), (2, 3)][rows 0-3, rows 4-7]
  for (int q = 0; q < 2; ++q) {
    const V s0 = add(x[2 * q], x[7 - 2 * q]), s1 = add(x[2 * q + 1], x[6 - 2 * q]);
    const V d0 = sub(x[2 * q], x[7 - 2 * q]), d1 = sub(x[2 * q + 1], x[6 - 2 * q]);
    pairs[0][q][0] = _mm_unpacklo_epi16(s0, s1);
    pairs[0][q][1] = _mm_unpackhi_epi16(s0, s1);
    pairs[1][q][0] = _mm_unpacklo_epi16(d0, d1);
    pairs[1][q][1] = _mm_unpackhi_epi16(d0, d1);
  }
  const V rnd = _mm_set1_epi32(1 << 19);
  for (int j = 0; j < 8; ++j) {
    const V(&p)[2][2] = pairs[j & 1];
    const V sl = _mm_add_epi32(_mm_add_epi32(rnd, _mm_madd_epi16(p[0][0], load<true>(k[j][0][0]))),
                               _mm_madd_epi16(p[1][0], load<true>(k[j][1][0])));
    const V sh = _mm_add_epi32(_mm_add_epi32(rnd, _mm_madd_epi16(p[0][1], load<true>(k[j][0][1]))),
                               _mm_madd_epi16(p[1][1], load<true>(k[j][1][1])));
    out[j] = _mm_packs_epi32(_mm_srai_epi32(sl, 20), _mm_srai_epi32(sh, 20));
  }
}

// The accurate forward DCT of b into y (rows).
template <bool kAligned>
inline void fdct_accurate_rows(const int16_t* b, V y[8]) {
  V x[8];
  load_block<kAligned>(b, x);
  fdct_accurate_columns(x);
  if (within_half_range(x)) {
    transpose(x);  // lanes = rows
    row_pass_folded(x, y, row_tables().fwd);
  } else {
    row_pass_forward(x, y, row_tables().fwd);
  }
  transpose(y);
}

template <bool kAligned>
inline void fdct_accurate_body(int16_t* b) {
  V y[8];
  fdct_accurate_rows<kAligned>(b, y);
  store_block<kAligned>(b, y);
}

// quantize_accurate's lanes on a transformed row: (mulhi(x << 3, t >> 1) + 1) >> 1.
template <bool kAligned>
inline V quantize_row(V x, const int16_t* t) {
  return _mm_srai_epi16(add(mulhi(shl(x, 3), _mm_srli_epi16(load<kAligned>(t), 1)), ld(kAccurate[5])), 1);
}

// ---- accurate inverse DCT -------------------------------------------------------------------------

template <bool kAligned>
inline void idct_accurate_body(int16_t* b) {
  V x[8], y[8];
  load_block<kAligned>(b, x);
  transpose(x);  // lanes = rows, x[u] = coefficient u of each row
  row_pass_inverse(x, y, vector_inverse_even_pairs(), vector_inverse_odd_pairs());
  transpose(y);  // y[i] = row i, lanes = columns
  idct_accurate_columns(y);
  store_block<kAligned>(b, y);
}

// The dequantiser's products (16-bit, wrapping) loaded straight into the inverse DCT: the
// results of dequantize_accurate_v128 followed by idct_accurate_8x8_v128, one pass over the block.
template <bool kAligned>
inline void idct_accurate_dequant_body(int16_t* b, const int16_t* t) {
  V x[8], y[8];
  for (int i = 0; i < 8; ++i) x[i] = _mm_mullo_epi16(load<kAligned>(b + 8 * i), load<kAligned>(t + 8 * i));
  if (only_dc(x)) return idct_accurate_dc<kAligned>(b, x[0], vector_inverse_even_pairs()[0]);
  if (const int k = top_kind(x)) {
    idct_accurate_short(x, k, vector_inverse_even_pairs(), vector_inverse_odd_pairs());
    return store_block<kAligned>(b, x);
  }
  transpose(x);
  row_pass_inverse(x, y, vector_inverse_even_pairs(), vector_inverse_odd_pairs());
  transpose(y);
  idct_accurate_columns(y);
  store_block<kAligned>(b, y);
}

// ---- fast transforms --------------------------------------------------------------------------------

inline void fdct_fast_flow(V x[8]) {
  const V m0 = ld(kFdctFast[0]), m1 = ld(kFdctFast[1]), m2 = ld(kFdctFast[2]), m3 = ld(kFdctFast[3]);
  const V s07 = add(x[0], x[7]), s16 = add(x[1], x[6]), s25 = add(x[2], x[5]), s34 = add(x[3], x[4]);
  const V d07 = sub(x[0], x[7]), d16 = sub(x[1], x[6]), d25 = sub(x[2], x[5]), d34 = sub(x[3], x[4]);
  const V t10 = add(s07, s34), t13 = sub(s07, s34), t11 = add(s16, s25), t12 = sub(s16, s25);
  x[0] = add(t10, t11);
  x[4] = sub(t10, t11);
  const V z1 = mulhi(shl(add(t12, t13), 1), m0);
  x[2] = add(t13, z1);
  x[6] = sub(t13, z1);
  const V e10 = add(d34, d25), e11 = add(d25, d16), e12 = add(d16, d07);
  const V z5 = mulhi(sub(e10, e12), m1);
  const V z2 = add(mulhi(shl(e10, 1), m2), z5);
  const V z4 = add(mulhi(shl(e12, 2), m3), z5);
  const V z3 = mulhi(shl(e11, 1), m0);
  const V z11 = add(d07, z3), z13 = sub(d07, z3);
  x[5] = add(z13, z2);
  x[3] = sub(z13, z2);
  x[1] = add(z11, z4);
  x[7] = sub(z11, z4);
}

inline void idct_fast_flow(V c[8]) {
  const V k23040 = ld(kIdctFast[0]), k30272 = ld(kIdctFast[1]), k17728 = ld(kIdctFast[2]), k21408 = ld(kIdctFast[3]);
  const V t13 = add(c[2], c[6]);
  const V t12 = sub(mulhi(shl(sub(c[2], c[6]), 2), k23040), t13);
  const V t10 = add(c[0], c[4]), t11 = sub(c[0], c[4]);
  const V e0 = add(t10, t13), e3 = sub(t10, t13), e1 = add(t11, t12), e2 = sub(t11, t12);
  const V z13 = add(c[5], c[3]), z10 = sub(c[5], c[3]), z11 = add(c[1], c[7]), z12 = sub(c[1], c[7]);
  const V o7 = add(z11, z13);
  const V q11 = mulhi(shl(sub(z11, z13), 2), k23040);
  const V z5 = mulhi(shl(add(z10, z12), 2), k30272);
  const V q10 = sub(mulhi(shl(z12, 2), k17728), z5);
  const V q12 = add(mulhi(shl(z10, 3), k21408), z5);
  const V o6 = sub(q12, o7), o5 = sub(q11, o6), o4 = add(q10, o5);
  c[0] = add(e0, o7);
  c[7] = sub(e0, o7);
  c[1] = add(e1, o6);
  c[6] = sub(e1, o6);
  c[2] = add(e2, o5);
  c[5] = sub(e2, o5);
  c[4] = add(e3, o4);
  c[3] = sub(e3, o4);
}

// ---- quantisers ------------------------------------------------------------------------------------

template <bool kAligned>
inline void quantize_accurate_body(int16_t* b, const int16_t* t) {
  for (int i = 0; i < 64; i += 8) store<kAligned>(b + i, quantize_row<kAligned>(load<kAligned>(b + i), t + i));
}

template <bool kAligned>
inline void dequantize_body(int16_t* b, const int16_t* t) {
  for (int i = 0; i < 64; i += 8) store<kAligned>(b + i, _mm_mullo_epi16(load<kAligned>(b + i), load<kAligned>(t + i)));
}

inline bool aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

}  // namespace

const int16_t (&vector_row_table(int32_t r))[8] { return row_tables().w[r & 3]; }
const int16_t* vector_inverse_even_pairs() { return &row_tables().inv_even[0][0][0][0]; }
const int16_t* vector_inverse_odd_pairs() { return &row_tables().inv_odd[0][0][0][0]; }
const int16_t* vector_forward_pairs() { return &row_tables().fwd[0][0][0][0]; }

void fdct_fast_v64(int16_t* b) {
  V x[8];
  load_block<false>(b, x);
  transpose(x);  // x[i] = sample i of each row
  fdct_fast_flow(x);
  transpose(x);  // x[i] = row i of the row results
  fdct_fast_flow(x);
  store_block<false>(b, x);
}

void fdct_accurate_v64(int16_t* b) { fdct_accurate_body<false>(b); }
void fdct_accurate_v64x(int16_t* b) { fdct_accurate_body<false>(b); }
void fdct_accurate_v128(int16_t* b) {
  if (aligned16(b)) fdct_accurate_body<true>(b);
  else fdct_accurate_body<false>(b);
}

void fdct_accurate_quant_v128(int16_t* b, const int16_t* t) {
  V y[8];
  if (aligned16(b) && aligned16(t)) {
    fdct_accurate_rows<true>(b, y);
    for (int i = 0; i < 8; ++i) store<true>(b + 8 * i, quantize_row<true>(y[i], t + 8 * i));
  } else {
    fdct_accurate_rows<false>(b, y);
    for (int i = 0; i < 8; ++i) store<false>(b + 8 * i, quantize_row<false>(y[i], t + 8 * i));
  }
}

void idct_fast_8x8_v64(int16_t* b) {
  V c[8];
  load_block<false>(b, c);
  idct_fast_flow(c);  // columns: c[i] = row i
  transpose(c);
  idct_fast_flow(c);  // rows: c[k] = output k of each row
  const V level = ld(kIdctFast[4]);
  for (int i = 0; i < 8; ++i) c[i] = adds(_mm_srai_epi16(c[i], 4), level);
  transpose(c);
  for (int i = 0; i < 8; ++i) {
    const V p = _mm_packus_epi16(c[i], c[i]);
    store<false>(b + 8 * i, _mm_unpacklo_epi8(p, _mm_setzero_si128()));
  }
}

void idct_accurate_8x8_v64(int16_t* b) { idct_accurate_body<false>(b); }
void idct_accurate_8x8_v64x(int16_t* b) { idct_accurate_body<false>(b); }
void idct_accurate_8x8_v128(int16_t* b) {
  if (aligned16(b)) idct_accurate_body<true>(b);
  else idct_accurate_body<false>(b);
}

void idct_accurate_8x8_dequant_v128(int16_t* b, const int16_t* t) {
  if (aligned16(b) && aligned16(t)) idct_accurate_dequant_body<true>(b, t);
  else idct_accurate_dequant_body<false>(b, t);
}

void quantize_fast_v64(int16_t* b, const int16_t* t) {
  const V lo = ld(kClamp[0]), hi = ld(kClamp[1]), one = ld(kAccurate[5]);
  for (int i = 0; i < 64; i += 8) {
    const V x = _mm_min_epi16(_mm_max_epi16(load<false>(b + i), lo), hi);
    store<false>(b + i, _mm_srai_epi16(add(mulhi(shl(x, 2), load<false>(t + i)), one), 1));
  }
}

void quantize_accurate_v64(int16_t* b, const int16_t* t) { quantize_accurate_body<false>(b, t); }
void quantize_accurate_v64s(int16_t* b, const int16_t* t) { quantize_accurate_body<false>(b, t); }
void quantize_accurate_v128(int16_t* b, const int16_t* t) {
  if (aligned16(b) && aligned16(t)) quantize_accurate_body<true>(b, t);
  else quantize_accurate_body<false>(b, t);
}

void dequantize_accurate_v64(int16_t* b, const int16_t* t) { dequantize_body<false>(b, t); }
void dequantize_accurate_v128(int16_t* b, const int16_t* t) {
  if (aligned16(b) && aligned16(t)) dequantize_body<true>(b, t);
  else dequantize_body<false>(b, t);
}

}  // namespace jcodec
