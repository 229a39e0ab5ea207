#include <cmath>
#include <mutex>

#include "audio/mpeg/mpa_layer12.h"

namespace mpa {

namespace {

Layer12Tables g_tables;
std::once_flag g_once;

// 3, 5 and 9 levels map to 0, 1 and 2, and 2^n−1 levels map to n, so 7 gives 3 and 65535 gives 16.
// Any other count gives −1.
int class_of_levels(uint32_t levels) {
  if (levels == 3) return 0;
  if (levels == 5) return 1;
  if (levels == 9) return 2;
  for (int n = 3; n <= 16; ++n) {
    if (levels == (1u << n) - 1) return n;
  }
  return -1;
}

void build(Layer12Tables& t) {
  // The scale factors are scale[0] = 2 and scale[3] = 1.
  for (int i = 0; i < 63; ++i) t.scale[i] = static_cast<float>(std::pow(2.0, (3 - i) / 3.0));
  t.scale[63] = 0.0f;
  for (int a = 0; a < 16; ++a) t.step1[a] = static_cast<float>(2.0 / (std::pow(2.0, a + 1) - 1.0));
  // Each row is {levels, bits, offset}: three digits fit into 5, 7 and 10 bits because 27 ≤ 32,
  // 125 ≤ 128 and 729 ≤ 1024.
  const int grouped[3][3] = {{3, 5, 1}, {5, 7, 2}, {9, 10, 4}};
  int at = 0;
  for (int c = 0; c < 3; ++c) {
    const int levels = grouped[c][0], offset = grouped[c][2];
    t.classes[c] = {levels, grouped[c][1], offset, static_cast<float>(2.0 / levels), t.groups + at};
    // Every code the field can hold, the ones past levels^3 included.
    for (int code = 0; code < 1 << grouped[c][1]; ++code, ++at) {
      // The digits are taken least significant first, with the offset removed: with 3 levels, code
      // 5 gives {1, 0, −1}.
      int rest = code;
      for (int i = 0; i < 3; ++i) {
        t.groups[at][i] = static_cast<float>(rest % levels - offset);
        rest /= levels;
      }
    }
  }
  for (int n = 3; n <= 16; ++n) {
    // A plain class n is centred by 2^(n−1)−1 and steps by 2/(2^n−1): n = 3 gives offset 3 and
    // step 2/7.
    t.classes[n] = {0, n, (1 << (n - 1)) - 1, static_cast<float>(2.0 / (std::pow(2.0, n) - 1.0)), nullptr};
  }
  for (int tab = 0; tab < 5; ++tab) {
    for (int sb = 0; sb < 32; ++sb) {
      const auto alloc = mpa_tables::layer2_allocation(static_cast<mpa_tables::Layer2Table>(tab), sb);
      for (int code = 0; code < 16; ++code) {
        // Code 0 wraps i, but the code > 0 test comes first, and any code past the list gets −1.
        const size_t i = static_cast<size_t>(code) - 1;
        t.classOf[tab][sb][code] = static_cast<int8_t>(
            code > 0 && i < alloc.levels.size() ? class_of_levels(alloc.levels[i]) : -1);
      }
    }
  }
}

}  // namespace

const Layer12Tables& layer12_tables() {
  std::call_once(g_once, [] { build(g_tables); });
  return g_tables;
}

}  // namespace mpa
