// Lane helpers and constants shared by the vector transforms and their AVX2 twins. Everything
// here has internal linkage: each file compiles its own copy with its own instruction set.
#pragma once
#include <emmintrin.h>

#include <cstdint>

namespace jcodec {
namespace {

using V = __m128i;

inline V add(V a, V b) { return _mm_add_epi16(a, b); }
inline V sub(V a, V b) { return _mm_sub_epi16(a, b); }
inline V adds(V a, V b) { return _mm_adds_epi16(a, b); }
inline V subs(V a, V b) { return _mm_subs_epi16(a, b); }
inline V mulhi(V a, V c) { return _mm_mulhi_epi16(a, c); }
inline V shl(V a, int n) { return _mm_slli_epi16(a, n); }

// ---- constant tables ------------------------------------------------------------------------------

struct alignas(16) Lanes {
  int16_t v[8];
};
constexpr Lanes rep(int16_t c) { return Lanes{{c, c, c, c, c, c, c, c}}; }

// Fast forward DCT multipliers: 0.70711 (x2), 0.38268, 0.54120 (x2), 1.30656 (x4).
alignas(16) constexpr Lanes kFdctFast[4] = {rep(23168), rep(25088), rep(17792), rep(21376)};
// Fast inverse DCT: 1.40625, 1.84766, 1.08203 (Q14), -2.61328 (Q13); the level shift.
alignas(16) constexpr Lanes kIdctFast[5] = {rep(23040), rep(30272), rep(17728), rep(-21408), rep(128)};
// Accurate transforms: tan(pi/16), tan(2pi/16), tan(3pi/16) - 1 (Q16), cos(pi/4) - 1 (Q16),
// cos(pi/4) (Q15); the ones vector, the column rounders 16 and 15 and the level shift.
alignas(16) constexpr Lanes kAccurate[9] = {rep(13036), rep(27146), rep(-21746), rep(-19195), rep(23170),
                                            rep(1),     rep(16),    rep(15),     rep(128)};
// Quantiser clamp: -8192..8191.
alignas(16) constexpr Lanes kClamp[2] = {rep(-8192), rep(8191)};

inline V ld(const Lanes& l) { return _mm_load_si128(reinterpret_cast<const V*>(l.v)); }

// ---- lane helpers ---------------------------------------------------------------------------------

template <bool kAligned>
inline V load(const int16_t* p) {
  if constexpr (kAligned) return _mm_load_si128(reinterpret_cast<const V*>(p));
  return _mm_loadu_si128(reinterpret_cast<const V*>(p));
}
template <bool kAligned>
inline void store(int16_t* p, V v) {
  if constexpr (kAligned) _mm_store_si128(reinterpret_cast<V*>(p), v);
  else _mm_storeu_si128(reinterpret_cast<V*>(p), v);
}

template <bool kAligned>
inline void load_block(const int16_t* b, V x[8]) {
  for (int i = 0; i < 8; ++i) x[i] = load<kAligned>(b + 8 * i);
}
template <bool kAligned>
inline void store_block(int16_t* b, const V x[8]) {
  for (int i = 0; i < 8; ++i) store<kAligned>(b + 8 * i, x[i]);
}

inline V pack_level(V v) {
  const V s = adds(v, ld(kAccurate[8]));
  return _mm_unpacklo_epi8(_mm_packus_epi16(s, s), _mm_setzero_si128());
}

// The lane operations of the transpose and the column pass on one 128-bit register; the AVX2
// file has the same on 256 bits, one block in each half.
struct Ops128 {
  using T = V;
  template <int kBits>
  static T lo(T a, T b) {
    if constexpr (kBits == 16) return _mm_unpacklo_epi16(a, b);
    if constexpr (kBits == 32) return _mm_unpacklo_epi32(a, b);
    return _mm_unpacklo_epi64(a, b);
  }
  template <int kBits>
  static T hi(T a, T b) {
    if constexpr (kBits == 16) return _mm_unpackhi_epi16(a, b);
    if constexpr (kBits == 32) return _mm_unpackhi_epi32(a, b);
    return _mm_unpackhi_epi64(a, b);
  }
  static T adds(T a, T b) { return _mm_adds_epi16(a, b); }
  static T subs(T a, T b) { return _mm_subs_epi16(a, b); }
  static T mulhi(T a, T b) { return _mm_mulhi_epi16(a, b); }
  static T or1(T a, T one) { return _mm_or_si128(a, one); }
  static T sra5(T a) { return _mm_srai_epi16(a, 5); }
  static T rep(const Lanes& l) { return ld(l); }
  static T level(T v) { return pack_level(v); }
  // 32-bit sums of the row pass and eight 16-bit table values (16-byte aligned) in each half
  static T madd(T a, T b) { return _mm_madd_epi16(a, b); }
  static T add32(T a, T b) { return _mm_add_epi32(a, b); }
  static T sub32(T a, T b) { return _mm_sub_epi32(a, b); }
  static T sra12(T a) { return _mm_srai_epi32(a, 12); }
  static T packs(T a, T b) { return _mm_packs_epi32(a, b); }
  static T set32(int32_t v) { return _mm_set1_epi32(v); }
  static T table(const int16_t* p) { return _mm_load_si128(reinterpret_cast<const V*>(p)); }
  static T zero() { return _mm_setzero_si128(); }
};

// An 8x8 transpose of 16-bit values (in each 128-bit half).
template <typename O = Ops128>
inline void transpose(typename O::T x[8]) {
  using T = typename O::T;
  T a[8], b[8];
  for (int i = 0; i < 4; ++i) {
    a[2 * i] = O::template lo<16>(x[2 * i], x[2 * i + 1]);
    a[2 * i + 1] = O::template hi<16>(x[2 * i], x[2 * i + 1]);
  }
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      b[4 * i + 2 * j] = O::template lo<32>(a[4 * i + j], a[4 * i + j + 2]);
      b[4 * i + 2 * j + 1] = O::template hi<32>(a[4 * i + j], a[4 * i + j + 2]);
    }
  for (int i = 0; i < 4; ++i) {
    x[2 * i] = O::template lo<64>(b[i], b[i + 4]);
    x[2 * i + 1] = O::template hi<64>(b[i], b[i + 4]);
  }
}

// The inverse row pass, lanes = rows: outputs n and 7 - n from one even and one odd part, with
// 32-bit sums that wrap. even and odd: the paired weights, [n][pair][half][8].
template <typename O = Ops128>
inline void row_pass_inverse(const typename O::T in[8], typename O::T out[8], const int16_t* even, const int16_t* odd) {
  using T = typename O::T;
  auto k = [](const int16_t* t, int n, int q, int h) { return O::table(t + ((n * 2 + q) * 2 + h) * 8); };
  T e[2][2], o[2][2];  // [pair][half]
  for (int q = 0; q < 2; ++q) {
    e[q][0] = O::template lo<16>(in[4 * q], in[4 * q + 2]);
    e[q][1] = O::template hi<16>(in[4 * q], in[4 * q + 2]);
    o[q][0] = O::template lo<16>(in[4 * q + 1], in[4 * q + 3]);
    o[q][1] = O::template hi<16>(in[4 * q + 1], in[4 * q + 3]);
  }
  const T rnd = O::set32(2048);
  for (int n = 0; n < 4; ++n) {
    T plus[2], minus[2];
    for (int h = 0; h < 2; ++h) {
      const T ev = O::add32(O::add32(rnd, O::madd(e[0][h], k(even, n, 0, h))), O::madd(e[1][h], k(even, n, 1, h)));
      const T od = O::add32(O::madd(o[0][h], k(odd, n, 0, h)), O::madd(o[1][h], k(odd, n, 1, h)));
      plus[h] = O::sra12(O::add32(ev, od));
      minus[h] = O::sra12(O::sub32(ev, od));
    }
    out[n] = O::packs(plus[0], plus[1]);
    out[7 - n] = O::packs(minus[0], minus[1]);
  }
}

// The column pass, x[i] = row i. kTop: rows 4 to 7 are zero and x[4..7] are not read; the terms
// they feed are left out, which changes no result (a saturating add of zero, a product of zero).
template <typename O = Ops128, bool kTop = false>
inline void idct_accurate_columns(typename O::T x[8]) {
  using T = typename O::T;
  const T c13036 = O::rep(kAccurate[0]), c27146 = O::rep(kAccurate[1]), c21746 = O::rep(kAccurate[2]),
          c19195 = O::rep(kAccurate[3]), one = O::rep(kAccurate[5]), r16 = O::rep(kAccurate[6]),
          r15 = O::rep(kAccurate[7]);
  T tp17, tm17, tp35, m35, tp26, tm26, e, f;
  if constexpr (kTop) {
    tp17 = x[1];
    tm17 = O::mulhi(x[1], c13036);
    tp35 = x[3];
    m35 = O::subs(O::zero(), O::adds(x[3], O::mulhi(x[3], c21746)));
    tp26 = x[2];
    tm26 = O::mulhi(x[2], c27146);
    e = f = x[0];
  } else {
    tp17 = O::adds(x[1], O::mulhi(x[7], c13036));
    tm17 = O::subs(O::mulhi(x[1], c13036), x[7]);
    tp35 = O::adds(x[3], O::adds(x[5], O::mulhi(x[5], c21746)));
    m35 = O::subs(x[5], O::adds(x[3], O::mulhi(x[3], c21746)));
    tp26 = O::adds(x[2], O::mulhi(x[6], c27146));
    tm26 = O::subs(O::mulhi(x[2], c27146), x[6]);
    e = O::adds(x[0], x[4]);
    f = O::subs(x[0], x[4]);
  }
  const T b0 = O::adds(O::adds(tp17, tp35), one), t1 = O::subs(tp17, tp35);
  const T t2 = O::adds(O::subs(tm17, m35), one), b3 = O::adds(tm17, m35);
  const T sp = O::adds(t1, t2), sm = O::subs(t1, t2);
  const T b1 = O::or1(O::adds(sp, O::mulhi(sp, c19195)), one);
  const T b2 = O::or1(O::adds(sm, O::mulhi(sm, c19195)), one);
  const T a0 = O::adds(e, tp26), a3 = O::subs(e, tp26), a1 = O::adds(f, tm26), a2 = O::subs(f, tm26);
  const T a0r = O::adds(a0, r16), a1r = O::adds(a1, r16), a2r = O::adds(a2, r15), a3r = O::adds(a3, r15);
  x[0] = O::level(O::sra5(O::adds(a0r, b0)));
  x[7] = O::level(O::sra5(O::subs(a0r, b0)));
  x[1] = O::level(O::sra5(O::adds(a1r, b1)));
  x[6] = O::level(O::sra5(O::subs(a1r, b1)));
  x[2] = O::level(O::sra5(O::adds(a2r, b2)));
  x[5] = O::level(O::sra5(O::subs(a2r, b2)));
  x[3] = O::level(O::sra5(O::adds(a3r, b3)));
  x[4] = O::level(O::sra5(O::subs(a3r, b3)));
}

// The accurate inverse DCT of blocks whose coefficient rows 4 to 7 are zero (x[i] = coefficient
// row i, lanes = columns; x[4..7] are not read), with kCorner their columns 4 to 7 as well: only
// the four low lanes of the row pass carry values, so the transposes work on 4 x 8 and 8 x 4
// corners, the row pass takes the first half (and with kCorner the first pair) for rows 0 to 3,
// and the column pass leaves out rows 4 to 7. Every sum is one the full transform forms (the
// terms left out are zero), so the results are its results. Out: x[i] = output row i, levelled.
template <typename O = Ops128, bool kCorner = false>
inline void idct_accurate_top(typename O::T x[8], const int16_t* even, const int16_t* odd) {
  using T = typename O::T;
  const T z = O::zero();
  const T a0 = O::template lo<16>(x[0], x[1]), a2 = O::template lo<16>(x[2], x[3]);
  // t0 = (c0 | c1), t1 = (c2 | c3) of rows 0 to 3, and t2, t3 the same for c4 to c7: the row
  // pass's (c0, c2), (c1, c3), (c4, c6) and (c5, c7) pairs
  const T t0 = O::template lo<32>(a0, a2), t1 = O::template hi<32>(a0, a2);
  const T e0 = O::template lo<16>(t0, t1), o0 = O::template hi<16>(t0, t1);
  T e1 = z, o1 = z;
  if constexpr (!kCorner) {
    const T a1 = O::template hi<16>(x[0], x[1]), a3 = O::template hi<16>(x[2], x[3]);
    const T t2 = O::template lo<32>(a1, a3), t3 = O::template hi<32>(a1, a3);
    e1 = O::template lo<16>(t2, t3);
    o1 = O::template hi<16>(t2, t3);
  }
  const T rnd = O::set32(2048);
  T y[8];  // y[n] = output n of rows 0 to 3 in lanes 0 to 3
  for (int n = 0; n < 4; ++n) {
    T ev = O::add32(rnd, O::madd(e0, O::table(even + n * 4 * 8)));
    T od = O::madd(o0, O::table(odd + n * 4 * 8));
    if constexpr (!kCorner) {
      ev = O::add32(ev, O::madd(e1, O::table(even + (n * 4 + 2) * 8)));
      od = O::add32(od, O::madd(o1, O::table(odd + (n * 4 + 2) * 8)));
    }
    y[n] = O::packs(O::sra12(O::add32(ev, od)), z);
    y[7 - n] = O::packs(O::sra12(O::sub32(ev, od)), z);
  }
  // 8 x 4 back to rows: x[i] = row i, lanes = columns, rows 4 to 7 zero
  const T p0 = O::template lo<16>(y[0], y[1]), p1 = O::template lo<16>(y[2], y[3]);
  const T p2 = O::template lo<16>(y[4], y[5]), p3 = O::template lo<16>(y[6], y[7]);
  const T b0 = O::template lo<32>(p0, p1), b1 = O::template hi<32>(p0, p1);
  const T b2 = O::template lo<32>(p2, p3), b3 = O::template hi<32>(p2, p3);
  x[0] = O::template lo<64>(b0, b2);
  x[1] = O::template hi<64>(b0, b2);
  x[2] = O::template lo<64>(b1, b3);
  x[3] = O::template hi<64>(b1, b3);
  idct_accurate_columns<O, true>(x);
}

// Which short form a block takes: 2 all its coefficients in the top-left 4 x 4 corner, 1 its
// rows 4 to 7 zero, 0 neither.
inline int top_kind(const V x[8]) {
  const V z = _mm_setzero_si128();
  const V low = _mm_or_si128(_mm_or_si128(x[4], x[5]), _mm_or_si128(x[6], x[7]));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(low, z)) != 0xFFFF) return 0;
  V right = _mm_or_si128(_mm_or_si128(x[0], x[1]), _mm_or_si128(x[2], x[3]));
  right = _mm_and_si128(right, _mm_set_epi16(-1, -1, -1, -1, 0, 0, 0, 0));
  return _mm_movemask_epi8(_mm_cmpeq_epi16(right, z)) == 0xFFFF ? 2 : 1;
}

// The short form of top_kind's answer k (1 or 2) on x, levelled rows back in x.
template <typename O = Ops128>
inline void idct_accurate_short(typename O::T x[8], int k, const int16_t* even, const int16_t* odd) {
  if (k == 2) idct_accurate_top<O, true>(x, even, odd);
  else idct_accurate_top<O, false>(x, even, odd);
}

// True when lanes 1..7 of x[0] and every lane of x[1..7] are zero: a block whose only
// non-zero value is its DC.
inline bool only_dc(const V x[8]) {
  V ac = _mm_and_si128(x[0], _mm_set_epi16(-1, -1, -1, -1, -1, -1, -1, 0));
  for (int i = 1; i < 8; ++i) ac = _mm_or_si128(ac, x[i]);
  return _mm_movemask_epi8(_mm_cmpeq_epi16(ac, _mm_setzero_si128())) == 0xFFFF;
}

// The accurate inverse DCT of a block whose only non-zero coefficient is the DC, d (lane 0 of
// x0): the row pass gives row 0 the value sat16((d * w + 2048) >> 12) in every column, w its
// first weight, and every other row zeros; the column pass runs on that as usual.
template <bool kAligned>
inline void idct_accurate_dc(int16_t* b, V x0, int16_t w) {
  const V d = _mm_shuffle_epi32(_mm_shufflelo_epi16(x0, 0), 0);
  const V prod = _mm_madd_epi16(_mm_unpacklo_epi16(d, _mm_setzero_si128()), _mm_set1_epi32(uint16_t(w)));
  const V v32 = _mm_srai_epi32(_mm_add_epi32(prod, _mm_set1_epi32(2048)), 12);
  V y[8];
  y[0] = _mm_packs_epi32(v32, v32);
  for (int i = 1; i < 8; ++i) y[i] = _mm_setzero_si128();
  idct_accurate_columns(y);
  store_block<kAligned>(b, y);
}

inline void fdct_accurate_columns(V x[8]) {
  const V c13036 = ld(kAccurate[0]), c27146 = ld(kAccurate[1]), c21746 = ld(kAccurate[2]), c23170 = ld(kAccurate[4]),
          one = ld(kAccurate[5]);
  const V s07 = adds(x[0], x[7]), s16 = adds(x[1], x[6]), s25 = adds(x[2], x[5]), s34 = adds(x[3], x[4]);
  const V d07 = subs(x[0], x[7]), d16 = subs(x[1], x[6]), d25 = subs(x[2], x[5]), d34 = subs(x[3], x[4]);
  const V tp03 = adds(shl(s07, 3), shl(s34, 3)), tm03 = subs(shl(s07, 3), shl(s34, 3));
  const V tp12 = adds(shl(s16, 3), shl(s25, 3)), tm12 = subs(shl(s16, 3), shl(s25, 3));
  x[0] = adds(tp03, tp12);
  x[4] = subs(tp03, tp12);
  x[2] = _mm_or_si128(adds(tm03, mulhi(tm12, c27146)), one);
  x[6] = _mm_or_si128(subs(mulhi(tm03, c27146), tm12), one);
  const V c1 = _mm_or_si128(mulhi(shl(adds(d16, d25), 4), c23170), one);
  const V c2 = mulhi(shl(subs(d16, d25), 4), c23170);
  const V u = adds(shl(d07, 3), c1), v = subs(shl(d07, 3), c1);
  const V p = adds(shl(d34, 3), c2), q = subs(shl(d34, 3), c2);
  x[1] = _mm_or_si128(adds(u, mulhi(p, c13036)), one);
  x[7] = subs(mulhi(u, c13036), p);
  x[3] = subs(v, adds(q, mulhi(q, c21746)));
  x[5] = adds(adds(v, mulhi(v, c21746)), q);
}

}  // namespace
}  // namespace jcodec
