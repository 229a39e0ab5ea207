// Region labels of the walk grid: a search that cannot reach its goal costs a full queue of
// nodes, and a goal in another region is known unreachable without one.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <immintrin.h>

#include "plat/cpu_features.h"
#include "world/map/walk_grid.h"

namespace {

// The row's open cells as bits (bit x of word x / 64), the outer ring's two cells cleared. The
// blocked bit is each cell's top bit, so one byte-sign mask takes sixteen cells at a time.
void open_bits(const uint8_t* row, int32_t width, uint64_t* bits) {
  const size_t words = static_cast<size_t>(width) / 64 + 1;  // room for the cell after the last
  const size_t whole = static_cast<size_t>(width) / 64;
  for (size_t i = 0; i < whole; ++i) {
    const auto* at = reinterpret_cast<const __m128i*>(row + 64 * i);
    const auto blocked = static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_loadu_si128(at)))) |
                         static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_loadu_si128(at + 1))))
                             << 16 |
                         static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_loadu_si128(at + 2))))
                             << 32 |
                         static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_loadu_si128(at + 3)))) << 48;
    bits[i] = ~blocked;
  }
  uint64_t last = 0;
  for (int32_t x = static_cast<int32_t>(whole * 64); x < width; ++x)
    if (!(row[x] & WALK_BLOCKED)) last |= uint64_t{1} << (x % 64);
  bits[words - 1] = last;
  bits[0] &= ~uint64_t{1};
  bits[static_cast<size_t>(width - 1) / 64] &= ~(uint64_t{1} << ((width - 1) % 64));
}

// Calls f(x) for each x where the row changes between open and blocked, left to right: a
// stretch's first cell and the cell after its last, in pairs, since the row begins blocked.
template <class F>
void each_change(const uint64_t* bits, size_t words, F f) {
  uint64_t carry = 0;  // the last bit of the word before
  for (size_t i = 0; i < words; ++i) {
    const auto base = static_cast<int32_t>(i * 64);
    for (uint64_t changes = bits[i] ^ (bits[i] << 1 | carry); changes != 0; changes &= changes - 1)
      f(base + std::countr_zero(changes));
    carry = bits[i] >> 63;
  }
}

// The stretches are numbered in row order; parent r < s joins s to its region, a root is its own
// parent, so the region's first stretch in row order is its root. The parents are kept in the
// label array itself, which holds them all: a grid has at most one stretch every other cell, and
// four bytes a stretch fit in two bytes a cell. Read and written as bytes, since the same memory
// later holds the labels.
struct Parents {
  unsigned char* bytes;
  uint32_t operator()(uint32_t s) const {
    uint32_t v;
    std::memcpy(&v, bytes + size_t{4} * s, sizeof v);
    return v;
  }
  void set(uint32_t s, uint32_t v) const { std::memcpy(bytes + size_t{4} * s, &v, sizeof v); }
};

uint32_t root_of(const Parents& parent, uint32_t s) {
  for (uint32_t p = parent(s); p != s; p = parent(s)) {
    const uint32_t up = parent(p);
    parent.set(s, up);  // halves the path as it goes
    s = up;
  }
  return s;
}

// Of eight cells, given those that begin something (a stretch, a change), lane k: how many of
// cells 0..k do.
struct EightUpTo {
  alignas(16) uint16_t count[256][8];
};
constexpr EightUpTo make_eight_up_to() {
  EightUpTo t{};
  for (int s = 0; s < 256; ++s) {
    int seen = 0;
    for (int k = 0; k < 8; ++k) {
      seen += (s >> k) & 1;
      t.count[s][k] = static_cast<uint16_t>(seen);
    }
  }
  return t;
}
constexpr EightUpTo kEightUpTo = make_eight_up_to();

// Writes a row's labels eight cells a store, without a branch on the cells: each store picks
// its eight labels by shuffling the eight numbers from the one before the first stretch that
// begins there, and clears the blocked cells. The row's numbers follow label, one a stretch;
// the one before them is read as well. The last store may run up to seven cells past the row,
// clearing them. Returns the numbers read.
__attribute__((target("ssse3"))) size_t write_row_eights(uint16_t* out, const uint64_t* bits, size_t words,
                                                         int32_t width, const unsigned char* label) {
  const __m128i lane_bit = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
  const __m128i pair = _mm_set1_epi16(0x0202), first_byte = _mm_set1_epi16(0x0100);
  size_t begun = 0;  // stretches begun before the current eight
  uint64_t carry = 0;
  const size_t eights = (static_cast<size_t>(width) + 7) / 8;
  for (size_t i = 0; i < words && i * 8 < eights; ++i) {
    const uint64_t open = bits[i], starts = open & ~(open << 1 | carry);
    carry = open >> 63;
    for (size_t e = i * 8; e < std::min(eights, i * 8 + 8); ++e) {
      const unsigned shift = 8 * static_cast<unsigned>(e - i * 8);
      const auto s8 = static_cast<uint32_t>(starts >> shift) & 0xFF, o8 = static_cast<uint32_t>(open >> shift) & 0xFF;
      const __m128i numbers = _mm_loadu_si128(reinterpret_cast<const __m128i*>(label + 2 * begun - 2));
      // Lane k takes number c, c the stretches begun up to cell k: bytes 2c and 2c + 1.
      const __m128i begun_here = _mm_load_si128(reinterpret_cast<const __m128i*>(kEightUpTo.count[s8]));
      const __m128i picked = _mm_shuffle_epi8(numbers, _mm_add_epi16(_mm_mullo_epi16(begun_here, pair), first_byte));
      const __m128i is_open = _mm_cmpeq_epi16(_mm_and_si128(_mm_set1_epi16(static_cast<int16_t>(o8)), lane_bit),
                                              lane_bit);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * e), _mm_and_si128(picked, is_open));
      begun += kEightUpTo.count[s8][7];
    }
  }
  return begun;
}

// Per cell of the row, the changes between open and blocked up to and including it, eight
// cells at a time from their change bits.
void count_changes(const uint64_t* bits, size_t words, uint32_t* up_to) {
  const __m128i zero = _mm_setzero_si128();
  uint32_t seen = 0;
  uint64_t carry = 0;
  for (size_t i = 0; i < words; ++i) {
    const uint64_t changes = bits[i] ^ (bits[i] << 1 | carry);
    carry = bits[i] >> 63;
    for (unsigned e = 0; e < 8; ++e) {
      const uint32_t c8 = static_cast<uint32_t>(changes >> (8 * e)) & 0xFF;
      const __m128i counts = _mm_load_si128(reinterpret_cast<const __m128i*>(kEightUpTo.count[c8]));
      const __m128i base = _mm_set1_epi32(static_cast<int32_t>(seen));
      uint32_t* at = up_to + 64 * i + 8 * e;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi32(_mm_unpacklo_epi16(counts, zero), base));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 4), _mm_add_epi32(_mm_unpackhi_epi16(counts, zero), base));
      seen += kEightUpTo.count[c8][7];
    }
  }
}

// One pass over the rows joins each stretch of open cells (the outer ring excluded) to the
// stretches of the row above that it touches, diagonally included. Each region is then numbered
// in the order its first cell comes row after row, as a flood from each unlabelled cell in turn
// would number it, and a second pass over the rows, finding the same stretches in the same
// order, writes every cell of the rows between the first and the last, taking the numbers in
// turn.
void label_runs(WALK_GRID* g) {
  const int32_t w = g->width;
  const size_t width = static_cast<size_t>(w), cells = width * static_cast<size_t>(g->height);
  const auto row_of = [g, width](size_t y) { return g->cells + y * width; };
  const size_t inner = static_cast<size_t>(g->height - 2);
  const size_t words = width / 64 + 1;  // room for the cell after the last
  std::vector<uint64_t> bits(inner * words);
  const Parents parent{reinterpret_cast<unsigned char*>(g->regions)};
  const size_t most = width / 2 + 1;  // the most stretches a row holds
  // Per cell of the row above, the changes between open and blocked up to it (cell x changes
  // when it differs from x - 1): odd inside a stretch, so a cell's count tells its stretch.
  std::vector<uint32_t> changes_above(words * 64, 0), changes_here(words * 64);
  std::vector<uint32_t> id_above(most), id_here(most);
  uint32_t runs = 0;
  for (size_t y = 0; y < inner; ++y) {
    uint64_t* row_bits = &bits[y * words];
    open_bits(row_of(y + 1), w, row_bits);
    count_changes(row_bits, words, changes_here.data());
    const uint32_t* up_to = changes_above.data();
    uint32_t i = 0;
    int32_t x0 = 0;
    bool open = false;
    each_change(row_bits, words, [&](int32_t x) {
      if ((open = !open)) {
        x0 = x;
        return;
      }
      const uint32_t r = runs + i;
      // The stretches above from the one holding or following x0 - 1 to the one holding or
      // preceding the cell after the last touch this one.
      const uint32_t lo = up_to[x0 - 1] / 2, hi = (up_to[x] + 1) / 2;
      uint32_t root = r;
      if (lo < hi) {
        root = root_of(parent, id_above[lo]);
        for (uint32_t j = lo + 1; j < hi; ++j) {
          const uint32_t other = root_of(parent, id_above[j]);
          if (other < root) {
            parent.set(root, other);
            root = other;
          } else if (root < other) {
            parent.set(other, root);
          }
        }
      }
      parent.set(r, root);
      // A later join in this row may leave root below another root: the next row's lookups
      // climb the rest, halving the path as they go.
      id_here[i++] = root;
    });
    runs += i;
    std::swap(changes_above, changes_here);
    std::swap(id_above, id_here);
  }
  // The numbers go to the array's end as two bytes each. There the writing of a row never
  // reaches the numbers of its own row or of the rows after it, one stretch to every two cells
  // of theirs at most. Parents point back, so in row order each parent's number is known first.
  unsigned char* const labels = parent.bytes + 2 * (cells - runs);
  const auto number = [labels](uint32_t r) {
    uint16_t v;
    std::memcpy(&v, labels + size_t{2} * r, sizeof v);
    return v;
  };
  uint16_t next = 1;
  if (size_t{3} * runs <= cells) {
    // With stretches at most a third of the cells, every number lands past the last parent
    // (byte 2 * (cells - runs) on, against 4 * runs), so one pass numbers and moves.
    for (uint32_t r = 0; r < runs; ++r) {
      const uint32_t p = parent(r);
      const uint16_t v = p == r ? next : number(p);
      if (p == r && next != WALK_REGION_MANY) ++next;
      std::memcpy(labels + size_t{2} * r, &v, sizeof v);
    }
  } else {
    // The numbers in the parents' places first, then moved the last first: each lands past the
    // ones still to move.
    for (uint32_t r = 0; r < runs; ++r) {
      const uint32_t p = parent(r);
      if (p == r) {
        parent.set(r, next);
        if (next != WALK_REGION_MANY) ++next;
      } else {
        parent.set(r, parent(p));
      }
    }
    for (uint32_t r = runs; r-- > 0;) {
      const auto v = static_cast<uint16_t>(parent(r));
      std::memcpy(labels + size_t{2} * r, &v, sizeof v);
    }
  }
  // Narrow grids (and processors without the byte shuffle) write stretch by stretch: a store
  // running past a narrow row could reach the numbers.
  const bool eights = w >= 16 && plat::cpuHasSsse3();
  std::memset(g->regions, 0, width * sizeof(uint16_t));
  const unsigned char* label = labels;
  for (size_t y = 0; y < inner; ++y) {
    uint16_t* out = g->regions + (y + 1) * width;
    const uint64_t* row_bits = &bits[y * words];
    if (eights) {
      label += 2 * write_row_eights(out, row_bits, words, w, label);
      continue;
    }
    std::memset(out, 0, width * sizeof(uint16_t));
    int32_t x0 = 0;
    bool open = false;
    each_change(row_bits, words, [&](int32_t x) {
      open = !open;
      if (open) {
        x0 = x;
        return;
      }
      uint16_t v;
      std::memcpy(&v, label, sizeof v);
      label += sizeof v;
      std::fill(out + x0, out + x, v);
    });
  }
  // The last row after the others: their stores may have run into it.
  std::memset(g->regions + cells - width, 0, width * sizeof(uint16_t));
}

}  // namespace

int32_t walk_grid_label_regions(WALK_GRID* grid) {
  std::free(grid->regions);
  grid->regions = nullptr;
  walk_grid_forget_floods(grid);
  if (!grid->cells || grid->width <= 0 || grid->height <= 0) return 0;
  const size_t count = static_cast<size_t>(grid->width) * static_cast<size_t>(grid->height);
  // Sixteen bytes of room past the labels: the writing reads eight numbers at a time, the last
  // of them up to seven past the end.
  grid->regions = static_cast<uint16_t*>(std::malloc(count * sizeof(uint16_t) + 16));
  if (!grid->regions) return -2;
  try {
    if (grid->width > 2 && grid->height > 2) label_runs(grid);
    else std::memset(grid->regions, 0, count * sizeof(uint16_t));
  } catch (const std::bad_alloc&) {
    std::free(grid->regions);
    grid->regions = nullptr;
    return -2;
  }
  return 0;
}

void walk_grid_forget_floods(WALK_GRID* grid) {
  for (WALK_CELL& c : grid->flood_failed) c = WALK_CELL{0, 0};
  grid->flood_failed_next = 0;
}

bool walk_grid_apart(const WALK_GRID* grid, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (!grid->regions) return false;
  const size_t w = static_cast<size_t>(grid->width);
  const uint16_t a = grid->regions[static_cast<size_t>(y0) * w + static_cast<size_t>(x0)];
  const uint16_t b = grid->regions[static_cast<size_t>(y1) * w + static_cast<size_t>(x1)];
  return a != b && a != WALK_REGION_NONE && b != WALK_REGION_NONE && a != WALK_REGION_MANY && b != WALK_REGION_MANY;
}
