// The vector transforms, quantisers and dequantisers against scalar models of their lane
// arithmetic (written here from the flows, apart from the kernels), bit for bit, and against
// double-precision transforms within pinned bounds; every class's inverse transform slots against
// the arithmetic of the kernels they hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "jpeg/internal.h"
#include "jpeg/jcodec_cpu.h"
#include "jpeg/simd/vector_kernels.h"
#include "tests/jpeg/idct_reference.h"
#include "tests/jpeg/jpeg_test_util.h"

namespace test_vector_transforms {

using namespace jcodec;

// ---- lane arithmetic ----------------------------------------------------------------------------

int16_t w16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
// Clamps to the int16 range, the way a saturating lane operation does; sat(40000) is 32767 and
// sat(-40000) is -32768.
int16_t sat(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }
// Keeps the high 16 bits of the signed 32-bit product; the arithmetic shift rounds toward minus
// infinity, so mulhi(-1, 1) is -1, not 0.
int16_t mulhi(int16_t a, int16_t c) { return static_cast<int16_t>((int32_t(a) * c) >> 16); }
// Multiplies rather than shifts so that negative inputs are well defined, then wraps to 16 bits as
// a lane shift drops high bits: shl(16384, 1) is -32768.
int16_t shl(int16_t v, int n) { return w16(int64_t(v) * (1 << n)); }
// add and sub wrap modulo 2^16, and adds and subs below saturate; the models must pick the same
// kind as each kernel step, or results differ on large inputs.
int16_t add(int16_t a, int16_t b) { return w16(int32_t(a) + b); }
int16_t sub(int16_t a, int16_t b) { return w16(int32_t(a) - b); }
int16_t adds(int16_t a, int16_t b) { return sat(int32_t(a) + b); }
int16_t subs(int16_t a, int16_t b) { return sat(int32_t(a) - b); }
// Forces the low bit to 1; the models apply it at the same steps as the kernels, since leaving it
// out changes the last bit of some outputs.
int16_t or1(int16_t a) { return static_cast<int16_t>(a | 1); }
// Level shift and byte clamp in one step: the saturating +128, then 0..255. For example, -200
// becomes -72, then 0, and 300 becomes 255.
int16_t pack_level(int16_t v) { return static_cast<int16_t>(std::clamp<int32_t>(adds(v, 128), 0, 255)); }

// Written out so that the tables and the double-precision references use one constant.
const double kPi = 3.14159265358979323846;

// Row tables from the formula: w[r][k] = round(16384 sqrt2 cos(k pi/16) s_r), k = 4 at index 0.
struct Model {
  // Weights per folded row r, with index 0 holding k = 4; index 4 also holds k = 4, so it equals
  // index 0.
  int32_t w[4][8];
  // Filled once from entry() so that the models' inner loops only look values up.
  int32_t table[8][8][8];  // [r][u][n]
  // w must be complete before table, because entry() reads w.
  Model() {
    for (int r = 0; r < 4; ++r) {
      // Row 0 is unscaled, and row r scales by sqrt2 cos(r pi/16); rows 5 to 7 never reach here,
      // since entry() folds them.
      double s = r == 0 ? 1.0 : std::sqrt(2.0) * std::cos(r * kPi / 16);
      for (int k = 0; k < 8; ++k)
        w[r][k] = int32_t(std::lround(16384.0 * std::sqrt(2.0) * std::cos((k == 0 ? 4 : k) * kPi / 16) * s));
    }
    // All eight block rows are stored, so the row passes can index by r directly.
    for (int r = 0; r < 8; ++r)
      for (int u = 0; u < 8; ++u)
        for (int n = 0; n < 8; ++n) table[r][u][n] = entry(r, u, n);
  }
  int32_t m(int r, int u, int n) const { return table[r][u][n]; }
  // Entry for block row r, frequency u, sample n.
  int32_t entry(int r, int u, int n) const {
    // Folds rows into 0..3: row 4 uses 0, and rows 5, 6 and 7 use 3, 2 and 1.
    const int rr = r == 4 ? 0 : r > 4 ? 8 - r : r;
    // The DC frequency has the same weight at every sample n.
    if (u == 0) return w[rr][0];
    const double c = std::cos((2 * n + 1) * u * kPi / 16);
    // For u from 1 to 7, |cos((2n+1)u pi/16)| is exactly cos(k pi/16) for some k in 1..7, so the
    // nearest match finds that k. For r = 0, u = 1, n = 0 it picks k = 1 and returns 22725.
    int best = 1;
    for (int k = 1; k < 8; ++k)
      if (std::fabs(std::fabs(c) - std::cos(k * kPi / 16)) < std::fabs(std::fabs(c) - std::cos(best * kPi / 16)))
        best = k;
    // The sign of the cosine becomes the sign of the weight.
    return c < 0 ? -w[rr][best] : w[rr][best];
  }
};
// Built once, and shared by the accurate models and by the row-table test.
const Model kModel;

// Rows first, then columns, with 16-bit wrapping arithmetic throughout and no final descale; the
// outputs stay at the flow's scale.
void fdct_fast_model(int16_t* b) {
  // One 8-point butterfly in place. All inputs are read into locals before any x[] is written.
  auto flow = [](int16_t* x) {
    const int16_t s07 = add(x[0], x[7]), s16 = add(x[1], x[6]), s25 = add(x[2], x[5]), s34 = add(x[3], x[4]);
    const int16_t d07 = sub(x[0], x[7]), d16 = sub(x[1], x[6]), d25 = sub(x[2], x[5]), d34 = sub(x[3], x[4]);
    const int16_t t10 = add(s07, s34), t13 = sub(s07, s34), t11 = add(s16, s25), t12 = sub(s16, s25);
    // Doubling first makes mulhi scale by c/32768 instead of c/65536. The doubling wraps at 16
    // bits, just as the kernel's shift does.
    const int16_t z1 = mulhi(shl(add(t12, t13), 1), 23168);
    const int16_t e10 = add(d34, d25), e11 = add(d25, d16), e12 = add(d16, d07);
    const int16_t z5 = mulhi(sub(e10, e12), 25088);
    const int16_t z2 = add(mulhi(shl(e10, 1), 17792), z5);
    // Shifting by 2 instead of 1 gives this product a scale of c/16384.
    const int16_t z4 = add(mulhi(shl(e12, 2), 21376), z5);
    const int16_t z3 = mulhi(shl(e11, 1), 23168);
    const int16_t z11 = add(d07, z3), z13 = sub(d07, z3);
    x[0] = add(t10, t11), x[4] = sub(t10, t11), x[2] = add(t13, z1), x[6] = sub(t13, z1);
    x[5] = add(z13, z2), x[3] = sub(z13, z2), x[1] = add(z11, z4), x[7] = sub(z11, z4);
  };
  int16_t v[8];
  // Each row is a contiguous run of 8; each column is copied out through v and written back.
  for (int r = 0; r < 8; ++r) flow(b + 8 * r);
  for (int c = 0; c < 8; ++c) {
    for (int i = 0; i < 8; ++i) v[i] = b[8 * i + c];
    flow(v);
    for (int i = 0; i < 8; ++i) b[8 * i + c] = v[i];
  }
}

// A saturating 16-bit column pass with inputs scaled by 8 (and by 16 inside the odd part), then a
// row pass as a 32-bit dot product against kModel, descaled by 2^20 with rounding.
void fdct_accurate_model(int16_t* b) {
  for (int c = 0; c < 8; ++c) {
    int16_t x[8];
    for (int i = 0; i < 8; ++i) x[i] = b[8 * i + c];
    const int16_t s07 = adds(x[0], x[7]), s16 = adds(x[1], x[6]), s25 = adds(x[2], x[5]), s34 = adds(x[3], x[4]);
    const int16_t d07 = subs(x[0], x[7]), d16 = subs(x[1], x[6]), d25 = subs(x[2], x[5]), d34 = subs(x[3], x[4]);
    // The shifts by 3 wrap first, and only the sums and differences saturate, in the kernel's
    // order.
    const int16_t tp03 = adds(shl(s07, 3), shl(s34, 3)), tm03 = subs(shl(s07, 3), shl(s34, 3));
    const int16_t tp12 = adds(shl(s16, 3), shl(s25, 3)), tm12 = subs(shl(s16, 3), shl(s25, 3));
    // Only c1 has its low bit forced, not c2; the outputs below repeat this per position.
    const int16_t c1 = or1(mulhi(shl(adds(d16, d25), 4), 23170)), c2 = mulhi(shl(subs(d16, d25), 4), 23170);
    const int16_t u = adds(shl(d07, 3), c1), v = subs(shl(d07, 3), c1);
    const int16_t p = adds(shl(d34, 3), c2), q = subs(shl(d34, 3), c2);
    // o is in coefficient order and goes back down column c.
    int16_t o[8];
    o[0] = adds(tp03, tp12);
    o[4] = subs(tp03, tp12);
    o[2] = or1(adds(tm03, mulhi(tm12, 27146)));
    o[6] = or1(subs(mulhi(tm03, 27146), tm12));
    o[1] = or1(adds(u, mulhi(p, 13036)));
    o[7] = subs(mulhi(u, 13036), p);
    o[3] = subs(v, adds(q, mulhi(q, -21746)));
    o[5] = adds(adds(v, mulhi(v, -21746)), q);
    for (int i = 0; i < 8; ++i) b[8 * i + c] = o[i];
  }
  // Each output u is the sum over samples n of value times m(r, u, n). For a row whose values are
  // all 1024 in block row 0, u = 0 gives 8·1024·16384 = 2^27, and (2^27 + 2^19) >> 20 = 128.
  for (int r = 0; r < 8; ++r) {
    int16_t o[8];
    for (int u = 0; u < 8; ++u) {
      uint32_t s = 0;  // the paired multiply-adds wrap at 32 bits
      for (int n = 0; n < 8; ++n) s += uint32_t(int32_t(b[8 * r + n]) * kModel.m(r, u, n));
      // The unsigned total is turned back into a signed value before the arithmetic shift, so a
      // wrapped sum keeps the sign the kernel's lanes would show.
      o[u] = sat(int32_t(s + (1u << 19)) >> 20);
    }
    // Written back only after all eight outputs, because every output reads the whole row.
    std::memcpy(b + 8 * r, o, sizeof o);
  }
}

// The reverse order of the forward model: the row pass comes first, summing over frequencies u
// with the same table and descaling by 2^12; then comes a saturating column pass, a >> 5, and
// packing to 0..255.
void idct_accurate_model(int16_t* b) {
  int16_t t[64];
  for (int r = 0; r < 8; ++r)
    for (int n = 0; n < 8; ++n) {
      uint32_t s = 0;
      for (int u = 0; u < 8; ++u) s += uint32_t(int32_t(b[8 * r + u]) * kModel.m(r, u, n));
      // If the block's only value is 64, at the DC, row 0 becomes (64·16384 + 2048) >> 12 = 256 at
      // every n, and the other rows become 0.
      t[8 * r + n] = sat(int32_t(s + 2048u) >> 12);
    }
  for (int c = 0; c < 8; ++c) {
    int16_t x[8];
    for (int i = 0; i < 8; ++i) x[i] = t[8 * i + c];
    const int16_t tp17 = adds(x[1], mulhi(x[7], 13036)), tm17 = subs(mulhi(x[1], 13036), x[7]);
    const int16_t tp35 = adds(x[3], adds(x[5], mulhi(x[5], -21746)));
    const int16_t m35 = subs(x[5], adds(x[3], mulhi(x[3], -21746)));
    // The +1 on b0 and t2 and the or1 on b1 and b2 copy the kernel's rounding steps one for one.
    const int16_t b0 = adds(adds(tp17, tp35), 1), t1 = subs(tp17, tp35);
    const int16_t t2 = adds(subs(tm17, m35), 1), b3 = adds(tm17, m35);
    const int16_t b1 = or1(adds(adds(t1, t2), mulhi(adds(t1, t2), -19195)));
    const int16_t b2 = or1(adds(subs(t1, t2), mulhi(subs(t1, t2), -19195)));
    const int16_t tp26 = adds(x[2], mulhi(x[6], 27146)), tm26 = subs(mulhi(x[2], 27146), x[6]);
    const int16_t a0 = adds(adds(x[0], x[4]), tp26), a3 = subs(adds(x[0], x[4]), tp26);
    const int16_t a1 = adds(subs(x[0], x[4]), tm26), a2 = subs(subs(x[0], x[4]), tm26);
    // The bias before >> 5 is 16 for outputs 0, 1, 6 and 7, and 15 for outputs 2 to 5, as in the
    // kernel.
    const int16_t o[8] = {adds(adds(a0, 16), b0), adds(adds(a1, 16), b1), adds(adds(a2, 15), b2),
                          adds(adds(a3, 15), b3), subs(adds(a3, 15), b3), subs(adds(a2, 15), b2),
                          subs(adds(a1, 16), b1), subs(adds(a0, 16), b0)};
    // Continuing the DC-64 example: a0 is 256 and b0 is 1, so (256 + 16 + 1) >> 5 = 8, which packs
    // to 136.
    for (int i = 0; i < 8; ++i) b[8 * i + c] = pack_level(static_cast<int16_t>(o[i] >> 5));
  }
}

// Columns first, then rows, both wrapping; the descale by 16 and the packing follow the row pass
// only.
void idct_fast_model(int16_t* b) {
  // The shift by 2 before mulhi gives a scale of c/16384, and that shift wraps at 16 bits.
  auto m14 = [](int16_t v, int16_t c) { return mulhi(shl(v, 2), c); };
  auto flow = [&](int16_t* c) {
    const int16_t t13 = add(c[2], c[6]), t12 = sub(m14(sub(c[2], c[6]), 23040), t13);
    const int16_t t10 = add(c[0], c[4]), t11 = sub(c[0], c[4]);
    const int16_t e0 = add(t10, t13), e3 = sub(t10, t13), e1 = add(t11, t12), e2 = sub(t11, t12);
    const int16_t z13 = add(c[5], c[3]), z10 = sub(c[5], c[3]), z11 = add(c[1], c[7]), z12 = sub(c[1], c[7]);
    const int16_t o7 = add(z11, z13), q11 = m14(sub(z11, z13), 23040), z5 = m14(add(z10, z12), 30272);
    // Shifting by 3 gives this one product a scale of c/8192.
    const int16_t q10 = sub(m14(z12, 17728), z5), q12 = add(mulhi(shl(z10, 3), -21408), z5);
    // These must go in this order, since o5 needs o6 and o4 needs o5.
    const int16_t o6 = sub(q12, o7), o5 = sub(q11, o6), o4 = add(q10, o5);
    c[0] = add(e0, o7), c[7] = sub(e0, o7), c[1] = add(e1, o6), c[6] = sub(e1, o6);
    c[2] = add(e2, o5), c[5] = sub(e2, o5), c[4] = add(e3, o4), c[3] = sub(e3, o4);
  };
  int16_t v[8];
  for (int c = 0; c < 8; ++c) {
    for (int i = 0; i < 8; ++i) v[i] = b[8 * i + c];
    flow(v);
    for (int i = 0; i < 8; ++i) b[8 * i + c] = v[i];
  }
  for (int r = 0; r < 8; ++r) {
    flow(b + 8 * r);
    // Shown by StatedCases: with DC = 8 alone, both passes leave 8 everywhere, 8 >> 4 is 0, and
    // packing gives 128.
    for (int i = 0; i < 8; ++i) b[8 * r + i] = pack_level(static_cast<int16_t>(b[8 * r + i] >> 4));
  }
}

// The clamp to -8192..8191 keeps shl(x, 2) from wrapping. For example, 9000 clamps to 8191, and
// with t = 16384, mulhi(32764, 16384) = 8191, so (8191 + 1) >> 1 = 4096.
void quantize_fast_model(int16_t* b, const int16_t* t) {
  for (int i = 0; i < 64; ++i) {
    const int16_t x = static_cast<int16_t>(std::clamp<int32_t>(b[i], -8192, 8191));
    b[i] = static_cast<int16_t>((mulhi(shl(x, 2), t[i]) + 1) >> 1);
  }
}
// No clamp here: the inputs stay within -4096..4095, so shl(x, 3) reaches at most 32760 and at
// least -32768 without wrapping.
void quantize_accurate_model(int16_t* b, const int16_t* t) {
  for (int i = 0; i < 64; ++i) {
    // Read as unsigned so that a step of 1, stored as 32768 (int16 -32768), halves to 16384
    // instead of a negative value. Halving drops the low bit: 6553 becomes 3276, which acts as
    // 6552.
    const int16_t r = static_cast<int16_t>(static_cast<uint16_t>(t[i]) >> 1);
    b[i] = static_cast<int16_t>((mulhi(shl(b[i], 3), r) + 1) >> 1);
  }
}
void dequantize_model(int16_t* b, const int16_t* t) {
  // Products wrap modulo 2^16, with no saturation.
  for (int i = 0; i < 64; ++i) b[i] = w16(int32_t(b[i]) * t[i]);
}

// ---- cases ---------------------------------------------------------------------------------------

using BlockFn = void (*)(int16_t*);
using QuantFn = void (*)(int16_t*, const int16_t*);

// The 16 spare elements let the block at offset 1 still hold 64 values. With alignas(16), that
// offset puts it 2 bytes past a 16-byte boundary.
struct Buffers {
  // one aligned block and one at an odd 2-byte offset, with their tables
  alignas(16) int16_t a[64 + 16];
  alignas(16) int16_t ta[64 + 16];
  // at() and table() pick the aligned or offset copy independently, so the callers can mix
  // alignments.
  int16_t* at(bool aligned) { return aligned ? a : a + 1; }
  int16_t* table(bool aligned) { return aligned ? ta : ta + 1; }
};

// The input spans that fill() draws from, named for what each kernel expects.
enum class Range { Samples, Coefficients, Small, Any };

// Samples gives -128..127, Coefficients -2048..2047, and Small -4096..4095; Any keeps the low 16
// bits of the 32-bit draw, which covers the whole int16 range.
void fill(std::mt19937& rng, int16_t* b, Range r) {
  for (int i = 0; i < 64; ++i) {
    switch (r) {
      case Range::Samples: b[i] = int16_t(int(rng() % 256) - 128); break;
      case Range::Coefficients: b[i] = int16_t(int(rng() % 4096) - 2048); break;
      case Range::Small: b[i] = int16_t(int(rng() % 8192) - 4096); break;
      case Range::Any: b[i] = int16_t(rng()); break;
    }
  }
}

// Clears the coefficient rows 4 to 7, and with corner columns 4 to 7 as well (the short forms
// of the inverse transforms take these blocks, the commonest kinds with AC values at ordinary
// qualities).
void keep_top(int16_t* b, bool corner) {
  // Row is i / 8 and column is i % 8; with corner set, only the top-left 4 x 4 survives.
  for (int i = 0; i < 64; ++i)
    if (i / 8 >= 4 || (corner && i % 8 >= 4)) b[i] = 0;
}

// Nine blocks: seven constant fills at sample, coefficient and int16 limits, one checkerboard of
// the two int16 extremes, and one with the DC at 32767 alone.
std::vector<std::vector<int16_t>> extremes() {
  std::vector<std::vector<int16_t>> out;
  for (int16_t v : {-128, 127, 2048, -2048, 32767, -32767, -32768})
    out.emplace_back(64, v);
  std::vector<int16_t> alt(64);
  // Adding the row index flips the parity on each row, so neighbours alternate both along and
  // across rows.
  for (int i = 0; i < 64; ++i) alt[i] = (i + i / 8) & 1 ? 32767 : -32768;
  out.push_back(alt);
  std::vector<int16_t> dc(64, 0);
  dc[0] = 32767;
  out.push_back(dc);
  return out;
}

// One table row: a kernel, the model it must equal bit for bit, and the input range it is fed.
struct BlockCase {
  const char* name;
  BlockFn kernel;
  BlockFn model;
  Range range;
};

TEST(JpegVectorTransforms, BlockKernelsMatchTheirLaneModels) {
  const BlockCase cases[] = {
      {"fdct_fast_v64", fdct_fast_v64, fdct_fast_model, Range::Samples},
      {"fdct_accurate_v64", fdct_accurate_v64, fdct_accurate_model, Range::Samples},
      {"fdct_accurate_v64x", fdct_accurate_v64x, fdct_accurate_model, Range::Samples},
      {"fdct_accurate_v128", fdct_accurate_v128, fdct_accurate_model, Range::Samples},
      {"fdct_accurate_v128 (AVX2)", fdct_accurate_v128_avx2, fdct_accurate_model, Range::Samples},
      {"idct_fast_8x8_v64", idct_fast_8x8_v64, idct_fast_model, Range::Coefficients},
      {"idct_accurate_8x8_v64", idct_accurate_8x8_v64, idct_accurate_model, Range::Coefficients},
      {"idct_accurate_8x8_v64x", idct_accurate_8x8_v64x, idct_accurate_model, Range::Coefficients},
      {"idct_accurate_8x8_v128", idct_accurate_8x8_v128, idct_accurate_model, Range::Coefficients},
      {"idct_accurate_8x8_v128 (AVX2)", idct_accurate_8x8_v128_avx2, idct_accurate_model, Range::Coefficients},
  };
  // Printed once, so a run without AVX2 says why those rows did not run.
  if (!jpeg_avx2_available()) std::printf("no AVX2 on this processor: the AVX2 rows are skipped\n");
  std::mt19937 rng(31);
  Buffers buf;
  for (const BlockCase& c : cases) {
    // Each case checks by function pointer whether it is one of the two AVX2 kernels.
    if ((c.kernel == idct_accurate_8x8_v128_avx2 || c.kernel == fdct_accurate_v128_avx2) && !jpeg_avx2_available())
      continue;
    SCOPED_TRACE(c.name);
    int bad = 0;
    // 100000 random blocks, then 64 blocks cycling through the nine extremes. A kernel stops after
    // its third mismatch, so a broken kernel cannot flood the log.
    for (int n = 0; n < 100000 + 64 && bad < 3; ++n) {
      // Odd n takes the aligned block and even n the offset one, so both addresses see every kind
      // of input.
      const bool aligned = n & 1;
      int16_t* b = buf.at(aligned);
      int16_t want[64];
      if (n < 100000) {
        // every fourth block over the whole 16-bit range: the arithmetic is defined everywhere
        fill(rng, b, n % 4 == 3 ? Range::Any : c.range);
        // With coefficient input, n % 8 equal to 5 keeps rows 0..3, and 6 or 7 keep the corner;
        // for 7 this falls on a full-range block, because n % 4 is 3.
        if (c.range == Range::Coefficients && n % 8 >= 5) keep_top(b, n % 8 != 5);
        // nearly flat blocks of samples out to +-400, whose column sums cross the range where the
        // forward row pass may add mirrored values in 16 bits
        if (c.range == Range::Samples && n % 4 == 1) {
          // base is in -400..400 and the noise in -4..4, so whole columns sum past what the sample
          // range alone would reach.
          const int base = int(rng() % 801) - 400;
          for (int i = 0; i < 64; ++i) b[i] = int16_t(base + int(rng() % 9) - 4);
        }
      } else {
        const auto ex = extremes();
        // 128 bytes is the 64 int16 values.
        std::memcpy(b, ex[(n - 100000) % ex.size()].data(), 128);
      }
      // The model runs on a copy and the kernel in place, so both start from the same bytes.
      std::memcpy(want, b, sizeof want);
      c.model(want);
      c.kernel(b);
      if (std::memcmp(want, b, sizeof want) != 0) {
        ++bad;
        ADD_FAILURE() << "block " << n << (aligned ? " aligned" : " unaligned");
      }
    }
  }
}

// Each inverse transform slot of every class's table, with each member set, against the arithmetic
// of the kernel the class map puts there: the 8x8 slots of classes 3 to 6 against their lane
// models, every other slot against the generic arithmetic (idct_reference).
TEST(JpegVectorTransforms, InverseSlotsOfEveryClassFollowTheirArithmetic) {
  using Ref = bool (*)(int16_t*);
  namespace r = idct_reference;
  // Captureless lambdas convert to the plain function pointer Ref. They always return true,
  // because the lane models give a result for every input.
  const Ref fast_lanes = [](int16_t* b) {
    idct_fast_model(b);
    return true;
  };
  const Ref accurate_lanes = [](int16_t* b) {
    idct_accurate_model(b);
    return true;
  };
  struct Slot {
    const char* name;
    // A pointer to member, so one loop can read any slot from whichever table the init fills.
    JpegBlockFn JPEG_DISPATCH_TABLE::*slot;
    Ref generic, vector;
  };
  // Only the 8x8 slots have distinct vector references; the smaller ones use the generic
  // arithmetic in both columns.
  const Slot slots[] = {
      {"idct_fast_8x8", &JPEG_DISPATCH_TABLE::idct_fast_8x8, r::fast_8x8, fast_lanes},
      {"idct_fast_4x4", &JPEG_DISPATCH_TABLE::idct_fast_4x4, r::fast_4x4, r::fast_4x4},
      {"idct_fast_2x2", &JPEG_DISPATCH_TABLE::idct_fast_2x2, r::fast_2x2, r::fast_2x2},
      {"idct_fast_1x1", &JPEG_DISPATCH_TABLE::idct_fast_1x1, r::fast_1x1, r::fast_1x1},
      {"idct_accurate_8x8", &JPEG_DISPATCH_TABLE::idct_accurate_8x8, r::accurate_8x8, accurate_lanes},
      {"idct_accurate_4x4", &JPEG_DISPATCH_TABLE::idct_accurate_4x4, r::accurate_4x4, r::accurate_4x4},
      {"idct_accurate_2x2", &JPEG_DISPATCH_TABLE::idct_accurate_2x2, r::accurate_2x2, r::accurate_2x2},
      {"idct_accurate_1x1", &JPEG_DISPATCH_TABLE::idct_accurate_1x1, r::accurate_1x1, r::accurate_1x1},
  };
  // Classes 0..6 each run with SSE2 members, and AVX2 members are tried only for class 6, and only
  // when the processor has AVX2.
  for (int cls = 0; cls <= 6; ++cls)
    for (const jt::MemberSet set : {jt::MemberSet::Sse2, jt::MemberSet::Avx2}) {
      if (set == jt::MemberSet::Avx2 && (cls != 6 || !jpeg_avx2_available())) continue;  // class 6's own
      const jt::ClassScope scope(cls, set);
      JPEG_IMAGE_PROPS p{};
      ASSERT_EQ(JpegCodecInit(&p), 0);
      for (const Slot& s : slots) {
        SCOPED_TRACE(std::string(s.name) + ", class " + std::to_string(cls) +
                     (set == jt::MemberSet::Avx2 ? ", AVX2 members" : ""));
        // Reads the slot from the table that this init filled.
        const JpegBlockFn kernel = p.state.table->*s.slot;
        // For classes below 3, every slot is held to the generic arithmetic, including 8x8.
        const Ref ref = cls >= 3 ? s.vector : s.generic;
        // Reseeded for each slot, so every slot of every class sees the same 400 blocks.
        std::mt19937 rng(140);
        int bad = 0;
        for (int n = 0; n < 400 && bad < 3; ++n) {
          alignas(32) int16_t b[64], want[64];
          // The magnitude cycles through four entries of kMagnitudes, one per block.
          r::random_block(rng, r::kMagnitudes[n % 4], b);
          std::memcpy(want, b, sizeof want);
          if (!ref(want)) continue;  // past 32 bits: no result stated
          kernel(b);
          if (std::memcmp(want, b, sizeof want) != 0) {
            ++bad;
            ADD_FAILURE() << "block " << n;
          }
        }
        // Called once for each slot, after that slot's blocks have run.
        p.state.table->kernel_leave();
      }
      // Each init is paired with a free before the next class or member set.
      EXPECT_EQ(JpegCodecFree(&p), 0);
    }
}

// The decoder's one-pass form: the dequantiser's products, then the accurate inverse DCT.
void dequant_idct_model(int16_t* b, const int16_t* t) {
  // Dequantisation comes first, so any 16-bit wrap of a product is already in the input the
  // transform sees.
  dequantize_model(b, t);
  idct_accurate_model(b);
}

// The encoder's one-pass form: the accurate forward DCT, then the accurate quantiser.
void fdct_quant_model(int16_t* b, const int16_t* t) {
  // The quantiser works on the forward transform's saturated outputs.
  fdct_accurate_model(b);
  quantize_accurate_model(b, t);
}

TEST(JpegVectorTransforms, QuantisersMatchTheirLaneModels) {
  struct Case {
    const char* name;
    QuantFn kernel, model;
    Range range;
    // Marks kernels whose table holds reciprocals 32768/q, rather than arbitrary values in
    // 0..32767.
    bool unsigned_table;
  };
  const Case cases[] = {
      {"quantize_fast_v64", quantize_fast_v64, quantize_fast_model, Range::Any, false},
      {"quantize_accurate_v64", quantize_accurate_v64, quantize_accurate_model, Range::Small, true},
      {"quantize_accurate_v64s", quantize_accurate_v64s, quantize_accurate_model, Range::Small, true},
      {"quantize_accurate_v128", quantize_accurate_v128, quantize_accurate_model, Range::Small, true},
      {"dequantize_accurate_v64", dequantize_accurate_v64, dequantize_model, Range::Any, false},
      {"dequantize_accurate_v128", dequantize_accurate_v128, dequantize_model, Range::Any, false},
      {"idct_accurate_8x8_dequant_v128", idct_accurate_8x8_dequant_v128, dequant_idct_model, Range::Any, false},
      {"idct_accurate_8x8_dequant_v128 (AVX2)", idct_accurate_8x8_dequant_v128_avx2, dequant_idct_model, Range::Any,
       false},
      {"fdct_accurate_quant_v128", fdct_accurate_quant_v128, fdct_quant_model, Range::Samples, true},
      {"fdct_accurate_quant_v128 (AVX2)", fdct_accurate_quant_v128_avx2, fdct_quant_model, Range::Samples, true},
  };
  std::mt19937 rng(32);
  Buffers buf;
  for (const Case& c : cases) {
    const bool avx2 = c.kernel == idct_accurate_8x8_dequant_v128_avx2 || c.kernel == fdct_accurate_quant_v128_avx2;
    if (avx2 && !jpeg_avx2_available()) continue;
    SCOPED_TRACE(c.name);
    int bad = 0;
    for (int n = 0; n < 100000 && bad < 3; ++n) {
      // Bit 0 of n picks the block's alignment and bit 1 the table's, so all four pairings occur.
      const bool ab = n & 1, at = n & 2;
      int16_t* b = buf.at(ab);
      int16_t* t = buf.table(at);
      fill(rng, b, c.range);
      for (int i = 0; i < 64; ++i) {
        // reciprocals of steps 1..255 as the preparations make them
        const int32_t q = 1 + int32_t(rng() % 255);
        t[i] = c.unsigned_table ? int16_t(uint16_t(32768 / q)) : int16_t(rng() % 32768);
      }
      // Blocks whose only non-zero product is the DC (flat areas are mostly these): AC values of
      // zero, or AC values whose products wrap to zero, beside a DC from anywhere in the range.
      if (c.range == Range::Any && n % 8 == 5) std::fill(b + 1, b + 64, int16_t(0));
      if (c.range == Range::Any && n % 8 == 7)
        for (int i = 1; i < 64; ++i) {
          // Value and step are multiples of 4096 and 16, so every product is a multiple of 65536
          // and wraps to 0 in 16 bits.
          b[i] = int16_t(4096 * int(rng() % 8) - 16384);
          t[i] = int16_t(16 * (rng() % 2048));
        }
      // Blocks with values in rows 0 to 3 alone or in the top-left 4 x 4 corner alone, or whose
      // products outside that corner wrap to zero.
      if (c.range == Range::Any && (n % 8 == 1 || n % 8 == 2)) keep_top(b, n % 8 == 1);
      // The same wrap-to-zero products as above, placed outside the top-left corner only.
      if (c.range == Range::Any && n % 8 == 3)
        for (int i = 0; i < 64; ++i)
          if (i / 8 >= 4 || i % 8 >= 4) {
            b[i] = int16_t(4096 * int(rng() % 8) - 16384);
            t[i] = int16_t(16 * (rng() % 2048));
          }
      int16_t want[64];
      std::memcpy(want, b, sizeof want);
      c.model(want, t);
      c.kernel(b, t);
      // A byte compare, so the sign and every bit of each output must agree.
      if (std::memcmp(want, b, sizeof want) != 0) {
        ++bad;
        ADD_FAILURE() << "block " << n;
      }
    }
  }
}

// The two-block member against the one-pass model on each block: every mix of blocks with
// AC values, blocks with values in rows 0 to 3 or the top-left corner alone and blocks whose
// only non-zero product is the DC, each with its own table.
TEST(JpegVectorTransforms, TwoBlockDequantTransformIsTwoOneBlockOnes) {
  // There is no SSE2 form of the two-block member to fall back on, so the whole test is skipped.
  if (!jpeg_avx2_available()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 rng(33);
  alignas(32) int16_t b[2][64], t[2][64];
  for (int n = 0; n < 40000; ++n) {
    int16_t want[2][64];
    for (int k = 0; k < 2; ++k) {
      fill(rng, b[k], n % 4 == 3 ? Range::Any : Range::Coefficients);
      // Plain steps from 1 to 255, not reciprocals, as the dequantiser multiplies by them.
      for (int i = 0; i < 64; ++i) t[k][i] = int16_t(1 + rng() % 255);
      // Bits 2..7 of n choose each block's shape separately: bit 2+k for DC alone, bit 4+k for
      // trimming, and bit 6+k for corner versus rows. Across n modulo 256, every mix for the two
      // blocks occurs.
      if ((n >> (2 + k)) & 1) std::fill(b[k] + 1, b[k] + 64, int16_t(0));  // DC alone
      if ((n >> (4 + k)) & 1) keep_top(b[k], (n >> (6 + k)) & 1);             // rows 0-3, or corner
      std::memcpy(want[k], b[k], sizeof want[k]);
      dequant_idct_model(want[k], t[k]);
    }
    // Both blocks go through one call, and each must equal its own one-block result.
    idct_accurate_8x8_dequant_x2_avx2(b[0], t[0], b[1], t[1]);
    ASSERT_EQ(0, std::memcmp(want[0], b[0], sizeof want[0])) << "block " << n << " first";
    ASSERT_EQ(0, std::memcmp(want[1], b[1], sizeof want[1])) << "block " << n << " second";
  }
}

TEST(JpegVectorTransforms, StatedCases) {
  alignas(16) int16_t b[64], t[80], g[64];
  // all -128 through the fast pair gives the generic DC
  const int16_t steps[64] = {16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57,
                             69, 56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64,
                             81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
  prepare_fast_encoder(steps, t);
  std::fill(b, b + 64, int16_t(-128));
  std::fill(g, g + 64, int16_t(-128));
  fdct_fast_v64(b);
  quantize_fast_v64(b, t);
  fdct_fast(g);
  quantize_fast(g, t);
  // Only the DC is compared; the AC outputs of the two fast pairs are not required to agree here.
  EXPECT_EQ(b[0], g[0]);

  // 9000 quantises as 8191
  std::fill(t, t + 64, int16_t(16384));
  std::fill(b, b + 64, int16_t(0));
  b[5] = 9000;
  quantize_fast_v64(b, t);
  EXPECT_EQ(b[5], (8191 * 16384 + 0x4000) >> 15);
  // inside the clamp the fast quantiser is the generic one
  std::mt19937 rng(5);
  for (int n = 0; n < 1000; ++n) {
    // The inputs stay inside -8192..8191, where the clamp does nothing.
    for (int i = 0; i < 64; ++i) b[i] = g[i] = int16_t(int(rng() % 16384) - 8192), t[i] = int16_t(rng() % 32768);
    quantize_fast_v64(b, t);
    quantize_fast(g, t);
    ASSERT_EQ(0, std::memcmp(b, g, 128));
  }

  // a step of 5 gives the reciprocal 6553, which acts as 6552
  std::fill(t, t + 64, int16_t(6553));
  for (int16_t x : {1000, -1000, 4095, -4096, 123}) {
    std::fill(b, b + 64, x);
    quantize_accurate_v64(b, t);
    EXPECT_EQ(b[0], (int32_t(x) * 6552 + 0x4000) >> 15) << x;
  }

  // the accurate dequantiser is the generic one on any input
  for (int n = 0; n < 1000; ++n) {
    // Full-range values and tables, including negatives, since the products wrap the same way in
    // both.
    for (int i = 0; i < 64; ++i) b[i] = g[i] = int16_t(rng()), t[i] = int16_t(rng());
    dequantize_accurate_v64(b, t);
    dequantize_accurate(g, t);
    ASSERT_EQ(0, std::memcmp(b, g, 128));
  }

  // DC = 8 alone: 128 everywhere, where the generic fast transform gives 129
  std::fill(b, b + 64, int16_t(0));
  std::fill(g, g + 64, int16_t(0));
  b[0] = g[0] = 8;
  idct_fast_8x8_v64(b);
  idct_fast_8x8(g);
  // Matches the trace in idct_fast_model: the vector member's descale gives 128 here.
  EXPECT_EQ(b[0], 128);
  EXPECT_EQ(b[63], 128);
  EXPECT_EQ(g[0], 129);

  // inverse outputs stay samples for extreme coefficients
  for (BlockFn f : {idct_fast_8x8_v64, idct_accurate_8x8_v64, idct_accurate_8x8_v64x, idct_accurate_8x8_v128}) {
    for (const auto& e : extremes()) {
      std::memcpy(b, e.data(), 128);
      f(b);
      for (int i = 0; i < 64; ++i) ASSERT_TRUE(b[i] >= 0 && b[i] <= 255);
    }
    for (int n = 0; n < 1000; ++n) {
      for (int i = 0; i < 64; ++i) b[i] = int16_t(rng());
      f(b);
      for (int i = 0; i < 64; ++i) ASSERT_TRUE(b[i] >= 0 && b[i] <= 255);
    }
  }
}

TEST(JpegVectorTransforms, RowTablesHoldTheListedValues) {
  // Returned by reference to an 8-element array, so the listed indices can be read directly.
  const int16_t(&r0)[8] = vector_row_table(0);
  const int16_t(&r1)[8] = vector_row_table(1);
  // index 0 is k = 4, then k = 1, 2, 3, 5, 6, 7
  const int16_t want0[7] = {16384, 22725, 21407, 19266, 12873, 8867, 4520};
  const int order[7] = {0, 1, 2, 3, 5, 6, 7};
  // Index 4 is skipped because it repeats k = 4, the value already held at index 0.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(r0[order[i]], want0[i]) << i;
  // Row 1 checks only its first four listed values; the loop below covers the rest through the
  // model.
  const int16_t want1[4] = {22725, 31521, 29692, 26722};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r1[order[i]], want1[i]) << i;
  // the model builds the same tables independently
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 8; ++k) EXPECT_EQ(vector_row_table(r)[k], kModel.w[r][k]) << r << "," << k;
}

// ---- against double precision ----------------------------------------------------------------------

double cu(int u) { return u == 0 ? 1.0 / std::sqrt(2.0) : 1.0; }

// A separable orthonormal DCT-II in doubles, with u the column frequency and v the row frequency.
void fdct_ref(const int16_t* f, double* F) {
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 8; ++u) {
      double s = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          s += f[8 * y + x] * std::cos((2 * x + 1) * u * kPi / 16) * std::cos((2 * y + 1) * v * kPi / 16);
      // The factors cu and 1/4 make it orthonormal: a flat block of -128 gives F[0] = -1024.
      F[8 * v + u] = s * cu(u) * cu(v) / 4;
    }
}

// The exact inverse of fdct_ref, with cu kept inside the sum.
void idct_ref(const int16_t* F, double* f) {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      double s = 0;
      for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u)
          s += cu(u) * cu(v) * F[8 * v + u] * std::cos((2 * x + 1) * u * kPi / 16) * std::cos((2 * y + 1) * v * kPi / 16);
      f[8 * y + x] = s / 4;
    }
}

// Peak error over random sample blocks: forward (coefficients) and inverse (samples).
TEST(JpegVectorTransforms, WithinPinnedBoundsOfTheExactTransforms) {
  std::mt19937 rng(33);
  double fwd_peak = 0, inv_peak = 0;
  int16_t b[64], c[64];
  double F[64], f[64];
  for (int n = 0; n < 3000; ++n) {
    // smooth blocks, like pictures, and plain noise
    const int base = int(rng() % 200) - 100;
    for (int i = 0; i < 64; ++i)
      b[i] = int16_t(n & 1 ? int(rng() % 256) - 128 : std::clamp(base + int(rng() % 41) - 20 + (i % 8) * 3, -128, 127));
    fdct_ref(b, F);
    std::memcpy(c, b, sizeof c);
    fdct_accurate_v128(c);
    for (int i = 0; i < 64; ++i) fwd_peak = std::max(fwd_peak, std::fabs(c[i] - F[i]));
    // the inverse of the exact coefficients rounded
    for (int i = 0; i < 64; ++i) c[i] = int16_t(std::lround(F[i]));
    idct_ref(c, f);
    idct_accurate_8x8_v128(c);
    for (int i = 0; i < 64; ++i) {
      // The reference adds 128 and clamps like the kernel but stays unrounded, so even a perfect
      // kernel shows up to 0.5 of error.
      const double want = std::clamp(f[i] + 128, 0.0, 255.0);
      inv_peak = std::max(inv_peak, std::fabs(c[i] - want));
    }
  }
  // Recorded in the test report, so drift stays visible below the bound.
  RecordProperty("forward_peak", std::to_string(fwd_peak));
  RecordProperty("inverse_peak", std::to_string(inv_peak));
  // measured: 0.664 and 0.601
  EXPECT_LE(fwd_peak, 0.75);
  EXPECT_LE(inv_peak, 0.75);
  std::printf("accurate forward peak %.3f, inverse peak %.3f\n", fwd_peak, inv_peak);
}

// The fast members against the generic fast ones (same scale, coarser multipliers).
TEST(JpegVectorTransforms, FastMembersNearTheGenericOnes) {
  // The peaks here are integer differences between two integer transforms, not errors against the
  // exact values.
  std::mt19937 rng(34);
  int fwd_peak = 0, inv_peak = 0;
  int16_t a[64], g[64];
  for (int n = 0; n < 20000; ++n) {
    for (int i = 0; i < 64; ++i) a[i] = g[i] = int16_t(int(rng() % 256) - 128);
    fdct_fast_v64(a);
    fdct_fast(g);
    for (int i = 0; i < 64; ++i) fwd_peak = std::max(fwd_peak, std::abs(a[i] - g[i]));
    // With n % 3 == 0, the DC is in 0..511 and the AC values in -32..479; otherwise the DC is in
    // 0..63 and the AC values in -32..31.
    for (int i = 0; i < 64; ++i) a[i] = g[i] = int16_t((n % 3 == 0 ? int(rng() % 512) : int(rng() % 64)) - (i ? 32 : 0));
    idct_fast_8x8_v64(a);
    idct_fast_8x8(g);
    for (int i = 0; i < 64; ++i) inv_peak = std::max(inv_peak, std::abs(a[i] - g[i]));
  }
  // measured on this generator: 22 and 6 (noise blocks; the truncated products of the first
  // pass are scaled up by the second)
  EXPECT_LE(fwd_peak, 22);
  // Both bounds equal the peaks measured with this seed, so any change in either fast path shows
  // here.
  EXPECT_LE(inv_peak, 6);
  std::printf("fast forward peak %d, inverse peak %d\n", fwd_peak, inv_peak);
}

}  // namespace test_vector_transforms
