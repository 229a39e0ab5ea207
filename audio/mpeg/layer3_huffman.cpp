#include <algorithm>
#include <cstring>

#include "audio/mpeg/layer3_stages.h"
#include "audio/mpeg/mpa_window_bits.h"

namespace mpa {

namespace {

// The granule's bits through a 64-bit window refilled by one load when fewer than a code needs are
// left: a big-values pair needs at most 19 code bits, two times the linbits (up to 13) and two
// signs, and a load shifted by the bit offset holds at least 57. Bytes at or past `held` read as
// zero.
class PairBits {
 public:
  explicit PairBits(const BitReader& r) : base_(r.base), held_(r.held), pos_(*r.pos) {}
  int64_t position() const { return pos_; }
  // The next bits, left-aligned, at least `need` of them (need <= 57) from the stream.
  uint64_t word(int need) {
    if (left_ < need) refill();
    return window_;
  }
  // n <= the bits the last word() promised.
  void skip(int n) {
    window_ <<= n;
    left_ -= n;
    pos_ += n;
  }

 private:
  void refill() {
    window_ = load_window(base_, held_, pos_ >> 3) << (pos_ & 7);
    left_ = 64 - static_cast<int>(pos_ & 7);
  }
  const uint8_t* base_;
  int64_t held_;
  int64_t pos_;
  uint64_t window_ = 0;
  int left_ = 0;
};

// One code word from the top of `w`: the leaf value, and its length in *length.
inline int code(const L3HuffTree& tree, uint64_t w, int* length) {
  const uint32_t prefix = static_cast<uint32_t>(w >> (64 - kL3HuffLookupBits));
  const uint32_t e = tree.lookup[prefix];
  const int used = static_cast<int>(e & 31u);
  if (e & kL3HuffLeaf) {
    *length = used;
    return static_cast<int>(e >> 16);
  }
  const uint32_t d = tree.deep[prefix];
  const uint32_t e2 = tree.deepLeaves[(d >> 5) + static_cast<uint32_t>((w << used) >> (64 - (d & 31u)))];
  *length = used + static_cast<int>(e2 & 31u);
  return static_cast<int>(e2 >> 16);
}

// v with its sign bit set when `negative` is 1.
inline float withSign(float v, uint32_t negative) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  b ^= negative << 31;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// A value's sign from the top of *w when the value is not zero; *w and *used move past it.
inline float signedValue(const float* pow43, int value, uint64_t* w, int* used) {
  const uint32_t nz = value != 0;
  const uint32_t negative = static_cast<uint32_t>(*w >> 63) & nz;
  *w <<= nz;
  *used += static_cast<int>(nz);
  return withSign(pow43[value], negative);
}

int mapIndex(const L3Granule& g) { return g.blockType == 2 ? (g.mixed ? 2 : 1) : 0; }

}  // namespace

void l3_decode_lines(Layer3State& st, const L3Granule& g, int ch, BitReader& reader) {
  PairBits in(reader);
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
    const Layer3Tables::HuffTable& table = T.huff[g.tableSelect[r] & 31];
    const L3HuffTree& tree = *table.tree;
    if (tree.nodes.empty()) {  // tables 0, 4 and 14: zero lines, no bits
      line = end;
      continue;
    }
    const int linbits = table.linbits;
    const int need = 21 + 2 * linbits;  // the longest code, the linbits and the signs
    for (; line < end && line + 1 < kL3Lines; line += 2) {
      uint64_t w = in.word(need);
      int used;
      const int v = code(tree, w, &used);
      w <<= used;
      int x = v >> 4, y = v & 15;
      if (linbits) {
        if (x == 15) {
          x += static_cast<int>(w >> (64 - linbits));
          w <<= linbits;
          used += linbits;
        }
        xr[map[line]] = signedValue(T.pow43, x, &w, &used);
        if (y == 15) {
          y += static_cast<int>(w >> (64 - linbits));
          w <<= linbits;
          used += linbits;
        }
        xr[map[line + 1]] = signedValue(T.pow43, y, &w, &used);
      } else {
        xr[map[line]] = signedValue(T.pow43, x, &w, &used);
        xr[map[line + 1]] = signedValue(T.pow43, y, &w, &used);
      }
      in.skip(used);
    }
    line = std::max(line, end);
  }

  // Count1 quadruples up to the granule's end; one that ends past it is dropped.
  const L3HuffTree& quad = *T.huff[32 + (g.count1Table & 1)].tree;
  const float values[3] = {0.0f, T.pow43[1], -T.pow43[1]};
  while (line < kL3Lines && in.position() < g.endBit) {
    uint64_t w = in.word(10);
    int used;
    const int v = code(quad, w, &used);
    w <<= used;
    // One sign bit per non-zero value, in order.
    static constexpr int k_ones[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    const int ones = k_ones[v & 15];
    in.skip(used + ones);
    if (in.position() > g.endBit) break;
    // Zero values store the zero the line holds already.
    for (int i = 0; i < 4 && line + i < kL3Lines; ++i) {
      const int bit = (v >> (3 - i)) & 1;
      xr[map[line + i]] = values[bit * (1 + static_cast<int>(w >> 63))];
      w <<= bit;
    }
    line = std::min(line + 4, kL3Lines);
  }
  *reader.pos = in.position();
  st.nonzeroEnd[ch] = l3_reordered_end(st, mapIndex(g), line);
}

}  // namespace mpa
