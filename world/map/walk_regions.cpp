// Region labels of the walk grid: a search that cannot reach its goal costs a full queue of
// nodes, and a goal in another region is known unreachable without one.
#include <cstdlib>
#include <new>
#include <vector>

#include "world/map/walk_grid.h"

namespace {

// A row's stretch of open cells, x0..x1 of row y; `parent` joins the stretches of one region,
// with the earliest in row order at the root.
struct Run {
  int32_t y, x0, x1;
  uint32_t parent;
};

uint32_t root_of(std::vector<Run>& runs, uint32_t r) {
  while (runs[r].parent != r) {
    runs[r].parent = runs[runs[r].parent].parent;  // halves the path as it goes
    r = runs[r].parent;
  }
  return r;
}

void join(std::vector<Run>& runs, uint32_t a, uint32_t b) {
  a = root_of(runs, a);
  b = root_of(runs, b);
  if (a < b) runs[b].parent = a;
  else if (b < a) runs[a].parent = b;
}

// One pass over the rows: each stretch of open cells (the outer ring excluded) joins the
// stretches of the row above that it touches, diagonally included. Then every region is numbered
// in the order its first cell comes row after row, as a flood from each unlabelled cell in turn
// would number it.
void label_runs(WALK_GRID* g) {
  const int32_t w = g->width;
  std::vector<Run> runs;
  size_t above = 0, above_end = 0;  // the stretches of the row above
  for (int32_t y = 1; y <= g->height - 2; ++y) {
    const uint8_t* row = g->cells + static_cast<size_t>(y) * static_cast<size_t>(w);
    const size_t row_start = runs.size();
    for (int32_t x = 1; x <= w - 2;) {
      if (row[x] & WALK_BLOCKED) {
        ++x;
        continue;
      }
      const int32_t x0 = x;
      while (x <= w - 2 && !(row[x] & WALK_BLOCKED)) ++x;
      const auto r = static_cast<uint32_t>(runs.size());
      runs.push_back(Run{y, x0, x - 1, r});
      // Stretches above that end left of x0 - 1 touch no later stretch of this row either.
      while (above < above_end && runs[above].x1 < x0 - 1) ++above;
      for (size_t t = above; t < above_end && runs[t].x0 <= x; ++t) join(runs, r, static_cast<uint32_t>(t));
    }
    above = row_start;
    above_end = runs.size();
  }
  std::vector<uint16_t> labels(runs.size());
  uint16_t next = 1;
  for (size_t r = 0; r < runs.size(); ++r) {
    const uint32_t root = root_of(runs, static_cast<uint32_t>(r));
    if (root == r) {
      labels[r] = next;
      if (next != WALK_REGION_MANY) ++next;
    } else {
      labels[r] = labels[root];  // the root comes earlier: already numbered
    }
    uint16_t* out = g->regions + static_cast<size_t>(runs[r].y) * static_cast<size_t>(w);
    for (int32_t x = runs[r].x0; x <= runs[r].x1; ++x) out[x] = labels[r];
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
