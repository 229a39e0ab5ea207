/*
 * Builds the layer III decoder's numeric tables on the first call and returns the same read-only
 * object on every later call. A once flag makes concurrent first calls build the tables only once,
 * and no caller gets the object before it is complete. The power, gain, intensity and transform
 * constants come from closed formulas and from the mpa_tables data. A Huffman walk is built only
 * for the first table of each distinct code list, and later tables with the same list point to
 * that walk but keep their own linbits. Both square roots use whatever table_sqrt is installed at
 * the moment of that first call.
 */
#include "audio/mpeg/layer3_tables.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

#include "audio/mpeg/mpa_frame.h"
#include "audio/mpeg/tables/mpa_tables.h"

namespace mpa {

namespace {

void buildPowers(Layer3Tables& t) {
  t.pow43[0] = 0.0f;
  // The powers run from 1 to 8206, and 8^(4/3) = 16 is an example.
  for (int i = 1; i < kL3PowEntries; ++i) t.pow43[i] = static_cast<float>(std::pow(static_cast<double>(i), 4.0 / 3.0));
  // Gain code 210 gives 1.0, and each step of 4 doubles it, so 214 gives 2.0.
  for (int g = 0; g < 256; ++g) t.globalGain[g] = static_cast<float>(std::exp2((g - 210) / 4.0));
  for (int i = 0; i < 65; ++i) t.step[i] = static_cast<float>(std::exp2(-i / 2.0));
}

void buildIntensity(Layer3Tables& t) {
  for (int p = 0; p < 32; ++p) {
    // With s and c of p·π/12, left is s/(c+s) and right is c/(c+s): p = 0 gives {0, 1} and p = 3
    // gives {0.5, 0.5}.
    const double a = p * std::numbers::pi / 12.0;
    const double s = std::sin(a), c = std::cos(a);
    t.isMpeg1[p][0] = static_cast<float>(s / (c + s));
    t.isMpeg1[p][1] = static_cast<float>(c / (c + s));
  }
  const double bases[2] = {std::exp2(-0.25), std::exp2(-0.5)};
  for (int k = 0; k < 2; ++k) {
    for (int p = 0; p < 32; ++p) {
      // At odd positions the left side is scaled by base^((p+1)/2) and at even positions the right
      // side by base^(p/2): with base 2^(-1/4), p = 3 gives left 2^(-1/2), and p = 0 gives {1, 1}.
      if (p & 1) {
        t.isLsf[k][p][0] = static_cast<float>(std::pow(bases[k], (p + 1) / 2));
        t.isLsf[k][p][1] = 1.0f;
      } else {
        t.isLsf[k][p][0] = 1.0f;
        t.isLsf[k][p][1] = static_cast<float>(std::pow(bases[k], p / 2));
      }
    }
  }
}

void buildTransforms(Layer3Tables& t) {
  for (int i = 0; i < 8; ++i) {
    const double c = mpa_tables::antialias_c(i);
    // The two factors are 1/sqrt(1+c²) and c/sqrt(1+c²), so their squares sum to 1.
    const float cs = 1.0f / table_sqrt(static_cast<float>(1.0 + c * c));
    t.aaCs[i] = cs;
    t.aaCa[i] = static_cast<float>(c) * cs;
  }
  t.msScale = table_sqrt(0.5f);
  const double pi = std::numbers::pi;
  for (int n = 0; n < 9; ++n) {
    t.dctPre[n][0] = static_cast<float>(std::cos(pi * (n + 0.25) / 18.0));
    t.dctPre[n][1] = static_cast<float>(std::sin(pi * (n + 0.25) / 18.0));
    t.dctPost[n][0] = static_cast<float>(std::cos(pi * n / 18.0));
    t.dctPost[n][1] = static_cast<float>(std::sin(pi * n / 18.0));
  }
  for (int e = 0; e < 5; ++e) {
    t.dftTwiddle[e][0] = static_cast<float>(std::cos(2.0 * pi * e / 9.0));
    t.dftTwiddle[e][1] = static_cast<float>(std::sin(2.0 * pi * e / 9.0));
  }
  // Columns 6 and 7 stay zero, so loads a full row wide add nothing.
  for (int k = 0; k < 6; ++k)
    for (int m = 0; m < kL3CosShortRow; ++m)
      t.cosShort[k][m] = m < 6 ? static_cast<float>(std::cos(std::numbers::pi / 24.0 * (2 * m + 1) * (2 * k + 1)))
                               : 0.0f;
  // Windows shorter than 36 values are zero-filled to 36.
  for (int b = 0; b < 4; ++b) {
    const auto w = mpa_tables::window(b);
    for (int i = 0; i < 36; ++i) t.window[b][i] = i < static_cast<int>(w.size()) ? static_cast<float>(w[i]) : 0.0f;
  }
}

bool sameCode(const mpa_tables::HuffmanCode& a, const mpa_tables::HuffmanCode& b) {
  return a.x == b.x && a.y == b.y && a.length == b.length && a.bits == b.bits;
}

std::once_flag g_once;
std::unique_ptr<Layer3Tables> g_tables;

}  // namespace

const Layer3Tables& layer3_tables() {
  // Decoders may open on several threads at once; the tables never change once built.
  std::call_once(g_once, [] {
    auto t = std::make_unique<Layer3Tables>();
    buildPowers(*t);
    buildIntensity(*t);
    buildTransforms(*t);
    // Each table searches the earlier ones for an identical code list, and only the first holder
    // of a list builds a walk; if table 17's codes equal table 16's, first becomes 16. Two empty
    // code lists also compare equal, so they share one walk.
    for (int i = 0; i < 34; ++i) {
      const auto codes = mpa_tables::huffman(i).codes;
      int first = 0;
      while (first < i && !std::ranges::equal(mpa_tables::huffman(first).codes, codes, sameCode)) ++first;
      if (first == i) t->trees[i] = layer3_build_tree(i);
      t->huff[i] = {&t->trees[first], mpa_tables::huffman(i).linbits};
    }
    // The pointer is published only after every table is built, inside the once call.
    g_tables = std::move(t);
  });
  return *g_tables;
}

}  // namespace mpa
