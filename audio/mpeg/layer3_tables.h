// Numeric tables of the layer III decoder that follow from formulas or from the standards' data,
// built once for the whole program and read-only afterwards.
#pragma once

#include <cstdint>
#include <vector>

namespace mpa {

constexpr int kL3PowEntries = 8207;  // 15 + 2^13 - 1 values and zero
// DCT-IV rows padded with zeros to whole vector widths.
constexpr int kL3CosShortRow = 8;

// A Huffman code as an array walk: a negative entry -d reads one bit and on a 1 skips d entries;
// the walk then continues with the next entry. A non-negative entry is the leaf: x in bits 4..7
// and y in bits 0..3 (count1 tables: v, w, x, y in bits 3, 2, 1, 0).
// `lookup` short-cuts the walk's first kL3HuffLookupBits bits: entry = (leaf value or node to
// continue from) << 16 | leaf flag 32 | bits used. Where that lands on a node, `deep` (by the
// same bits) finishes the code in one more lookup: a table at offset << 5 | depth in `deepLeaves`,
// indexed by the next depth bits (the node's longest code), of leaf << 16 | bits used past the node.
constexpr int kL3HuffLookupBits = 8;
constexpr uint32_t kL3HuffLeaf = 32;
struct L3HuffTree {
  std::vector<int16_t> nodes;  // empty: the table codes nothing
  std::vector<uint32_t> lookup;
  std::vector<uint32_t> deep;
  std::vector<uint32_t> deepLeaves;
  int linbits = 0;
};

struct Layer3Tables {
  float pow43[kL3PowEntries];
  float globalGain[256];  // 2^((g - 210) / 4)
  float step[65];         // 2^(-i / 2)
  // Intensity ratios [position][0 left, 1 right]: MPEG-1, and the lower sampling frequencies for
  // the bases 2^(-1/4) and 2^(-1/2).
  float isMpeg1[32][2];
  float isLsf[2][32][2];
  float aaCs[8], aaCa[8];
  float msScale;  // sqrt(0.5)
  // The 18-point DCT-IV that the 36-point inverse MDCT reduces to runs as a 9-point complex DFT
  // (three by three) between two rotations: {cos, sin} of pi (n + 1/4) / 18 before, of
  // pi p / 18 after, and of 2 pi e / 9 for the DFT's inner twiddles (e = 1, 2, 4).
  float dctPre[9][2];
  float dctPost[9][2];
  float dftTwiddle[5][2];
  // Cosines of the 6-point DCT-IV that the 12-point inverse MDCT reduces to, [input][output].
  float cosShort[6][kL3CosShortRow];
  float window[4][36];  // block types 0..3; type 2 uses the first 12
  // Tables 0..31 big values, 32 and 33 the count1 tables A and B. Tables with the same codes
  // (16 to 23, 24 to 31) share the first one's walk and differ in linbits.
  struct HuffTable {
    const L3HuffTree* tree;
    int linbits;
  };
  HuffTable huff[34];
  L3HuffTree trees[34];  // the walks, built once for each set of codes (empty for the sharers)
};

const Layer3Tables& layer3_tables();

// Builds the array walk of one table from its code list (exposed for tests).
L3HuffTree layer3_build_tree(int table);

}  // namespace mpa
