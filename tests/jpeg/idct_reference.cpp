// The inverse transforms' integer arithmetic step by step, each step checked against 32 bits.
#include "tests/jpeg/idct_reference.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace idct_reference {

namespace {

// One value of the 32-bit arithmetic, held wide; a value outside 32 bits marks the block.
bool g_in_range = true;

struct V {
  int64_t v;
  V(int64_t x = 0) : v(x) {  // implicit: plain numbers enter the steps as they are
    if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max()) g_in_range = false;
  }
};
V operator+(V a, V b) { return V(a.v + b.v); }
V operator-(V a, V b) { return V(a.v - b.v); }
V operator*(V a, V b) { return V(a.v * b.v); }
V operator>>(V a, int n) { return V(a.v >> n); }  // arithmetic: floors
V operator<<(V a, int n) { return V(a.v * (int64_t(1) << n)); }
bool zero(V a) { return a.v == 0; }

// A block's transform starts in range; its result says whether it stayed there.
void start_block() { g_in_range = true; }
bool block_in_range() { return g_in_range; }

// A 16-bit store keeps the low 16 bits.
int16_t low16(V a) { return static_cast<int16_t>(static_cast<uint16_t>(a.v & 0xFFFF)); }

// Level shift and saturation in one step.
int16_t clamp8(V x) {
  if (x.v < -128) return 0;
  if (x.v > 127) return 255;
  return static_cast<int16_t>(x.v + 128);
}

// Q15 product, rounded.
V mul(V v, int64_t c) { return (v * c + 0x4000) >> 15; }

// mul(v, 46341) halved, the quotient rounded toward zero.
V half(V v) {
  const V m = mul(v, 46341);
  return V(m.v / 2);
}

// Entries 0 to 7 of a column.
void read_column(const int16_t* b, int col, V* c) {
  for (int i = 0; i < 8; ++i) c[i] = b[8 * i + col];
}

// ---- fast family ----

void fast_flow(const V* c, V* out) {
  const V e = mul(c[5] + c[7] - c[3] - c[1], 25080);
  const V f = mul(c[1] + c[7] - c[5] - c[3], 46341);
  const V g = c[1] + c[3] + c[5] + c[7];
  const V h = e - mul(c[5] - c[3], 85627);
  const V l = mul(c[1] - c[7], 35468) - e - g;
  const V u = c[2] + c[6];
  const V v = mul(c[2] - c[6], 46341) - u;
  const V t0 = c[0] + c[4], t1 = c[0] - c[4];
  // out4 = t0 - u + (h + f - l), out3 = t0 - u - (h + f - l): the last pair the other way round
  const V even[4] = {t0 + u, t1 + v, t1 - v, t0 - u}, odd[4] = {g, l, f - l, V(0) - (h + f - l)};
  for (int i = 0; i < 4; ++i) {
    out[i] = even[i] + odd[i];
    out[7 - i] = even[i] - odd[i];
  }
}

// Four outputs from entries 0 to 7 of a column or row (entry 4 unused).
void fast4_flow(const V* c, V* o) {
  const V e = half(c[2] - c[6]);
  const V p = c[5] - c[3];
  const V d = c[1] - c[7];
  const V k1 = (d * 60548 - p * 25080 + 0x8000) >> 16;
  const V k2 = (p * 60547 + d * 25080 + 0x8000) >> 16;
  o[0] = c[0] + e + k1;
  o[1] = c[0] - e + k2;
  o[2] = c[0] - e - k2;
  o[3] = c[0] + e - k1;
}

// Two outputs from entries 0, 1, 3, 5 and 7.
void fast2_flow(const V* c, V* o) {
  const V k = ((c[1] - c[7]) * 85627 + (c[5] - c[3]) * 35468 + 0x10000) >> 17;
  o[0] = c[0] + k;
  o[1] = c[0] - k;
}

// The fast transforms' two passes in place: the columns given, the first n results of each
// stored as 16 bits in its rows 0 to n - 1; then those rows, the first n results of each
// levelled into it.
bool fast_passes(int16_t* b, std::initializer_list<int> columns, int n, void (*flow)(const V*, V*)) {
  start_block();
  V c[8], o[8];
  for (int col : columns) {
    read_column(b, col, c);
    flow(c, o);
    for (int i = 0; i < n; ++i) b[8 * i + col] = low16(o[i]);
  }
  for (int r = 0; r < n; ++r) {
    for (int i = 0; i < 8; ++i) c[i] = b[8 * r + i];
    flow(c, o);
    for (int i = 0; i < n; ++i) b[8 * r + i] = clamp8((o[i] + 8) >> 4);
  }
  return block_in_range();
}

// ---- accurate family ----

void accurate_flow(const V* c, V* s, int64_t rnd, int sh) {
  const V f = c[1] * 6393 - c[7] * 32138;
  const V g = c[5] * 27246 - c[3] * 18205;
  const V h = c[7] * 6393 + c[1] * 32138;
  const V l = c[5] * 18205 + c[3] * 27246;
  const V e = ((f + g + 2048) >> 12) * 5793;
  const V t = ((h + l + 2048) >> 12) * 5793;
  const V p = h + f - l - g;
  const V q = h + g - l - f;
  const V r = (c[0] - c[4]) << 15;
  const V u = (c[0] + c[4]) << 15;
  const V w = c[2] * 42813 + c[6] * 17734;
  const V bb = c[2] * 17734 - c[6] * 42813;
  // s0 = t + u + w, s7 = u + w - t, s1 = p + r + bb, s6 = r + bb - p, s2 = q + (r - bb),
  // s5 = (r - bb) - q, s3 = e + (u - w), s4 = (u - w) - e
  const V sums[8] = {t + u + w,   p + r + bb,   q + (r - bb), e + (u - w),
                     (u - w) - e, (r - bb) - q, r + bb - p,   u + w - t};
  for (int i = 0; i < 8; ++i) s[i] = (sums[i] + rnd) >> sh;
}

// The 4-point accurate flow (entries 0 to 7, entry 4 unused).
void accurate4_flow(const V* c, V* o, int64_t rnd, int sh) {
  const V tmp0 = c[0] * 16384;
  const V z = c[2] * 15137 - c[6] * 6270;
  const V tmp10 = tmp0 + z, tmp12 = tmp0 - z;
  const V tmp2 = c[3] * 7373 + c[1] * 20995 - c[5] * 4926 - c[7] * 4176;
  const V tmp0b = c[5] * 11893 + c[1] * 8697 - c[3] * 17799 - c[7] * 1730;
  o[0] = (tmp10 + tmp2 + rnd) >> sh;
  o[3] = (tmp10 - tmp2 + rnd) >> sh;
  o[1] = (tmp12 + tmp0b + rnd) >> sh;
  o[2] = (tmp12 - tmp0b + rnd) >> sh;
}

// The 2-point accurate flow (entries 0, 1, 3, 5, 7).
void accurate2_flow(const V* c, V* o, int64_t rnd, int sh) {
  const V z = c[5] * 6967 + c[1] * 29692 - c[7] * 5906 - c[3] * 10426;
  o[0] = (c[0] * 32768 + z + rnd) >> sh;
  o[1] = (c[0] * 32768 - z + rnd) >> sh;
}

// The reduced accurate transforms. The flow reads the same entries of a column or row as the
// columns it runs over: those columns into a 32-bit scratch of n rows, a column whose entries past
// c0 are zero giving c0 * 4 in each; then each scratch row, one whose entries past s0 are zero
// giving clamp8((s0 + 16) >> 5) in each; into the first n values of the first n block rows.
struct AccurateReduced {
  std::initializer_list<int> reads;
  int n;
  void (*flow)(const V*, V*, int64_t, int);
  int64_t column_rnd, row_rnd;
  int column_sh, row_sh;
};

bool accurate_passes(int16_t* b, const AccurateReduced& a) {
  start_block();
  auto only_first = [&](const V* x) {
    for (int i : a.reads)
      if (i != 0 && !zero(x[i])) return false;
    return true;
  };
  V scratch[4][8], c[8], o[4];
  for (int col : a.reads) {
    read_column(b, col, c);
    if (only_first(c)) std::fill(o, o + a.n, c[0] * 4);
    else a.flow(c, o, a.column_rnd, a.column_sh);
    for (int i = 0; i < a.n; ++i) scratch[i][col] = o[i];
  }
  for (int r = 0; r < a.n; ++r) {
    if (only_first(scratch[r])) {
      std::fill(b + 8 * r, b + 8 * r + a.n, clamp8((scratch[r][0] + 16) >> 5));
      continue;
    }
    a.flow(scratch[r], o, a.row_rnd, a.row_sh);
    for (int i = 0; i < a.n; ++i) b[8 * r + i] = clamp8(o[i]);
  }
  return block_in_range();
}

}  // namespace

bool fast_8x8(int16_t* b) { return fast_passes(b, {0, 1, 2, 3, 4, 5, 6, 7}, 8, fast_flow); }
bool fast_4x4(int16_t* b) { return fast_passes(b, {0, 1, 2, 3, 5, 6, 7}, 4, fast4_flow); }
bool fast_2x2(int16_t* b) { return fast_passes(b, {0, 1, 3, 5, 7}, 2, fast2_flow); }

bool fast_1x1(int16_t* b) {
  const int32_t c0 = b[0];
  b[0] = static_cast<int16_t>(c0 < -2056 ? 0 : c0 >= 2040 ? 255 : ((c0 + 8) >> 4) + 128);
  return true;
}

bool accurate_8x8(int16_t* b) {
  start_block();
  V scratch[64], c[8];
  for (int r = 0; r < 8; ++r) {
    for (int i = 0; i < 8; ++i) c[i] = b[8 * r + i];
    accurate_flow(c, scratch + 8 * r, 2048, 12);
  }
  for (int col = 0; col < 8; ++col) {
    V o[8];
    for (int i = 0; i < 8; ++i) c[i] = scratch[8 * i + col];
    accurate_flow(c, o, 0x100000, 21);
    for (int i = 0; i < 8; ++i) b[8 * i + col] = clamp8(o[i]);
  }
  return block_in_range();
}

bool accurate_4x4(int16_t* b) {
  return accurate_passes(b, {{0, 1, 2, 3, 5, 6, 7}, 4, accurate4_flow, 2048, 0x40000, 12, 19});
}

bool accurate_2x2(int16_t* b) {
  return accurate_passes(b, {{0, 1, 3, 5, 7}, 2, accurate2_flow, 4096, 0x80000, 13, 20});
}

bool accurate_1x1(int16_t* b) {
  const int32_t c0 = b[0];
  b[0] = static_cast<int16_t>(c0 < -1028 ? 0 : c0 >= 1020 ? 255 : ((c0 + 4) >> 3) + 128);
  return true;
}

void dequantize_plain(int16_t* b, const int16_t* q) {
  for (int i = 0; i < 64; ++i) b[i] = static_cast<int16_t>(static_cast<uint16_t>(int32_t(b[i]) * q[i]));
}

void random_block(std::mt19937& rng, int magnitude, int16_t* b) {
  const int k = 1 + int(rng() % 8);
  const uint32_t sparse = rng() % 3;  // every value present, one in two, one in four
  std::fill(b, b + 64, int16_t(0));
  for (int r = 0; r < k; ++r)
    for (int col = 0; col < k; ++col)
      if ((rng() & ((1u << sparse) - 1)) == 0) b[8 * r + col] = int16_t(int(rng() % (2 * magnitude + 1)) - magnitude);
}

}  // namespace idct_reference
