// Region labels of the walk grid: a search that cannot reach its goal costs a full queue of
// nodes, and a goal in another region is known unreachable without one.
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "world/map/walk_grid.h"

namespace {

constexpr uint64_t kBlockedBits = 0x8080808080808080ull;

// The end of the stretch from x that is all open (open: true) or all blocked, at most `last`:
// whole words of eight cells at a time where they agree.
int32_t stretch_end(const uint8_t* row, int32_t x, int32_t last, bool open) {
  while (x + 8 <= last + 1) {
    uint64_t word;
    std::memcpy(&word, row + x, sizeof word);
    const uint64_t blocked = word & kBlockedBits;
    if (blocked != (open ? 0 : kBlockedBits)) break;
    x += 8;
  }
  while (x <= last && !(row[x] & WALK_BLOCKED) == open) ++x;
  return x;
}

// Calls run(x0, x1) for each stretch of open cells of the row's inner part, left to right.
template <class Run>
void each_run(const uint8_t* row, int32_t width, Run run) {
  const int32_t last = width - 2;
  for (int32_t x = stretch_end(row, 1, last, false); x <= last; x = stretch_end(row, x, last, false)) {
    const int32_t end = stretch_end(row, x, last, true);
    run(x, end - 1);
    x = end;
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
  std::vector<uint32_t> parent;
  std::vector<Span> above, here;
  for (int32_t y = 1; y <= g->height - 2; ++y) {
    here.clear();
    size_t touch = 0;
    each_run(row_of(y), w, [&](int32_t x0, int32_t x1) {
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
    each_run(row_of(y), w, [&](int32_t x0, int32_t x1) {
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
