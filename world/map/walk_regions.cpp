// Region labels of the walk grid: a search that cannot reach its goal costs a full queue of
// nodes, and a goal in another region is known unreachable without one.
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "world/map/walk_grid.h"

namespace {

// The row's open cells as bits (bit x of word x / 64), the outer ring's two cells cleared; eight
// cells at a time, their blocked bits gathered into one byte by a multiply.
void open_bits(const uint8_t* row, int32_t width, std::vector<uint64_t>& bits) {
  const size_t words = static_cast<size_t>(width) / 64 + 1;  // room for the cell after the last
  bits.assign(words, 0);
  int32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    uint64_t cells;
    std::memcpy(&cells, row + x, sizeof cells);
    const uint64_t blocked = (((cells >> 7) & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56;
    bits[static_cast<size_t>(x) / 64] |= (~blocked & 0xFF) << (x % 64);
  }
  for (; x < width; ++x)
    if (!(row[x] & WALK_BLOCKED)) bits[static_cast<size_t>(x) / 64] |= uint64_t{1} << (x % 64);
  bits[0] &= ~uint64_t{1};
  if (width >= 1) bits[static_cast<size_t>(width - 1) / 64] &= ~(uint64_t{1} << ((width - 1) % 64));
}

// Calls run(x0, x1) for each stretch of open bits, left to right: the changes between open and
// blocked come in pairs, a stretch's first cell and the cell after its last.
template <class Run>
void each_run(const std::vector<uint64_t>& bits, Run run) {
  uint64_t carry = 0;  // the last bit of the word before
  int32_t start = -1;
  for (size_t i = 0; i < bits.size(); ++i) {
    uint64_t changes = bits[i] ^ (bits[i] << 1 | carry);
    carry = bits[i] >> 63;
    while (changes != 0) {
      const int32_t x = static_cast<int32_t>(i * 64) + std::countr_zero(changes);
      changes &= changes - 1;
      if (start < 0) {
        start = x;
      } else {
        run(start, x - 1);
        start = -1;
      }
    }
  }
}

// The stretches are numbered in row order; parent[r] < r joins r to its region, a root is its own
// parent, so the region's first stretch in row order is its root.
uint32_t root_of(std::vector<uint32_t>& parent, uint32_t r) {
  while (parent[r] != r) {
    parent[r] = parent[parent[r]];  // halves the path as it goes
    r = parent[r];
  }
  return r;
}

void join(std::vector<uint32_t>& parent, uint32_t a, uint32_t b) {
  a = root_of(parent, a);
  b = root_of(parent, b);
  if (a < b) parent[b] = a;
  else if (b < a) parent[a] = b;
}

struct Span {
  int32_t x0, x1;
  uint32_t id;
};

// One pass over the rows joins each stretch of open cells (the outer ring excluded) to the
// stretches of the row above that it touches, diagonally included. Each region is then numbered
// in the order its first cell comes row after row, as a flood from each unlabelled cell in turn
// would number it, and a second pass over the rows, finding the same stretches in the same
// order, writes the numbers.
void label_runs(WALK_GRID* g) {
  const int32_t w = g->width;
  const auto row_of = [g, w](int32_t y) { return g->cells + static_cast<size_t>(y) * static_cast<size_t>(w); };
  std::vector<uint64_t> bits;
  std::vector<uint32_t> parent;
  // Room for the most stretches a grid can hold, one every other cell: only the pages used are
  // ever touched, and the table is never copied as it grows.
  if (g->height > 2 && w > 2) parent.reserve(static_cast<size_t>(g->height - 2) * static_cast<size_t>(w / 2));
  std::vector<Span> above, here;
  for (int32_t y = 1; y <= g->height - 2; ++y) {
    here.clear();
    size_t touch = 0;
    open_bits(row_of(y), w, bits);
    each_run(bits, [&](int32_t x0, int32_t x1) {
      const auto r = static_cast<uint32_t>(parent.size());
      parent.push_back(r);
      here.push_back(Span{x0, x1, r});
      // Stretches above that end left of x0 - 1 touch no later stretch of this row either.
      while (touch < above.size() && above[touch].x1 < x0 - 1) ++touch;
      for (size_t t = touch; t < above.size() && above[t].x0 <= x1 + 1; ++t) join(parent, r, above[t].id);
    });
    // The next row joins through these stretches: each points straight at its root now.
    for (Span& sp : here) sp.id = root_of(parent, sp.id);
    std::swap(above, here);
  }
  // Parents point back, so in row order each parent already holds its region's number.
  uint16_t next = 1;
  for (uint32_t r = 0; r < parent.size(); ++r) {
    if (parent[r] == r) {
      parent[r] = next;
      if (next != WALK_REGION_MANY) ++next;
    } else {
      parent[r] = parent[parent[r]];
    }
  }
  uint32_t r = 0;
  for (int32_t y = 1; y <= g->height - 2; ++y) {
    uint16_t* out = g->regions + static_cast<size_t>(y) * static_cast<size_t>(w);
    open_bits(row_of(y), w, bits);
    each_run(bits, [&](int32_t x0, int32_t x1) {
      const auto label = static_cast<uint16_t>(parent[r++]);
      for (int32_t x = x0; x <= x1; ++x) out[x] = label;
    });
  }
}

}  // namespace

int32_t walk_grid_label_regions(WALK_GRID* grid) {
  std::free(grid->regions);
  grid->regions = nullptr;
  walk_grid_forget_floods(grid);
  if (!grid->cells || grid->width <= 0 || grid->height <= 0) return 0;
  const size_t count = static_cast<size_t>(grid->width) * static_cast<size_t>(grid->height);
  grid->regions = static_cast<uint16_t*>(std::calloc(count, sizeof(uint16_t)));
  if (!grid->regions) return -2;
  try {
    label_runs(grid);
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
