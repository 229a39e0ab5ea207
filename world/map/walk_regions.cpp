// Region labels of the walk grid: a search that cannot reach its goal costs a full queue of
// nodes, and a goal in another region is known unreachable without one.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <emmintrin.h>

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

// Writes n copies of v from p on, eight at a time: the last store may run up to seven cells past
// the stretch, into cells that a later stretch writes, unless that would pass limit.
void fill(uint16_t* p, int32_t n, uint16_t v, const uint16_t* limit) {
  uint16_t* const end = p + n;
  if (end + 7 <= limit) {
    const uint64_t four = v * 0x0001000100010001ull;
    do {
      std::memcpy(p, &four, sizeof four);
      std::memcpy(p + 4, &four, sizeof four);
      p += 8;
    } while (p < end);
  } else {
    for (; p < end; ++p) *p = v;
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
      id_here[i] = root;
    }
    // The next row joins through these stretches: each points straight at its root now.
    for (int32_t i = 0; i < n; ++i) id_here[i] = root_of(parent, id_here[i]);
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
  // Narrow grids write cell by cell: a store running past a row could reach the numbers.
  const uint16_t* limit = w >= 16 ? g->regions + cells : g->regions;
  std::memset(g->regions, 0, width * sizeof(uint16_t));
  const unsigned char* label = labels;
  for (size_t y = 0; y < inner; ++y) {
    uint16_t* out = g->regions + (y + 1) * width;
    // Each change ends one stretch and begins the next, blocked and open by turns.
    int32_t prev = 0;
    uint16_t value = WALK_REGION_NONE;
    bool open = false;
    each_change(&bits[y * words], words, [&](int32_t x) {
      fill(out + prev, x - prev, value, limit);
      prev = x;
      open = !open;
      if (open) {
        std::memcpy(&value, label, sizeof value);
        label += sizeof value;
      } else {
        value = WALK_REGION_NONE;
      }
    });
    fill(out + prev, w - prev, WALK_REGION_NONE, limit);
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
  grid->regions = static_cast<uint16_t*>(std::malloc(count * sizeof(uint16_t)));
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
