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
                         static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_loadu_si128(at + 1)))) << 16 |
                         static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_loadu_si128(at + 2)))) << 32 |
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

// The row's stretches of open cells as their change positions, in pairs; returns their number.
int32_t stretches(const uint64_t* bits, size_t words, int32_t* at) {
  int32_t n = 0;
  each_change(bits, words, [&](int32_t x) { at[n++] = x; });
  return n / 2;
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

// Which stretch each of eight cells belongs to, from the cells of those eight that begin one:
// lane k takes the number of beginnings among cells 0..k (0: the stretch running in from the
// left), as the byte pair of a 16-bit shuffle; and how many begin.
struct EightStarts {
  alignas(16) uint8_t lane[256][16];
  uint8_t count[256];
};
constexpr EightStarts make_eight_starts() {
  EightStarts t{};
  for (int s = 0; s < 256; ++s) {
    int seen = 0;
    for (int k = 0; k < 8; ++k) {
      seen += (s >> k) & 1;
      t.lane[s][2 * k] = static_cast<uint8_t>(2 * seen);
      t.lane[s][2 * k + 1] = static_cast<uint8_t>(2 * seen + 1);
    }
    t.count[s] = static_cast<uint8_t>(seen);
  }
  return t;
}
constexpr EightStarts kEightStarts = make_eight_starts();

// Writes a row's labels eight cells a store, without a branch on the cells: each store picks
// its eight labels by shuffling the eight numbers from the one before the first stretch that
// begins there, and clears the blocked cells. The row's numbers follow label, one a stretch;
// the one before them is read as well. The last store may run up to seven cells past the row,
// clearing them. Returns the numbers read.
__attribute__((target("ssse3"))) size_t write_row_eights(uint16_t* out, const uint64_t* bits, size_t words,
                                                         int32_t width, const unsigned char* label) {
  const __m128i lane_bit = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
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
      const __m128i picked =
          _mm_shuffle_epi8(numbers, _mm_load_si128(reinterpret_cast<const __m128i*>(kEightStarts.lane[s8])));
      const __m128i is_open = _mm_cmpeq_epi16(_mm_and_si128(_mm_set1_epi16(static_cast<int16_t>(o8)), lane_bit), lane_bit);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * e), _mm_and_si128(picked, is_open));
      begun += kEightStarts.count[s8];
    }
  }
  return begun;
}

bool have_shuffles() {
  static const bool present = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return present;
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
  std::vector<int32_t> at_above(2 * most + 2), at_here(2 * most + 2);
  std::vector<uint32_t> id_above(most), id_here(most);
  at_above[0] = at_above[1] = INT32_MAX;  // the ring row above the first: no stretches
  uint32_t runs = 0;
  for (size_t y = 0; y < inner; ++y) {
    uint64_t* row_bits = &bits[y * words];
    open_bits(row_of(y + 1), w, row_bits);
    const int32_t n = stretches(row_bits, words, at_here.data());
    at_here[2 * static_cast<size_t>(n)] = INT32_MAX;
    at_here[2 * static_cast<size_t>(n) + 1] = INT32_MAX;
    const int32_t* a = at_above.data();
    int32_t t = 0;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t x0 = at_here[2 * i], end = at_here[2 * i + 1];
      const uint32_t r = runs + static_cast<uint32_t>(i);
      parent.set(r, r);
      uint32_t root = r;
      // Stretches above that end left of x0 - 1 touch no later stretch of this row either.
      while (a[2 * t + 1] < x0) ++t;
      for (int32_t j = t; a[2 * j] <= end; ++j) {
        const uint32_t other = root_of(parent, id_above[j]);
        if (other < root) {
          parent.set(root, other);
          root = other;
        } else if (root < other) {
          parent.set(other, root);
        }
      }
      // A later join in this row may leave root below another root: the next row's lookups
      // climb the rest, halving the path as they go.
      id_here[i] = root;
    }
    runs += static_cast<uint32_t>(n);
    std::swap(at_above, at_here);
    std::swap(id_above, id_here);
  }
  // Parents point back, so in row order each parent already holds its region's number.
  uint16_t next = 1;
  for (uint32_t r = 0; r < runs; ++r) {
    const uint32_t p = parent(r);
    if (p == r) {
      parent.set(r, next);
      if (next != WALK_REGION_MANY) ++next;
    } else {
      parent.set(r, parent(p));
    }
  }
  // The numbers move to the array's end as two bytes each, the last first: each lands past the
  // ones still to move. There the writing of a row never reaches the numbers of its own row or of
  // the rows after it, one stretch to every two cells of theirs at most.
  unsigned char* const labels = parent.bytes + 2 * (cells - runs);
  for (uint32_t r = runs; r-- > 0;) {
    const auto label = static_cast<uint16_t>(parent(r));
    std::memcpy(labels + size_t{2} * r, &label, sizeof label);
  }
  // Narrow grids (and processors without the byte shuffle) write stretch by stretch: a store
  // running past a narrow row could reach the numbers.
  const bool eights = w >= 16 && have_shuffles();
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
