// Seeded walk-grid generators. mt19937's raw outputs are the same everywhere (its distributions
// are not), so they pick with plain modulo.
#include <random>
#include <utility>
#include <vector>

#include "tools/mapwrite/mapwrite.h"

namespace mapw {

namespace {

constexpr uint16_t kWall = 0x8000;

// Fills the grid with inside and then walls the outer ring, so the border of every generator's
// grid is solid.
std::vector<uint16_t> walled(int32_t across, int32_t down, uint16_t inside) {
  std::vector<uint16_t> cells(static_cast<size_t>(across) * static_cast<size_t>(down), inside);
  for (int32_t y = 0; y < down; ++y) {
    for (int32_t x = 0; x < across; ++x) {
      if (x == 0 || y == 0 || x == across - 1 || y == down - 1) cells[static_cast<size_t>(y) * across + x] = kWall;
    }
  }
  return cells;
}

}  // namespace

std::vector<uint16_t> grid_maze(int32_t across, int32_t down, uint32_t seed) {
  std::vector<uint16_t> cells = walled(across, down, kWall);
  std::mt19937 rng(seed);
  auto at = [&](int32_t x, int32_t y) -> uint16_t& { return cells[static_cast<size_t>(y) * across + x]; };
  // A grid narrower or lower than 3 stays solid wall.
  if (across < 3 || down < 3) return cells;
  // Depth first from (1, 1) over the odd cells, an explicit stack keeping it free of recursion.
  std::vector<std::pair<int32_t, int32_t>> stack{{1, 1}};
  at(1, 1) = 0;
  constexpr int32_t kDx[4] = {2, -2, 0, 0}, kDy[4] = {0, 0, 2, -2};
  // Carved cells are set to 0, so a cell two steps away that is still kWall has not been visited,
  // and the wall between them is opened too. When the width is even, column across-2 is even and
  // is never carved; the same holds for row down-2 when the height is even.
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    int32_t options[4], n = 0;
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t nx = x + kDx[d], ny = y + kDy[d];
      if (nx >= 1 && ny >= 1 && nx <= across - 2 && ny <= down - 2 && at(nx, ny) == kWall) options[n++] = d;
    }
    if (n == 0) {
      stack.pop_back();
      continue;
    }
    const int32_t d = options[rng() % static_cast<uint32_t>(n)];
    at(x + kDx[d] / 2, y + kDy[d] / 2) = 0;
    at(x + kDx[d], y + kDy[d]) = 0;
    stack.emplace_back(x + kDx[d], y + kDy[d]);
  }
  return cells;
}

std::vector<uint16_t> grid_maze_loops(int32_t across, int32_t down, uint32_t seed, uint32_t one_in) {
  std::vector<uint16_t> cells = grid_maze(across, down, seed);
  // A separate stream from a changed seed leaves the maze itself identical to grid_maze's for the
  // same seed.
  std::mt19937 rng(seed ^ 0x5bd1e995u);
  // between two cells: one coordinate odd, the other even
  for (int32_t y = 1; y < down - 1; ++y) {
    for (int32_t x = 1; x < across - 1; ++x) {
      // Only cells with one odd and one even coordinate, the ones between two carved cells, draw a
      // number. Each opens with chance 1/one_in, so one_in 4 opens about a quarter of them.
      if (((x ^ y) & 1) && rng() % one_in == 0) cells[static_cast<size_t>(y) * across + x] = 0;
    }
  }
  return cells;
}

std::vector<uint16_t> grid_random(int32_t across, int32_t down, double density, uint32_t seed) {
  std::vector<uint16_t> cells = walled(across, down, 0);
  std::mt19937 rng(seed);
  // rng() is uniform over 0..2^32-1, so a cell becomes wall with chance density. A density of 0.25
  // gives threshold 1073741824, and 1 or more walls every interior cell.
  const auto threshold = static_cast<uint64_t>(density * 4294967296.0);
  for (int32_t y = 1; y < down - 1; ++y) {
    for (int32_t x = 1; x < across - 1; ++x) {
      if (rng() < threshold) cells[static_cast<size_t>(y) * across + x] = kWall;
    }
  }
  return cells;
}

// Writes an inclusive rectangle over whatever was there: a ring of wall with open cells inside. x0
// 2 to x1 5 gives walls at columns 2 and 5 and open cells at 3 and 4. The rectangle must lie
// inside the grid.
void grid_pocket(std::vector<uint16_t>& cells, int32_t across, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      const bool edge = x == x0 || x == x1 || y == y0 || y == y1;
      cells[static_cast<size_t>(y) * across + x] = edge ? kWall : 0;
    }
  }
}

}  // namespace mapw
