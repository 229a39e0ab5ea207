#include <algorithm>
#include <cstring>

#include "audio/mpeg/layer3_stages.h"
#include "audio/mpeg/mpa_window_bits.h"

namespace mpa {

namespace {

// One code word: the walk takes its bits from one peeked word (codes are at most 19 bits); the
// lookup settles the first bits at once, most codes whole, and a second lookup the rest.
inline int walk(const L3HuffTree& tree, WindowBits& in) {
  const uint32_t w = in.peek(25) << 7;
  const uint32_t prefix = w >> (32 - kL3HuffLookupBits);
  const uint32_t e = tree.lookup[prefix];
  const int used = static_cast<int>(e & 31u);
  if (e & kL3HuffLeaf) {
    in.skip(used);
    return static_cast<int>(e >> 16);
  }
  const uint32_t d = tree.deep[prefix];
  const uint32_t e2 = tree.deepLeaves[(d >> 5) + ((w << used) >> (32 - (d & 31u)))];
  in.skip(used + static_cast<int>(e2 & 31u));
  return static_cast<int>(e2 >> 16);
}

inline float signedPower(const float* pow43, int value, WindowBits& in) {
  if (value == 0) return 0.0f;
  return in.bits(1) ? -pow43[value] : pow43[value];
}

// v with its sign bit set when `negative` is 1.
inline float withSign(float v, uint32_t negative) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  b ^= negative << 31;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

int mapIndex(const L3Granule& g) { return g.blockType == 2 ? (g.mixed ? 2 : 1) : 0; }

}  // namespace

void l3_decode_lines(Layer3State& st, const L3Granule& g, int ch, BitReader& reader) {
  WindowBits in(reader);
  const Layer3Tables& T = layer3_tables();
  float* xr = st.lines[ch];
  const uint16_t* map = st.reorder[mapIndex(g)];
  std::memset(xr, 0, sizeof st.lines[ch]);

  // Big values, pair by pair, by count (the line count is clamped to the spectrum).
  const int bigLines = std::min(g.bigValues * 2, kL3Lines);
  const int ends[3] = {g.region1Start, g.region2Start, bigLines};
  int line = 0;
  for (int r = 0; r < 3; ++r) {
    const int end = std::clamp(ends[r], line, bigLines);
    const L3HuffTree& tree = T.huff[g.tableSelect[r] & 31];
    if (tree.nodes.empty()) {  // tables 0, 4 and 14: zero lines, no bits
      line = end;
      continue;
    }
    const int linbits = tree.linbits;
    for (; line < end && line + 1 < kL3Lines; line += 2) {
      const int v = walk(tree, in);
      if (v == 0) continue;  // the lines are zero already
      int x = v >> 4, y = v & 15;
      if (!linbits) {
        // Both sign bits from one peek, without a branch per value.
        const uint32_t w = in.peek(2);
        const int nx = x != 0, ny = y != 0;
        const uint32_t sx = nx & (w >> 1);
        const uint32_t sy = ny & (w >> (1 - nx));
        in.skip(nx + ny);
        xr[map[line]] = withSign(T.pow43[x], sx);
        xr[map[line + 1]] = withSign(T.pow43[y], sy);
        continue;
      }
      if (x == 15) x += static_cast<int>(in.bits(linbits));
      xr[map[line]] = signedPower(T.pow43, x, in);
      if (y == 15) y += static_cast<int>(in.bits(linbits));
      xr[map[line + 1]] = signedPower(T.pow43, y, in);
    }
    line = std::max(line, end);
  }

  // Count1 quadruples up to the granule's end; one that ends past it is dropped.
  const L3HuffTree& quad = T.huff[32 + (g.count1Table & 1)];
  while (line < kL3Lines && in.position() < g.endBit) {
    const int v = walk(quad, in);
    // One sign bit per non-zero value, in order, read at once.
    static constexpr int k_ones[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    int left = k_ones[v & 15];
    const uint32_t signs = left ? in.bits(left) : 0u;
    if (in.position() > g.endBit) break;
    // Zero values store the zero the line holds already.
    const float values[3] = {0.0f, T.pow43[1], -T.pow43[1]};
    for (int i = 0; i < 4 && line + i < kL3Lines; ++i) {
      const int bit = (v >> (3 - i)) & 1;
      left -= bit;
      xr[map[line + i]] = values[bit * (1 + static_cast<int>((signs >> left) & 1u))];
    }
    line = std::min(line + 4, kL3Lines);
  }
  *reader.pos = in.position();
  st.nonzeroEnd[ch] = l3_reordered_end(st, mapIndex(g), line);
}

}  // namespace mpa
