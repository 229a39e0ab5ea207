// Line of sight, the greedy step, route planning, the free-cell flood and the server walk step on
// small drawn grids: results, points, and a grid left exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tools/mapwrite/mapwrite.h"
#include "world/map/walk_search.h"

namespace {

// A grid of 10 x 10-pixel cells drawn as art ('#' blocked). ring: the outer ring becomes 0xC0
// as the map loader makes it; without it the art is taken as drawn.
struct ArtGrid {
  WALK_GRID grid{};
  std::vector<uint8_t> before;
  ArtGrid(const std::string& art, bool ring = true) {
    const std::vector<uint16_t> cells = mapw::cells_from_art(art);
    const int32_t across = static_cast<int32_t>(art.find('\n') == std::string::npos ? art.size() : art.find('\n'));
    const int32_t down = static_cast<int32_t>(cells.size()) / across;
    EXPECT_EQ(walk_grid_create(&grid, across, down, 10, 10, cells.data()), 0);
    if (!ring) {
      for (size_t i = 0; i < cells.size(); ++i) grid.cells[i] = (cells[i] & 0x8000) ? WALK_BLOCKED : 0;
      walk_grid_label_regions(&grid);
    }
    before.assign(grid.cells, grid.cells + cells.size());
  }
  ArtGrid(int32_t across, int32_t down) {
    EXPECT_EQ(walk_grid_create(&grid, across, down, 10, 10, nullptr), 0);
    before.assign(grid.cells, grid.cells + static_cast<size_t>(across) * down);
  }
  ~ArtGrid() { walk_grid_free(&grid); }
  // Walls added after labelling only split regions, so the labels stay safe to use.
  void block(int32_t x, int32_t y) {
    grid.cells[static_cast<size_t>(y) * grid.width + x] |= WALK_BLOCKED;
    before[static_cast<size_t>(y) * grid.width + x] |= WALK_BLOCKED;
  }
  bool clean() const { return std::equal(before.begin(), before.end(), grid.cells); }
  bool free_pixel(int32_t x, int32_t y) const {
    return !(grid.cells[static_cast<size_t>(y / 10) * grid.width + x / 10] & WALK_BLOCKED);
  }
};

std::string join(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) {
    if (!s.empty()) s += '\n';
    s += r;
  }
  return s;
}

// A wall in column 10, rows 3 to 7, with open ground round it.
const std::string kWall = join({
    "####################",
    "#..................#",
    "#..................#",
    "#.........#........#",
    "#.........#........#",
    "#.........#........#",
    "#.........#........#",
    "#.........#........#",
    "#..................#",
    "#..................#",
    "#..................#",
    "####################",
});

// A sealed pocket (cells 12..14 x 4..6) in open ground.
const std::string kPocket = join({
    "####################",
    "#..................#",
    "#..................#",
    "#..........#####...#",
    "#..........#...#...#",
    "#..........#...#...#",
    "#..........#...#...#",
    "#..........#####...#",
    "#..................#",
    "####################",
});

TEST(WalkLine, Table) {
  const ArtGrid g(join({
                      "........",
                      "........",
                      "...#....",
                      "........",
                      "......#.",
                      "........",
                  }),
                  false);
  struct Case {
    const char* name;
    int32_t x0, y0, x1, y1, expected;
  } cases[] = {
      {"horizontal open", 0, 1, 7, 1, 0},
      {"horizontal through a wall", 0, 2, 7, 2, -1},
      {"vertical through a wall", 3, 0, 3, 5, -1},
      {"vertical open", 1, 0, 1, 5, 0},
      {"steep passing beside the wall", 1, 1, 2, 4, 0},
      {"shallow into the wall", 1, 1, 4, 3, -1},
      {"wall only at the far end", 1, 3, 6, 4, -1},
      {"single free cell", 2, 2, 2, 2, 0},
      {"leaving the grid", 5, 0, 12, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(walk_line_clear(c.x0, c.y0, c.x1, c.y1, &g.grid), c.expected) << c.name;
    EXPECT_EQ(walk_line_clear(c.x1, c.y1, c.x0, c.y0, &g.grid), c.expected) << c.name << " (swapped)";
  }
  EXPECT_EQ(walk_line_clear(-1, 1, 3, 1, &g.grid), -1) << "start outside";
}

// Walls at (2,1) and (3,2): the lines of cells from (1,1), (1,2) and (2,2) to the targets below
// pass beside them, but the pixel steps from a start close to them land on them.
const std::string kNotch = join({
    "#######",
    "#.#...#",
    "#..#..#",
    "#.....#",
    "#######",
});

TEST(WalkStep, Table) {
  struct Case {
    const char* name;
    int32_t sx, sy, tx, ty, result, next_x, next_y, far_x, far_y;
    const std::string* art = &kWall;
    int32_t step = 5;
  } cases[] = {
      // Outputs the function leaves alone keep the marker -7.
      {"start on the ring", 5, 55, 155, 55, -2, 155, 55, -7, -7},
      {"start on a wall", 105, 55, 155, 55, -2, 155, 55, -7, -7},
      {"target in the start's cell", 55, 55, 58, 52, 0, 58, 52, -7, -7},
      {"visible target", 25, 25, 125, 25, 1, 31, 25, 125, 25},
      {"visible target below", 25, 25, 28, 33, 1, 25, 31, 25, 35},
      {"greedy walk stops at the wall", 55, 55, 155, 55, 2, 61, 55, 95, 55},
      {"target on the wall", 25, 55, 105, 55, 1, 31, 55, 95, 55},
      {"target beyond the grid is clamped", 25, 25, 900, 25, 1, 31, 25, 185, 25},
      // From (1,1) to the diagonal cell (2,2): the candidates for k = 5 and 6 fall on (2,1), k = 7
      // gives (21,20).
      {"first candidates blocked, k = L + 2 taken", 16, 14, 25, 25, 1, 21, 20, 25, 25, &kNotch, 5},
      // Both candidates (k = 2, 3) fall on (3,2); the far point is above, so the start moves L up.
      {"no candidate: L up (L below the cell height)", 28, 23, 45, 15, 1, 28, 21, 45, 15, &kNotch, 2},
      // k = 11..21 all fall on (3,2); L reaches the cell height, so the move up is 9, not 11.
      {"no candidate: cell height - 1 up", 19, 27, 55, 15, 1, 19, 18, 55, 15, &kNotch, 11},
      // Candidates on (3,2), the move up on (2,1), the move right on (3,2): no next point; the far
      // point is still written.
      {"no candidate and no move", 28, 21, 48, 12, -1, 48, 12, 45, 15, &kNotch, 2},
  };
  for (const Case& c : cases) {
    ArtGrid g(*c.art);
    int32_t tx = c.tx, ty = c.ty, fx = -7, fy = -7;
    EXPECT_EQ(walk_step_towards(c.sx, c.sy, &tx, &ty, &fx, &fy, c.step, &g.grid), c.result) << c.name;
    EXPECT_EQ(tx, c.next_x) << c.name;
    EXPECT_EQ(ty, c.next_y) << c.name;
    EXPECT_EQ(fx, c.far_x) << c.name;
    EXPECT_EQ(fy, c.far_y) << c.name;
    EXPECT_TRUE(g.clean()) << c.name;
  }
}

// The greedy walk up beside a staircase: from (1,6) the diagonal (2,5) .. (6,1) is free, so the
// walk runs up-right to (6,1) (turn point 1), then right to (7,1) (turn point 2). (7,1) is hidden
// from the start behind the stair (5,3), so the far point stays at turn point 1. Aiming at (8,3)
// the run ends at (4,3) against the stair: not reached (2).
TEST(WalkStep, StaircaseTurnPoints) {
  ArtGrid g(join({
      "##########",
      "#........#",
      "#........#",
      "#....#...#",
      "#...##...#",
      "#..###...#",
      "#........#",
      "##########",
  }));
  struct Case {
    const char* name;
    int32_t tx, ty, result, far_x, far_y;
  } cases[] = {
      {"reached, far point at turn point 1", 75, 15, 1, 65, 15},
      {"stopped by a stair", 85, 35, 2, 45, 35},
  };
  for (const Case& c : cases) {
    int32_t tx = c.tx, ty = c.ty, fx = 0, fy = 0;
    EXPECT_EQ(walk_step_towards(15, 65, &tx, &ty, &fx, &fy, 5, &g.grid), c.result) << c.name;
    EXPECT_EQ(fx, c.far_x) << c.name;
    EXPECT_EQ(fy, c.far_y) << c.name;
    // The first candidate (k = 5) towards the far point, 4 pixels up-right on the diagonal.
    EXPECT_EQ(tx, 19) << c.name;
    EXPECT_EQ(ty, 61) << c.name;
    EXPECT_TRUE(g.clean()) << c.name;
  }
}

struct RouteCheck {
  // gap: the most two waypoints may differ on either axis. A step whose first candidate is free
  // moves each axis by at most trunc(step + 1.0) = step + 1; a blocked one moves the point on by
  // up to 2 x step - 1 (plus the rounding), so routes along walls get 2 x step.
  static void expect_walkable(const ArtGrid& g, int32_t sx, int32_t sy, const WAYPOINT_ARRAY& w, int32_t step,
                              const char* name, int32_t gap = 0) {
    if (gap <= 0) gap = 2 * step;
    int32_t x = sx, y = sy;
    for (int32_t i = 0; i < w.count; ++i) {
      const WAYPOINT& p = w.data[i];
      EXPECT_TRUE(g.free_pixel(p.x, p.y)) << name << " waypoint " << i;
      EXPECT_LE(std::abs(p.x - x), gap) << name << " waypoint " << i;
      EXPECT_LE(std::abs(p.y - y), gap) << name << " waypoint " << i;
      EXPECT_EQ(walk_line_clear(x / 10, y / 10, p.x / 10, p.y / 10, &g.grid), 0) << name << " waypoint " << i;
      EXPECT_EQ(p.sent, 0u);
      x = p.x;
      y = p.y;
    }
  }
};

// Grids where steps of L pixels towards the route's corners get stuck (a step's cell cannot see
// the last point's cell), so the route has to follow the search's own cells: in kGaps the goal's
// cell (6, 4) touches its neighbours only corner to corner between walls; in kStairs the way runs
// diagonally past wall corners.
const std::string kGaps = join({
    "###########",
    "#..#.#...##",
    "#....#....#",
    "#..#..#.#.#",
    "#.##.#.#.##",
    "###.#.#..##",
    "#......#..#",
    "###########",
});
const std::string kStairs = join({
    "#########",
    "#...#...#",
    "#.#.....#",
    "##..#...#",
    "###..#..#",
    "#.#..#..#",
    "#########",
});

TEST(PathFind, Cases) {
  struct Case {
    const char* name;
    const std::string* art;
    int32_t sx, sy, gx, gy, result;
    int32_t goal_out_x, goal_out_y;                   // the goal outputs afterwards
    std::vector<std::pair<int32_t, int32_t>> exact;   // the whole route, when given
    int32_t last_x, last_y;                           // the last waypoint, when the route is walked
    int32_t gap = 0;  // the most consecutive waypoints differ on an axis; 0: 2 x L (along walls)
  } cases[] = {
      {"goal on a wall", &kWall, 25, 55, 105, 55, 1, 31, 55, {{25, 55}}, 25, 55},
      {"goal in the start's cell", &kWall, 25, 55, 27, 58, 0, 27, 58, {{27, 58}}, 27, 58},
      {"start on the ring", &kWall, 5, 55, 55, 55, -2, 55, 55, {{5, 55}}, 5, 55},
      {"start on a wall", &kWall, 105, 45, 55, 55, -2, 55, 55, {}, 0, 0},
      {"sealed pocket", &kPocket, 25, 25, 135, 55, 0, 25, 25, {{25, 25}}, 25, 25},
      {"around the wall", &kWall, 55, 55, 155, 55, 0, 155, 55, {}, 155, 55},
      // Open ground: every step's first candidate is free, so the points lie at most L + 1 apart
      // (6 along the row: trunc(100 x 5 / 100 + 1.0)).
      {"straight line", &kWall, 25, 25, 125, 25, 0, 125, 25, {}, 125, 25, 6},
      {"diagonal below the wall", &kWall, 25, 15, 175, 105, 0, 175, 105, {}, 175, 105, 6},
      {"through corner gaps", &kGaps, 25, 35, 65, 45, 0, 65, 45, {}, 65, 45},
      {"diagonally past wall corners", &kStairs, 15, 25, 75, 55, 0, 75, 55, {}, 75, 55},
  };
  for (const Case& c : cases) {
    ArtGrid g(*c.art);
    WAYPOINT_ARRAY w;
    int32_t gx = c.gx, gy = c.gy, fx = 0, fy = 0;
    EXPECT_EQ(path_find(c.sx, c.sy, &gx, &gy, &fx, &fy, 5, &g.grid, &w), c.result) << c.name;
    EXPECT_EQ(gx, c.goal_out_x) << c.name;
    EXPECT_EQ(gy, c.goal_out_y) << c.name;
    EXPECT_TRUE(g.clean()) << c.name;
    if (!c.exact.empty() || c.result != 0 || c.last_x == 0) {
      ASSERT_EQ(w.count, static_cast<int32_t>(c.exact.size())) << c.name;
      for (size_t i = 0; i < c.exact.size(); ++i) {
        EXPECT_EQ(w.data[i].x, c.exact[i].first) << c.name;
        EXPECT_EQ(w.data[i].y, c.exact[i].second) << c.name;
      }
      continue;
    }
    ASSERT_GT(w.count, 1) << c.name;
    RouteCheck::expect_walkable(g, c.sx, c.sy, w, 5, c.name, c.gap);
    EXPECT_EQ(w.data[w.count - 1].x, c.last_x) << c.name;
    EXPECT_EQ(w.data[w.count - 1].y, c.last_y) << c.name;
  }
}

// Without memory for the search queue no search runs: a route is the start alone, a server step
// that would search stops (the greedy result, 0 here), a visible target is still stepped to, and
// the flood leaves its target. Nothing crashes and the grid stays clean.
TEST(PathFind, QueueWithoutMemory) {
  walk_search_fail_queue(true);
  {
    ArtGrid g(kWall);
    WAYPOINT_ARRAY w;
    int32_t gx = 155, gy = 55, fx = 0, fy = 0;
    EXPECT_EQ(path_find(55, 55, &gx, &gy, &fx, &fy, 5, &g.grid, &w), 0);
    EXPECT_EQ(gx, 55);
    EXPECT_EQ(gy, 55);
    ASSERT_EQ(w.count, 1);
    EXPECT_EQ(w.data[0].x, 55);
    EXPECT_EQ(w.data[0].y, 55);

    int32_t tx = 155, ty = 55;
    EXPECT_EQ(walk_server_step(55, 55, &tx, &ty, &fx, &fy, 5, &g.grid), 0);
    EXPECT_EQ(tx, 155);
    tx = 125;
    ty = 25;
    EXPECT_EQ(walk_server_step(25, 25, &tx, &ty, &fx, &fy, 5, &g.grid), 1);
    EXPECT_EQ(tx, 31);
    EXPECT_EQ(ty, 25);

    int32_t x = 105, y = 55;
    walk_find_free_cell(&x, &y, &g.grid);
    EXPECT_EQ(x, 105);
    EXPECT_EQ(y, 55);
    EXPECT_TRUE(g.clean());
  }
  walk_search_fail_queue(false);
}

// One-cell-wide serpentines: a small one is walked end to end; one holding more free cells than
// the queue puts its far end out of the search's reach, so the route is the start alone. Both
// leave the grid clean. The large one fills the queue to its last node in both searches: a write
// past it shows only in the sanitizer build, so keep it beyond the queue.
TEST(PathFind, SerpentineAndQueueLimit) {
  struct Case {
    const char* name;
    int32_t across, down;
    bool reached;
  } cases[] = {
      {"small serpentine", 62, 41, true},
      {"serpentine beyond the queue", 1002, 1001, false},
  };
  for (const Case& c : cases) {
    ArtGrid g(c.across, c.down);
    for (int32_t y = 2; y < c.down - 1; y += 2) {
      const int32_t gap = (y / 2) % 2 ? c.across - 2 : 1;
      for (int32_t x = 1; x < c.across - 1; ++x) {
        if (x != gap) g.block(x, y);
      }
    }
    WAYPOINT_ARRAY w;
    const int32_t goal_x = 15, goal_y = (c.down - 2) * 10 + 5;
    int32_t gx = goal_x, gy = goal_y, fx = 0, fy = 0;
    EXPECT_EQ(path_find(15, 15, &gx, &gy, &fx, &fy, 5, &g.grid, &w), 0) << c.name;
    EXPECT_TRUE(g.clean()) << c.name;
    ASSERT_GE(w.count, 1) << c.name;
    if (c.reached) {
      RouteCheck::expect_walkable(g, 15, 15, w, 5, c.name);
      EXPECT_EQ(w.data[w.count - 1].x, goal_x) << c.name;
      EXPECT_EQ(w.data[w.count - 1].y, goal_y) << c.name;
    } else {
      EXPECT_EQ(gx, 15) << c.name;
      EXPECT_EQ(gy, 15) << c.name;
      ASSERT_EQ(w.count, 1) << c.name;
      EXPECT_EQ(w.data[0].x, 15) << c.name;
    }
  }
}

TEST(FreeCell, Flood) {
  struct Case {
    const char* name;
    std::string art;
    int32_t x, y, out_x, out_y;
  } cases[] = {
      {"free cell unchanged", kWall, 25, 25, 25, 25},
      {"right comes first", join({"#######", "#.....#", "#.###.#", "#.###.#", "#.###.#", "#.....#", "#######"}), 35,
       35, 55, 35},
      {"up when right is walled", join({"########", "#......#", "#.####.#", "#.####.#", "#.####.#", "#......#",
                                        "########"}),
       35, 35, 35, 15},
      {"a wall pixel beside open ground", kWall, 105, 55, 115, 55},
      {"grid two cells across", join({"##", "##", "##"}), 5, 15, 5, 15},
  };
  for (const Case& c : cases) {
    ArtGrid g(c.art);
    int32_t x = c.x, y = c.y;
    walk_find_free_cell(&x, &y, &g.grid);
    EXPECT_EQ(x, c.out_x) << c.name;
    EXPECT_EQ(y, c.out_y) << c.name;
    EXPECT_TRUE(g.clean()) << c.name;
  }
}

// A blocked region larger than the queue: the flood gives up, the target stays, no mark is left.
TEST(FreeCell, RegionLargerThanQueue) {
  ArtGrid g(700, 700);
  for (int32_t y = 1; y < 699; ++y) {
    for (int32_t x = 1; x < 699; ++x) {
      if (x != 1) g.block(x, y);
    }
  }
  int32_t x = 6005, y = 3505;
  walk_find_free_cell(&x, &y, &g.grid);
  EXPECT_EQ(x, 6005);
  EXPECT_EQ(y, 3505);
  EXPECT_TRUE(g.clean());
}

// Regions join free cells by any of the eight steps, a diagonal between two walls included, and
// never through the ring; a changed grid is labelled again, which also forgets a flood that found
// nothing.
TEST(WalkRegions, Labels) {
  ArtGrid g(join({
      "##########",
      "#..#.....#",
      "#..#.....#",
      "###.######",
      "#...#....#",
      "#...#....#",
      "#...#....#",
      "##########",
  }));
  struct Case {
    const char* name;
    int32_t x0, y0, x1, y1;
    bool apart;
  } cases[] = {
      {"one room", 1, 1, 2, 2, false},
      {"a diagonal step between two walls", 2, 2, 3, 3, false},
      {"through that step to the room below", 1, 1, 1, 6, false},
      {"and to the room on the right", 1, 1, 8, 1, false},
      {"walled off", 1, 1, 6, 5, true},
      {"a wall has no region", 3, 2, 6, 5, false},
  };
  for (const Case& c : cases) EXPECT_EQ(walk_grid_apart(&g.grid, c.x0, c.y0, c.x1, c.y1), c.apart) << c.name;
}

// The labels a plain flood gives: from each unlabelled open cell in row order, over the eight
// steps, never onto the ring, numbered from 1 and held at WALK_REGION_MANY.
std::vector<uint16_t> floodLabels(const WALK_GRID& g) {
  const int32_t w = g.width, h = g.height;
  std::vector<uint16_t> out(static_cast<size_t>(w) * h, WALK_REGION_NONE);
  auto open = [&](int32_t x, int32_t y) {
    return x >= 1 && y >= 1 && x <= w - 2 && y <= h - 2 && !(g.cells[static_cast<size_t>(y) * w + x] & WALK_BLOCKED);
  };
  uint16_t next = 1;
  std::vector<std::pair<int32_t, int32_t>> stack;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      if (!open(x, y) || out[static_cast<size_t>(y) * w + x] != WALK_REGION_NONE) continue;
      out[static_cast<size_t>(y) * w + x] = next;
      stack.assign(1, {x, y});
      while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t nx = cx + dx, ny = cy + dy;
            if (!open(nx, ny) || out[static_cast<size_t>(ny) * w + nx] != WALK_REGION_NONE) continue;
            out[static_cast<size_t>(ny) * w + nx] = next;
            stack.push_back({nx, ny});
          }
      }
      if (next != WALK_REGION_MANY) ++next;
    }
  return out;
}

// The labelling equals that flood on grids of many shapes: random walls at several densities,
// the smallest grids, a grid all walls or all open, combs, spirals of one-cell corridors, and
// stairs joined only by diagonal steps; lone cells enough to run the labels out.
TEST(WalkRegions, LabelsEqualAPlainFlood) {
  using Shape = bool (*)(int32_t x, int32_t y, uint32_t random);  // true: blocked
  struct Case {
    const char* name;
    int32_t width, height;
    Shape blocked;
  };
  const Case cases[] = {
      {"one cell, no inside", 1, 1, [](int32_t, int32_t, uint32_t) { return false; }},
      {"two by two, all ring", 2, 2, [](int32_t, int32_t, uint32_t) { return false; }},
      {"one inner cell", 3, 3, [](int32_t, int32_t, uint32_t) { return false; }},
      {"one inner row", 40, 3, [](int32_t x, int32_t, uint32_t r) { return x % 5 == 0 || r % 7 == 0; }},
      {"one inner column", 3, 40, [](int32_t, int32_t y, uint32_t r) { return y % 5 == 0 || r % 7 == 0; }},
      {"all walls", 30, 20, [](int32_t, int32_t, uint32_t) { return true; }},
      {"all open", 30, 20, [](int32_t, int32_t, uint32_t) { return false; }},
      {"sparse walls", 97, 61, [](int32_t, int32_t, uint32_t r) { return r % 100 < 20; }},
      {"half walls", 97, 61, [](int32_t, int32_t, uint32_t r) { return r % 100 < 50; }},
      {"dense walls", 97, 61, [](int32_t, int32_t, uint32_t r) { return r % 100 < 65; }},
      {"diagonal stairs", 64, 64, [](int32_t x, int32_t y, uint32_t) { return (x + y) % 6 != 0 && (x - y + 64) % 9 != 0; }},
      {"checkerboard: diagonals join all", 33, 33, [](int32_t x, int32_t y, uint32_t) { return (x + y) % 2 == 1; }},
      {"comb", 50, 30,
       [](int32_t x, int32_t y, uint32_t) { return y != 28 && x % 2 == 0; }},
      {"combs hanging from the top and the bottom", 50, 30,
       [](int32_t x, int32_t y, uint32_t) { return x % 4 == 0 ? y > 2 : x % 4 == 2 ? y < 27 : false; }},
      {"lone cells past the last label", 600, 600, [](int32_t x, int32_t y, uint32_t) { return x % 2 == 0 || y % 2 == 0; }},
      // Every row as full of stretches as a row can be, each its own region: the most numbers a
      // grid can hold, in rows written cell by cell, eight cells at a time, and wide.
      {"one-cell columns, narrow", 15, 40, [](int32_t x, int32_t, uint32_t) { return x % 2 == 0; }},
      {"one-cell columns, sixteen wide", 16, 40, [](int32_t x, int32_t, uint32_t) { return x % 2 == 0; }},
      {"one-cell columns, wide", 101, 40, [](int32_t x, int32_t, uint32_t) { return x % 2 == 0; }},
      // Columns cut every three cells: more stretches than a third of the cells, and more regions
      // than labels.
      {"short one-cell columns past the last label", 801, 700,
       [](int32_t x, int32_t y, uint32_t) { return x % 2 == 0 || y % 4 == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArtGrid g(c.width, c.height);
    uint32_t random = 12345;
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x) {
        random = random * 1103515245u + 12345u;
        if (c.blocked(x, y, random >> 8)) g.grid.cells[static_cast<size_t>(y) * c.width + x] |= WALK_BLOCKED;
      }
    ASSERT_EQ(walk_grid_label_regions(&g.grid), 0);
    const std::vector<uint16_t> want = floodLabels(g.grid);
    ASSERT_NE(g.grid.regions, nullptr);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), g.grid.regions));
  }
}

// Floods that found nothing are remembered per target cell, several at once (walkers aiming at
// different walls each ask every frame), until the grid is labelled again.
TEST(FreeCell, RememberedUntilTheGridIsLabelledAgain) {
  ArtGrid g(700, 700);
  for (int32_t y = 1; y < 699; ++y) {
    for (int32_t x = 1; x < 699; ++x) g.block(x, y);
  }
  walk_grid_label_regions(&g.grid);
  const int32_t targets[2][2] = {{3505, 3505}, {3525, 3505}};
  for (const auto& t : targets) {
    int32_t x = t[0], y = t[1];
    walk_find_free_cell(&x, &y, &g.grid);
    EXPECT_EQ(x, t[0]);
  }
  // A free cell beside both, unseen until the grid is labelled again: both answers come from memory.
  g.grid.cells[351 * 700 + 351] = 0;
  for (const auto& t : targets) {
    int32_t x = t[0], y = t[1];
    walk_find_free_cell(&x, &y, &g.grid);
    EXPECT_EQ(x, t[0]) << t[0];
    EXPECT_EQ(y, t[1]) << t[0];
  }
  walk_grid_label_regions(&g.grid);
  for (const auto& t : targets) {
    int32_t x = t[0], y = t[1];
    walk_find_free_cell(&x, &y, &g.grid);
    EXPECT_EQ(x, 3515) << t[0];
    EXPECT_EQ(y, 3515) << t[0];
  }
}

// The free (2,1) joins (1,2) to the rest only corner to corner between the walls (1,1) and (2,2).
const std::string kCornerGap = join({
    "#######",
    "##..#.#",
    "#.#...#",
    "#.....#",
    "#.....#",
    "#######",
});

TEST(WalkServerStep, Cases) {
  static constexpr int32_t kAny = -100;  // an output the row does not pin
  struct Case {
    const char* name;
    const std::string* art;
    int32_t x, y, tx, ty, result;
    int32_t step = 5;
    int32_t next_x = kAny, next_y = kAny, far_x = kAny, far_y = kAny;
  } cases[] = {
      {"visible target", &kWall, 25, 25, 125, 25, 1},
      {"target around the wall", &kWall, 55, 55, 155, 55, 1},
      {"target in the own cell", &kWall, 55, 55, 58, 58, 0},
      {"start on the wall", &kWall, 105, 55, 155, 55, -2},
      {"sealed target", &kPocket, 25, 55, 135, 55, 2},
      // The target cell (10,5) is the wall beside the start: the greedy walk cannot move (0) and
      // nothing is written; no search runs.
      {"blocked target cell", &kWall, 95, 55, 105, 55, 0, 5, 105, 55, -7, -7},
      // The search from (1,2) to (4,2) goes up-right through the corner gap to (2,1), right to
      // (3,1), down-right to (4,2); (3,1) is the farthest corner in sight. Every candidate towards
      // its centre falls on (2,2), the move up on (1,1), the move right on (2,2): -1, the target
      // outputs unchanged.
      {"no free next point", &kCornerGap, 16, 24, 45, 25, -1, 5, 45, 25, 35, 15},
  };
  for (const Case& c : cases) {
    ArtGrid g(*c.art);
    int32_t tx = c.tx, ty = c.ty, fx = -7, fy = -7;
    EXPECT_EQ(walk_server_step(c.x, c.y, &tx, &ty, &fx, &fy, c.step, &g.grid), c.result) << c.name;
    EXPECT_TRUE(g.clean()) << c.name;
    if (c.result == 1 || c.result == 2) {
      EXPECT_TRUE(g.free_pixel(tx, ty)) << c.name;
      EXPECT_LE(std::abs(tx - c.x), 6) << c.name;
      EXPECT_LE(std::abs(ty - c.y), 6) << c.name;
      EXPECT_EQ(walk_line_clear(c.x / 10, c.y / 10, fx / 10, fy / 10, &g.grid), 0) << c.name;
    }
    if (c.next_x != kAny) {
      EXPECT_EQ(tx, c.next_x) << c.name;
      EXPECT_EQ(ty, c.next_y) << c.name;
      EXPECT_EQ(fx, c.far_x) << c.name;
      EXPECT_EQ(fy, c.far_y) << c.name;
    }
  }
}

// Round the wall the far point is a corner of the searched route, not the blocked target.
TEST(WalkServerStep, FarPointIsAVisibleCorner) {
  ArtGrid g(kWall);
  int32_t tx = 155, ty = 55, fx = 0, fy = 0;
  ASSERT_EQ(walk_server_step(55, 55, &tx, &ty, &fx, &fy, 5, &g.grid), 1);
  EXPECT_NE(fx / 10, 15);
  EXPECT_TRUE(fy / 10 <= 2 || fy / 10 >= 8) << fy;
}

TEST(Waypoints, ArrayLimit) {
  WAYPOINT_ARRAY w;
  waypoint_array_grow(&w, 3);
  EXPECT_EQ(w.allocated, 4);
  EXPECT_EQ(waypoint_array_insert(&w, 0, WAYPOINT{1, 2, 0}), 0);
  EXPECT_EQ(waypoint_array_insert(&w, 0, WAYPOINT{3, 4, 1}), 0);
  EXPECT_EQ(w.data[1].x, 1);
  w.count = WALK_MAX_WAYPOINTS;  // pretend full: no insert goes through
  EXPECT_EQ(waypoint_array_insert(&w, 0, WAYPOINT{5, 6, 0}), -1);
  w.count = 2;
}

}  // namespace
