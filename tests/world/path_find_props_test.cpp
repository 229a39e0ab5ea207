// Route planning on generated grids (random walls, mazes with and without loops, sealed pockets):
// what must hold for every route, checked against a plain breadth-first search as the judge of
// what is reachable; and the routes themselves, pinned by a digest, where a changed search would
// still give routes that hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ppm_dump.h"
#include "tools/mapwrite/mapwrite.h"
#include "world/map/walk_search.h"

namespace {

struct GenGrid {
  WALK_GRID grid{};
  std::vector<uint8_t> before;
  GenGrid(const std::vector<uint16_t>& cells, int32_t across, int32_t down, int32_t cw, int32_t ch) {
    EXPECT_EQ(walk_grid_create(&grid, across, down, cw, ch, cells.data()), 0);
    before.assign(grid.cells, grid.cells + cells.size());
  }
  ~GenGrid() { walk_grid_free(&grid); }
  GenGrid(const GenGrid&) = delete;
  GenGrid& operator=(const GenGrid&) = delete;
  bool clean() const { return std::equal(before.begin(), before.end(), grid.cells); }
  bool open(int32_t cx, int32_t cy) const {
    return cx >= 1 && cy >= 1 && cx <= grid.width - 2 && cy <= grid.height - 2 &&
           !(grid.cells[static_cast<size_t>(cy) * grid.width + cx] & WALK_BLOCKED);
  }
  bool free_pixel(int32_t x, int32_t y) const { return open(x / grid.cell_width, y / grid.cell_height); }
  // The judge: every cell reachable from the start cell by steps to any of the eight neighbours.
  std::vector<uint8_t> reach(int32_t scx, int32_t scy) const {
    std::vector<uint8_t> seen(before.size(), 0);
    std::vector<std::pair<int32_t, int32_t>> queue{{scx, scy}};
    seen[static_cast<size_t>(scy) * grid.width + scx] = 1;
    for (size_t head = 0; head < queue.size(); ++head) {
      for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
          const int32_t x = queue[head].first + dx, y = queue[head].second + dy;
          if (!open(x, y) || seen[static_cast<size_t>(y) * grid.width + x]) continue;
          seen[static_cast<size_t>(y) * grid.width + x] = 1;
          queue.emplace_back(x, y);
        }
      }
    }
    return seen;
  }
};

enum class Kind { Open, Random, Dense, Maze, MazeLoops, PocketInOpen, PocketInMaze, Drawn };

// A row: grids of one kind and size, `seeds` of them with `routes` random routes each; a Drawn row
// is one grid from art with one route between the given pixels.
struct Sample {
  const char* name;
  Kind kind;
  int32_t across, down, cw, ch, step;
  uint32_t seeds = 300, routes = 3;
  const char* art = nullptr;
  int32_t sx = 0, sy = 0, gx = 0, gy = 0;
};

std::vector<uint16_t> cells_of(const Sample& s, uint32_t seed) {
  switch (s.kind) {
    case Kind::Open:
      return mapw::grid_random(s.across, s.down, (seed % 3) * 0.04, seed);
    case Kind::Random:
      return mapw::grid_random(s.across, s.down, 0.1 + (seed % 5) * 0.07, seed);
    case Kind::Dense:
      return mapw::grid_random(s.across, s.down, 0.4 + (seed % 3) * 0.05, seed);
    case Kind::Maze:
      return mapw::grid_maze(s.across, s.down, seed);
    case Kind::MazeLoops:
      return mapw::grid_maze_loops(s.across, s.down, seed, 4 + seed % 40);
    case Kind::PocketInOpen: {
      std::vector<uint16_t> cells = mapw::grid_random(s.across, s.down, 0.0, seed);
      mapw::grid_pocket(cells, s.across, s.across / 2, s.down / 3, s.across / 2 + 5, s.down / 3 + 4);
      return cells;
    }
    case Kind::PocketInMaze: {
      std::vector<uint16_t> cells = mapw::grid_maze(s.across, s.down, seed);
      mapw::grid_pocket(cells, s.across, s.across / 2 - 1, s.down / 3 - 1, s.across / 2 + 5, s.down / 3 + 5);
      return cells;
    }
    case Kind::Drawn:
      return mapw::cells_from_art(s.art);
  }
  return {};
}

// A random open cell's pixel (anywhere inside it), or false.
bool pick_pixel(const GenGrid& g, std::mt19937& rng, int32_t* x, int32_t* y) {
  for (int tries = 0; tries < 1000; ++tries) {
    const int32_t cx = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(g.grid.width - 2));
    const int32_t cy = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(g.grid.height - 2));
    if (!g.open(cx, cy)) continue;
    *x = cx * g.grid.cell_width + static_cast<int32_t>(rng() % static_cast<uint32_t>(g.grid.cell_width));
    *y = cy * g.grid.cell_height + static_cast<int32_t>(rng() % static_cast<uint32_t>(g.grid.cell_height));
    return true;
  }
  return false;
}

struct Tally {
  int32_t reached = 0, unreachable = 0;
};

// One route: waypoints on open cells, each a bounded step from the one before (a blocked first
// candidate moves the point by up to 2 x L - 1, plus the rounding) with a clear line between;
// a goal is reached exactly when the judge can reach it, and an unreachable one gives the start
// alone; a planned route ends at the goal cell's centre; the grid is left as it was. A server
// walk step towards a goal the judge reaches moves towards it (1), or finds no free point (-1),
// and never falls back to the greedy walk that stops at walls.
void check_route(const GenGrid& g, int32_t sx, int32_t sy, int32_t gx, int32_t gy, int32_t step,
                 const std::string& name, Tally* tally) {
  const int32_t cw = g.grid.cell_width, ch = g.grid.cell_height;
  const int32_t scx = sx / cw, scy = sy / ch, gcx = gx / cw, gcy = gy / ch;
  const bool reachable = g.reach(scx, scy)[static_cast<size_t>(gcy) * g.grid.width + gcx] != 0;
  WAYPOINT_ARRAY w;
  int32_t ox = gx, oy = gy, fx = 0, fy = 0;
  WALK_GRID* grid = const_cast<WALK_GRID*>(&g.grid);
  ASSERT_EQ(path_find(sx, sy, &ox, &oy, &fx, &fy, step, grid, &w), 0) << name;
  ASSERT_TRUE(g.clean()) << name;
  ASSERT_GE(w.count, 1) << name;
  int32_t x = sx, y = sy;
  for (int32_t i = 0; i < w.count; ++i) {
    const WAYPOINT& p = w.data[i];
    ASSERT_TRUE(g.free_pixel(p.x, p.y)) << name << " waypoint " << i;
    ASSERT_LE(std::abs(p.x - x), 2 * step) << name << " waypoint " << i;
    ASSERT_LE(std::abs(p.y - y), 2 * step) << name << " waypoint " << i;
    ASSERT_EQ(walk_line_clear(x / cw, y / ch, p.x / cw, p.y / ch, grid), 0) << name << " waypoint " << i;
    ASSERT_EQ(p.sent, 0u) << name;
    x = p.x;
    y = p.y;
  }
  const WAYPOINT& last = w.data[w.count - 1];
  if (scx == gcx && scy == gcy) {
    EXPECT_EQ(w.count, 1) << name;
    return;
  }
  if (!reachable) {
    ++tally->unreachable;
    EXPECT_EQ(ox, sx) << name << ": an unreachable goal is answered with the start";
    EXPECT_EQ(oy, sy) << name << ": an unreachable goal is answered with the start";
    EXPECT_EQ(w.count, 1) << name;
    EXPECT_EQ(last.x, sx) << name;
    EXPECT_EQ(last.y, sy) << name;
    return;
  }
  ++tally->reached;
  EXPECT_EQ(ox, gx) << name << ": a reachable goal is not reached";
  EXPECT_EQ(oy, gy) << name << ": a reachable goal is not reached";
  EXPECT_EQ(last.x, gcx * cw + cw / 2) << name << ": a reached goal ends the route at its centre";
  EXPECT_EQ(last.y, gcy * ch + ch / 2) << name << ": a reached goal ends the route at its centre";

  int32_t tx = gx, ty = gy;
  const int32_t stepped = walk_server_step(sx, sy, &tx, &ty, &fx, &fy, step, grid);
  ASSERT_TRUE(g.clean()) << name;
  EXPECT_TRUE(stepped == 1 || stepped == -1) << name << ": server step " << stepped;
  if (stepped == 1) {
    EXPECT_TRUE(g.free_pixel(tx, ty)) << name << ": server step to " << tx << "," << ty;
  }
}

// Start cell (7, 3) and goal cell (3, 5) in sight of each other, four cells apart: the search that
// steps towards the goal one neighbour at a time runs out of cells to take before it gets there.
const char* const kInSight =
    "###########\n"
    "#.###....##\n"
    "#.........#\n"
    "#.##.#...##\n"
    "##.....##.#\n"
    "#....#.#..#\n"
    "###########";

TEST(PathFind, Properties) {
  const Sample samples[] = {
      {"open", Kind::Open, 40, 30, 10, 10, 5},
      {"random", Kind::Random, 40, 30, 10, 10, 5},
      {"random, wide cells", Kind::Random, 64, 48, 16, 8, 7},
      {"dense", Kind::Dense, 40, 30, 10, 10, 5},
      {"dense, small cells", Kind::Dense, 33, 25, 4, 3, 5},
      {"maze", Kind::Maze, 41, 31, 10, 10, 5},
      {"maze, wide cells", Kind::Maze, 61, 45, 16, 8, 7},
      {"pocket in open ground", Kind::PocketInOpen, 40, 30, 10, 10, 5},
      {"pocket in a maze", Kind::PocketInMaze, 41, 31, 4, 3, 5},
      {"goal in sight", Kind::Drawn, 11, 7, 10, 10, 5, 1, 1, kInSight, 75, 35, 35, 55},
  };
  Tally tally;
  for (const Sample& s : samples) {
    ASSERT_LT(s.across * s.down, WALK_QUEUE_NODES) << "the search could run out of queue on this grid";
    for (uint32_t seed = 1; seed <= s.seeds; ++seed) {
      const std::vector<uint16_t> cells = cells_of(s, seed);
      GenGrid g(cells, s.across, s.down, s.cw, s.ch);
      std::mt19937 rng(seed * 7919u + static_cast<uint32_t>(s.kind));
      for (uint32_t r = 0; r < s.routes; ++r) {
        int32_t sx = s.sx, sy = s.sy, gx = s.gx, gy = s.gy;
        if (s.kind != Kind::Drawn && (!pick_pixel(g, rng, &sx, &sy) || !pick_pixel(g, rng, &gx, &gy))) continue;
        const std::string name = std::string(s.name) + " seed " + std::to_string(seed) + " route " +
                                 std::to_string(r) + " from " + std::to_string(sx) + "," + std::to_string(sy) +
                                 " to " + std::to_string(gx) + "," + std::to_string(gy);
        check_route(g, sx, sy, gx, gy, s.step, name, &tally);
        if (HasFatalFailure()) return;
      }
    }
  }
  // The samples must exercise both outcomes, or the table above has lost its point.
  EXPECT_GT(tally.reached, 2000);
  EXPECT_GT(tally.unreachable, 500);
}

// With VELDRA_TEST_DUMP=<folder>: pictures of routes on generated grids, one pixel a map pixel
// (walls dark, each region of free cells its own light shade, waypoints red, the start green and
// the goal blue), to look at.
TEST(PathFind, Sheet) {
  if (veldra_test::dumpFolder().empty()) GTEST_SKIP() << "VELDRA_TEST_DUMP is not set";
  const Sample samples[] = {{"random", Kind::Random, 60, 45, 10, 10, 5},
                            {"maze", Kind::Maze, 61, 45, 10, 10, 5},
                            {"pocket in a maze", Kind::PocketInMaze, 61, 45, 10, 10, 5}};
  int sheet = 0;
  for (const Sample& s : samples) {
    const std::vector<uint16_t> cells = cells_of(s, 3);
    GenGrid g(cells, s.across, s.down, s.cw, s.ch);
    std::mt19937 rng(17);
    int32_t sx = 0, sy = 0, gx = 0, gy = 0;
    ASSERT_TRUE(pick_pixel(g, rng, &sx, &sy) && pick_pixel(g, rng, &gx, &gy));
    WAYPOINT_ARRAY w;
    int32_t ox = gx, oy = gy, fx = 0, fy = 0;
    path_find(sx, sy, &ox, &oy, &fx, &fy, s.step, &g.grid, &w);
    const int32_t width = s.across * s.cw, height = s.down * s.ch;
    std::vector<uint32_t> picture(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const size_t cell = static_cast<size_t>(y / s.ch) * s.across + x / s.cw;
        const uint16_t region = g.grid.regions ? g.grid.regions[cell] : 0;
        picture[static_cast<size_t>(y) * width + x] =
            (g.grid.cells[cell] & WALK_BLOCKED) ? 0x303030u : 0xC0C0C0u + (region * 0x1F0D07u & 0x3F3F3Fu);
      }
    }
    auto dot = [&](int32_t x, int32_t y, uint32_t rgb) {
      for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
          if (x + dx >= 0 && y + dy >= 0 && x + dx < width && y + dy < height) {
            picture[static_cast<size_t>(y + dy) * width + x + dx] = rgb;
          }
        }
      }
    };
    for (const WAYPOINT& p : w) dot(p.x, p.y, 0xE02020u);
    dot(sx, sy, 0x20C020u);
    dot(gx, gy, 0x2040E0u);
    EXPECT_TRUE(veldra_test::dumpPpm("path_sheet_" + std::to_string(sheet++) + ".ppm", width, height,
                                     [&](int32_t x, int32_t y) { return picture[static_cast<size_t>(y) * width + x]; }));
  }
}

// Every output of path_find and walk_server_step, folded into one number per row of grids: from
// anywhere to anywhere on the small grids (walls and the ring included), between free cells on
// those larger than the search queue, where the goal-directed search fills it and the plain
// search may run after it.
TEST(PathFind, RoutesStayAsPinned) {
  // clang-format off
  const struct {
    Sample s;
    uint64_t digest;
  } rows[] = {
      {{"open",                Kind::Open,         40,   30,   10, 10, 5, 40, 6}, 0x686f187b901b4da4},
      {{"random",              Kind::Random,       40,   30,   10, 10, 5, 60, 6}, 0xc20dbff24f406ad3},
      {{"random, wide cells",  Kind::Random,       64,   48,   16,  8, 7, 30, 6}, 0x5ef99c1c51572862},
      {{"dense, small cells",  Kind::Dense,        33,   25,    4,  3, 5, 40, 6}, 0x3abf99625b2eb111},
      {{"maze",                Kind::Maze,         41,   31,   10, 10, 5, 40, 6}, 0xc9ceb5499f814b25},
      {{"maze with loops",     Kind::MazeLoops,    61,   45,   16,  8, 7, 40, 6}, 0x8466853314ac9d9b},
      {{"pocket in a maze",    Kind::PocketInMaze, 41,   31,    4,  3, 5, 40, 6}, 0x1b4c9b1389b150dd},
      {{"maze beyond the queue",   Kind::Maze,      1001, 1001, 4,  3, 5,  2, 6}, 0xd1708a396709e9c3},
      {{"loops beyond the queue",  Kind::MazeLoops, 1001, 1001, 4,  3, 5,  2, 6}, 0xb7edd0a7c0427715},
      {{"random beyond the queue", Kind::Random,    1000, 700,  4,  3, 5,  2, 6}, 0x6e26e271e6d15f61},
  };
  // clang-format on
  for (const auto& row : rows) {
    const Sample& s = row.s;
    uint64_t h = 1469598103934665603ull;
    auto add = [&h](int64_t v) {
      for (int32_t i = 0; i < 8; ++i) h = (h ^ static_cast<uint8_t>(v >> (8 * i))) * 1099511628211ull;
    };
    const bool large = s.across * s.down > WALK_QUEUE_NODES;
    for (uint32_t seed = 1; seed <= s.seeds; ++seed) {
      const std::vector<uint16_t> cells = cells_of(s, seed);
      GenGrid g(cells, s.across, s.down, s.cw, s.ch);
      std::mt19937 rng(seed * 2654435761u);
      auto click = [&](int32_t* x, int32_t* y) {
        do {
          *x = static_cast<int32_t>(rng() % static_cast<uint32_t>(s.across * s.cw));
          *y = static_cast<int32_t>(rng() % static_cast<uint32_t>(s.down * s.ch));
        } while (large && !g.free_pixel(*x, *y));
      };
      for (uint32_t k = 0; k < s.routes; ++k) {
        int32_t sx, sy, gx, gy;
        click(&sx, &sy);
        click(&gx, &gy);
        WAYPOINT_ARRAY w;
        int32_t ox = gx, oy = gy, fx = 0, fy = 0;
        add(path_find(sx, sy, &ox, &oy, &fx, &fy, s.step, &g.grid, &w));
        for (const int32_t v : {ox, oy, fx, fy, w.count}) add(v);
        for (const WAYPOINT& p : w) add(int64_t{p.x} << 32 | int64_t{p.y} << 1 | p.sent);
        int32_t tx = gx, ty = gy;
        fx = fy = 0;
        add(walk_server_step(sx, sy, &tx, &ty, &fx, &fy, s.step, &g.grid));
        for (const int32_t v : {tx, ty, fx, fy}) add(v);
      }
      EXPECT_TRUE(g.clean()) << s.name << " seed " << seed;
    }
    EXPECT_EQ(h, row.digest) << s.name << ": digest 0x" << std::hex << h;
  }
}

// A one-cell-wide path of `stem` cells from the start at its far end (a serpentine over the grid)
// up column 3 to (3, 3), which steps up-left into (2, 2); round that cell the corner from (1, 1)
// to (3, 3) is free but for (3, 2) and (2, 3). Taking (2, 2), the goal-directed search queues its
// neighbours beside those walls first and (1, 1), straight on, last; the plain search queues them
// in direction order, (1, 1) third. Every cell before takes its one way on in both searches.
std::vector<uint16_t> stem_and_corner(int32_t across, int32_t down, int32_t stem, int32_t* start) {
  std::vector<uint16_t> cells(static_cast<size_t>(across) * down, 0x8000);
  auto open = [&](int32_t x, int32_t y) { cells[static_cast<size_t>(y) * across + x] = 0; };
  for (const auto& [x, y] : {std::pair{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {1, 3}}) open(x, y);
  int32_t x = 3, y = 3, dx = 1;
  for (int32_t k = 0; k < stem; ++k) {
    open(x, y);
    *start = y * across + x;
    if (y < 6) {
      ++y;
    } else if (y % 2 == 1) {  // a step down between two rows
      ++y;
      dx = -dx;
    } else if ((dx > 0 && x == across - 2) || (dx < 0 && x == 1)) {
      ++y;
    } else {
      x += dx;
    }
  }
  return cells;
}

// The goal-directed search is breadth-first there but for the order at (2, 2), so it is no
// stand-in for the plain search: with room for three more nodes when (2, 2) is taken, the plain
// search still reaches (1, 1), which the goal-directed search never queued; (1, 3), which it
// queued third, is reached by it; (3, 1) by neither.
TEST(PathFind, PlainSearchRunsWhereTheOrderDiffers) {
  const int32_t across = 1000, down = 820, stem = WALK_QUEUE_NODES - 4;
  int32_t start = 0;
  const std::vector<uint16_t> cells = stem_and_corner(across, down, stem, &start);
  ASSERT_EQ(std::count(cells.begin(), cells.end(), 0), stem + 6);
  GenGrid g(cells, across, down, 4, 3);
  const int32_t sx = start % across * 4 + 2, sy = start / across * 3 + 1;
  const struct {
    int32_t cx, cy, result;  // 1: a route's step; 2: the greedy step that stops short
  } cases[] = {{1, 1, 1}, {1, 3, 1}, {3, 1, 2}};
  for (const auto& c : cases) {
    int32_t tx = c.cx * 4 + 2, ty = c.cy * 3 + 1, fx = 0, fy = 0;
    EXPECT_EQ(walk_server_step(sx, sy, &tx, &ty, &fx, &fy, 5, &g.grid), c.result) << c.cx << "," << c.cy;
    EXPECT_TRUE(g.clean()) << c.cx << "," << c.cy;
  }
}

}  // namespace
