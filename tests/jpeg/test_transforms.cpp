// The transform kernels against double-precision references, and the inverse ones bit for bit
// against their integer arithmetic (idct_reference).
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>

#include "jpeg/internal.h"
#include "tests/jpeg/idct_reference.h"

namespace {

using namespace jcodec;

const double kPi = 3.14159265358979323846;

double cu(int u) { return u == 0 ? 1.0 / std::sqrt(2.0) : 1.0; }

struct CosTable {
  double c[8][8];  // c[x][u] = cos((2x + 1) u pi / 16)
  CosTable() {
    for (int x = 0; x < 8; ++x)
      for (int u = 0; u < 8; ++u) c[x][u] = std::cos((2 * x + 1) * u * kPi / 16);
  }
};
const CosTable kCos;

// Separable double-precision transforms.
void fdct_ref(const double* f, double* F) {
  double t[64];
  for (int y = 0; y < 8; ++y)
    for (int u = 0; u < 8; ++u) {
      double s = 0;
      for (int x = 0; x < 8; ++x) s += f[y * 8 + x] * kCos.c[x][u];
      t[y * 8 + u] = s * cu(u) / 2;
    }
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v) {
      double s = 0;
      for (int y = 0; y < 8; ++y) s += t[y * 8 + u] * kCos.c[y][v];
      F[v * 8 + u] = s * cu(v) / 2;
    }
}

void idct_ref(const double* F, double* f) {
  double t[64];
  for (int v = 0; v < 8; ++v)
    for (int x = 0; x < 8; ++x) {
      double s = 0;
      for (int u = 0; u < 8; ++u) s += cu(u) * F[v * 8 + u] * kCos.c[x][u];
      t[v * 8 + x] = s / 2;
    }
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      double s = 0;
      for (int v = 0; v < 8; ++v) s += cu(v) * t[v * 8 + x] * kCos.c[y][v];
      f[y * 8 + x] = s / 2;
    }
}

struct Stats {
  int peak = 0;
  double sum = 0, sq = 0;
  long n = 0;
  void add(int e) {
    peak = std::max(peak, std::abs(e));
    sum += e;
    sq += double(e) * e;
    ++n;
  }
  double mean() const { return sum / double(n); }
  double mse() const { return sq / double(n); }
};

int clamp255(double v) { return std::clamp(int(std::lround(v)), 0, 255); }

// IEEE-1180 style input: random pixels in [-lo, hi], forward transformed and rounded.
void random_coefficients(std::mt19937& rng, int lo, int hi, int16_t* c) {
  std::uniform_int_distribution<int> d(-lo, hi);
  double f[64], F[64];
  for (double& v : f) v = d(rng);
  fdct_ref(f, F);
  for (int i = 0; i < 64; ++i) c[i] = int16_t(std::clamp(int(std::lround(F[i])), -2048, 2047));
}

// Multipliers of the fast family for a table of ones.
void fast_ones(int16_t table[80]) {
  int16_t ones[64];
  for (int16_t& v : ones) v = 1;
  ASSERT_TRUE(prepare_fast_idct(ones, table));
}

TEST(JpegTransforms, InverseTransformsAgainstTheReference) {
  // Measured bounds: accurate 8x8 within IEEE-1180's peak of 1; the fast family within 5.
  const int ranges[][2] = {{256, 255}, {5, 5}, {300, 300}};
  int16_t ones[80];
  fast_ones(ones);
  for (auto [lo, hi] : ranges) {
    std::mt19937 rng(1180 + lo);
    Stats acc, fast;
    for (int iter = 0; iter < 3000; ++iter) {
      int16_t c[64];
      random_coefficients(rng, lo, hi, c);
      double F[64];
      for (int i = 0; i < 64; ++i) F[i] = c[i];
      alignas(32) int16_t a[64], f[64];
      std::copy(c, c + 64, a);
      std::copy(c, c + 64, f);
      idct_accurate_8x8(a);
      dequantize_fast(f, ones);
      idct_fast_8x8(f);
      double r[64];
      idct_ref(F, r);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          int ref = clamp255(r[y * 8 + x] + 128);
          acc.add(a[y * 8 + x] - ref);
          fast.add(f[y * 8 + x] - ref);
        }
    }
    EXPECT_LE(acc.peak, 1) << lo;
    EXPECT_LT(std::abs(acc.mean()), 0.015) << lo;
    EXPECT_LT(acc.mse(), 0.06) << lo;
    EXPECT_LE(fast.peak, 5) << lo;
    EXPECT_LT(std::abs(fast.mean()), 0.1) << lo;
  }
}

// Every inverse transform bit for bit against its integer arithmetic written out apart from the
// kernel (idct_reference), on blocks shaped as decoders meet them; the one-pass forms of the
// decoder against the plain dequantiser and the transform, on their output.
TEST(JpegTransforms, InverseTransformsFollowTheirArithmetic) {
  using Ref = bool (*)(int16_t*);
  struct Kernel {
    const char* name;
    void (*kernel)(int16_t*);
    void (*one_pass)(int16_t*, const int16_t*);
    Ref ref;
    int n;  // the output's side
  };
  namespace r = idct_reference;
  const Kernel kernels[] = {
      {"idct_fast_8x8", idct_fast_8x8, nullptr, r::fast_8x8, 8},
      {"idct_fast_4x4", idct_fast_4x4, nullptr, r::fast_4x4, 4},
      {"idct_fast_2x2", idct_fast_2x2, nullptr, r::fast_2x2, 2},
      {"idct_fast_1x1", idct_fast_1x1, nullptr, r::fast_1x1, 1},
      {"idct_accurate_8x8", idct_accurate_8x8, nullptr, r::accurate_8x8, 8},
      {"idct_accurate_4x4", idct_accurate_4x4, nullptr, r::accurate_4x4, 4},
      {"idct_accurate_2x2", idct_accurate_2x2, nullptr, r::accurate_2x2, 2},
      {"idct_accurate_1x1", idct_accurate_1x1, nullptr, r::accurate_1x1, 1},
      {"idct_accurate_8x8_dequant", nullptr, idct_accurate_8x8_dequant, r::accurate_8x8, 8},
      {"idct_accurate_4x4_dequant", nullptr, idct_accurate_4x4_dequant, r::accurate_4x4, 4},
      {"idct_accurate_2x2_dequant", nullptr, idct_accurate_2x2_dequant, r::accurate_2x2, 2},
  };
  // Runs the kernel on the block (its table q for a one-pass form): true when it gives what the
  // arithmetic states. Where that leaves 32 bits it states nothing: the kernel still runs, under
  // the sanitizers' eyes in their tree, and stated says so.
  auto follows = [](const Kernel& k, int16_t* b, const int16_t* q, bool& stated) {
    alignas(32) int16_t want[64];
    std::copy(b, b + 64, want);
    if (k.one_pass) r::dequantize_plain(want, q);
    stated = k.ref(want);
    if (k.one_pass) k.one_pass(b, q);
    else k.kernel(b);
    // the one-pass forms leave the block around their output as they please
    for (int i = 0; i < 64; ++i)
      if ((!k.one_pass || (i / 8 < k.n && i % 8 < k.n)) && b[i] != want[i]) return !stated;
    return true;
  };
  constexpr int kBlocks = 4000;
  for (const Kernel& k : kernels) {
    SCOPED_TRACE(k.name);
    std::mt19937 rng(120);
    constexpr int kKinds = int(std::size(r::kMagnitudes));
    int compared[kKinds] = {}, bad = 0;
    for (int n = 0; n < kBlocks && bad < 3; ++n) {
      const int m = n % kKinds;
      alignas(32) int16_t b[64];
      int16_t q[80] = {};
      r::random_block(rng, r::kMagnitudes[m], b);
      if (k.one_pass) {
        // steps of 8-bit tables over the quantised values of such coefficients; at the whole
        // range, steps of 16-bit tables whose products wrap
        for (int i = 0; i < 64; ++i) {
          const bool wide = r::kMagnitudes[m] == 32767;
          q[i] = int16_t(wide ? rng() : 1 + rng() % 255);
          if (!wide) b[i] = int16_t(b[i] / q[i]);
        }
      }
      bool stated = false;
      if (!follows(k, b, q, stated)) {
        ++bad;
        ADD_FAILURE() << "block " << n << ", magnitude " << r::kMagnitudes[m];
      }
      compared[m] += stated;
    }
    // each magnitude holds the kernel on blocks enough (the largest, crafted, on the fewest: a
    // tenth for the 8x8 transforms)
    for (int c : compared) EXPECT_GE(c, kBlocks / kKinds / 20);
    // Crafted first rows of one magnitude in every sign pattern: their column results (four times
    // the values) lie about the bounds within which the reduced transforms keep 32 bits, with the
    // signs that make the row pass's sums largest among them.
    int16_t ones[80];
    std::fill(ones, ones + 80, int16_t(1));
    for (int v : {6000, 6500, 8000, 32767})
      for (int signs = 0; signs < 256; ++signs) {
        alignas(32) int16_t b[64] = {};
        for (int col = 0; col < 8; ++col) b[col] = int16_t((signs >> col) & 1 ? -v : v);
        bool stated = false;
        ASSERT_TRUE(follows(k, b, ones, stated)) << v << ", signs " << signs;
      }
  }
  // the single-sample transforms at every DC
  for (const Kernel& k : kernels) {
    if (k.n != 1) continue;
    for (int dc = -32768; dc <= 32767; ++dc) {
      int16_t b[64] = {int16_t(dc)}, want[64] = {int16_t(dc)};
      k.kernel(b);
      k.ref(want);
      ASSERT_EQ(b[0], want[0]) << k.name << " " << dc;
    }
  }
}

TEST(JpegTransforms, ReducedInverseTransformsAverageTheFullOutput) {
  // Low-pass blocks (only frequencies the reduced output can carry) against the mean of each
  // output cell of the full inverse. Measured bounds.
  std::mt19937 rng(99);
  int16_t ones[80];
  fast_ones(ones);
  for (int n : {4, 2}) {
    Stats acc, fast;
    for (int iter = 0; iter < 2000; ++iter) {
      alignas(32) int16_t c[64] = {};
      double F[64] = {};
      std::uniform_int_distribution<int> d(-200, 200);
      for (int v = 0; v < n; ++v)
        for (int u = 0; u < n; ++u) F[v * 8 + u] = c[v * 8 + u] = int16_t(d(rng) * (u + v == 0 ? 3 : 1));
      alignas(32) int16_t a[64], f[64];
      std::copy(c, c + 64, a);
      std::copy(c, c + 64, f);
      dequantize_fast(f, ones);
      if (n == 4) {
        idct_accurate_4x4(a);
        idct_fast_4x4(f);
      } else {
        idct_accurate_2x2(a);
        idct_fast_2x2(f);
      }
      const int cell = 8 / n;
      double full[64];
      idct_ref(F, full);
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          double sum = 0;
          for (int dy = 0; dy < cell; ++dy)
            for (int dx = 0; dx < cell; ++dx) sum += full[(y * cell + dy) * 8 + x * cell + dx];
          int ref = clamp255(sum / (cell * cell) + 128);
          acc.add(a[y * 8 + x] - ref);
          fast.add(f[y * 8 + x] - ref);
        }
    }
    EXPECT_LE(acc.peak, 2) << n;
    EXPECT_LE(fast.peak, 4) << n;
    EXPECT_LT(std::abs(acc.mean()), 0.1) << n;
  }
}

TEST(JpegTransforms, ForwardTransformsAgainstTheReference) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> d(-128, 127);
  Stats acc, fast;
  for (int iter = 0; iter < 10000; ++iter) {
    double f[64], F[64];
    alignas(32) int16_t a[64], b[64];
    for (int i = 0; i < 64; ++i) a[i] = b[i] = int16_t(f[i] = d(rng));
    fdct_ref(f, F);
    fdct_accurate(a);
    fdct_fast(b);
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) {
        auto s = [](int k) { return k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * kPi / 16); };
        int ref = int(std::lround(F[v * 8 + u]));
        acc.add(a[v * 8 + u] - ref);
        fast.add(int(std::lround(b[v * 8 + u] / (8 * s(u) * s(v)))) - ref);
      }
  }
  // Measured bounds.
  EXPECT_LE(acc.peak, 2);
  EXPECT_LT(std::abs(acc.mean()), 0.05);
  EXPECT_LE(fast.peak, 4);
}

TEST(JpegTransforms, DcOnlyBlocksGiveUniformOutput) {
  int16_t ones[80];
  fast_ones(ones);
  using Kernel = void (*)(int16_t*);
  struct K {
    Kernel k;
    int n;
    bool fast;
  };
  const K kernels[] = {{idct_accurate_8x8, 8, false}, {idct_accurate_4x4, 4, false}, {idct_accurate_2x2, 2, false},
                       {idct_accurate_1x1, 1, false}, {idct_fast_8x8, 8, true},      {idct_fast_4x4, 4, true},
                       {idct_fast_2x2, 2, true},      {idct_fast_1x1, 1, true}};
  for (const K& k : kernels)
    for (int dc : {-1024, -300, -8, 0, 5, 77, 512, 1016}) {
      alignas(32) int16_t b[64] = {};
      b[0] = int16_t(dc);
      if (k.fast) dequantize_fast(b, ones);
      k.k(b);
      int expect = clamp255(dc / 8.0 + 128);
      for (int y = 0; y < k.n; ++y)
        for (int x = 0; x < k.n; ++x) {
          EXPECT_EQ(b[y * 8 + x], b[0]) << k.n << " " << dc;
          EXPECT_LE(std::abs(b[y * 8 + x] - expect), 1) << k.n << " " << dc;
        }
    }
}

TEST(JpegTransforms, OneByOneClampEdges) {
  const std::pair<int, int> fast[] = {{2039, 255}, {2023, 254}, {-2057, 0}, {-2056, 0}, {-2040, 1}, {0, 128}};
  for (auto [in, out] : fast) {
    int16_t b[64] = {int16_t(in)};
    idct_fast_1x1(b);
    EXPECT_EQ(b[0], out) << in;
  }
  const std::pair<int, int> acc[] = {{1020, 255}, {1011, 254}, {-1028, 0}, {-1029, 0}, {-1020, 1}, {0, 128}};
  for (auto [in, out] : acc) {
    int16_t b[64] = {int16_t(in)};
    idct_accurate_1x1(b);
    EXPECT_EQ(b[0], out) << in;
  }
}

TEST(JpegTransforms, QuantisersAndTablePreparation) {
  int16_t steps[64];
  for (int k = 0; k < 64; ++k) steps[k] = int16_t(1 + k);
  int16_t recip[80];
  prepare_accurate_encoder(steps, recip);
  EXPECT_EQ(uint16_t(recip[0]), 32768);  // a step of 1
  alignas(32) int16_t b[64];
  for (int i = 0; i < 64; ++i) b[i] = int16_t(-500 + 16 * i);
  int16_t copy[64];
  std::copy(b, b + 64, copy);
  for (int16_t& v : steps) v = 1;
  prepare_accurate_encoder(steps, recip);
  quantize_accurate(b, recip);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(b[i], copy[i]);  // step 1 leaves the value
  // plain preparation reorders zigzag to natural order
  for (int k = 0; k < 64; ++k) steps[k] = int16_t(k);
  int16_t plain[80];
  prepare_plain(steps, plain);
  for (int k = 0; k < 64; ++k) EXPECT_EQ(plain[kZigzag[k]], k);
  for (int k = 64; k < 80; ++k) EXPECT_EQ(plain[k], 0);
  // a DC step of 128 does not fit the fast multipliers
  steps[0] = 128;
  EXPECT_FALSE(prepare_fast_idct(steps, plain));
  steps[0] = 16;
  EXPECT_TRUE(prepare_fast_idct(steps, plain));
  EXPECT_EQ(plain[0], 4096);
}

}  // namespace
