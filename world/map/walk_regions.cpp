// Region labels of the walk grid: a search that cannot reach its goal costs a full queue of
// nodes, and a goal in another region is known unreachable without one.
#include <cstdlib>
#include <vector>

#include "world/map/walk_grid.h"

namespace {

bool open_cell(const WALK_GRID* g, int32_t x, int32_t y) {
  return x >= 1 && y >= 1 && x <= g->width - 2 && y <= g->height - 2 &&
         !(g->cells[static_cast<size_t>(y) * static_cast<size_t>(g->width) + static_cast<size_t>(x)] & WALK_BLOCKED);
}

// Gives every open cell joined to (x, y) the label; the queue is reused between regions.
void flood_region(WALK_GRID* g, int32_t x, int32_t y, uint16_t label, std::vector<uint32_t>& queue) {
  const size_t w = static_cast<size_t>(g->width);
  queue.clear();
  queue.push_back(static_cast<uint32_t>(static_cast<size_t>(y) * w + static_cast<size_t>(x)));
  g->regions[queue.back()] = label;
  for (size_t head = 0; head < queue.size(); ++head) {
    const int32_t cx = static_cast<int32_t>(queue[head] % w), cy = static_cast<int32_t>(queue[head] / w);
    for (int32_t dy = -1; dy <= 1; ++dy) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        const int32_t nx = cx + dx, ny = cy + dy;
        if (!open_cell(g, nx, ny)) continue;
        const size_t i = static_cast<size_t>(ny) * w + static_cast<size_t>(nx);
        if (g->regions[i] != WALK_REGION_NONE) continue;
        g->regions[i] = label;
        queue.push_back(static_cast<uint32_t>(i));
      }
    }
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
  std::vector<uint32_t> queue;
  uint16_t next = 1;
  for (int32_t y = 1; y <= grid->height - 2; ++y) {
    for (int32_t x = 1; x <= grid->width - 2; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(grid->width) + static_cast<size_t>(x);
      if (grid->regions[i] != WALK_REGION_NONE || !open_cell(grid, x, y)) continue;
      flood_region(grid, x, y, next, queue);
      if (next != WALK_REGION_MANY) ++next;
    }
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
