// The path finder on generated grids, beside a plain breadth-first search over the same grid as
// the anchor, in microseconds: an unreachable goal on the largest map (answered from the region
// labels), a reachable goal beyond the queue in a maze without loops (where the goal-directed
// search takes every cell as the plain search does) and in one with loops (where it does not, so
// the plain search runs after it), a walk across a town, the server walk step of many walkers,
// and the free-cell flood; and the region labelling of the largest map (target: at most 50 ms).
// Ends with the labelling's time and the interleaved figures against the plain search.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/bench_rounds.h"
#include "tools/mapwrite/mapwrite.h"
#include "world/map/walk_search.h"

namespace {

// The largest map the format allows: 16,000 x 12,000 pixels in 4 x 3-pixel cells.
constexpr int32_t kAcross = 4000, kDown = 4000, kCw = 4, kCh = 3;

struct Grid {
  WALK_GRID grid{};
  Grid(const std::vector<uint16_t>& cells, int32_t across, int32_t down, int32_t cw, int32_t ch) {
    walk_grid_create(&grid, across, down, cw, ch, cells.data());
  }
  ~Grid() { walk_grid_free(&grid); }
  bool open(int32_t x, int32_t y) const {
    return x >= 1 && y >= 1 && x <= grid.width - 2 && y <= grid.height - 2 &&
           !(grid.cells[static_cast<size_t>(y) * grid.width + x] & WALK_BLOCKED);
  }
};

// The maze with a sealed pocket near its far corner; the start in the top-left room.
Grid& maze() {
  static Grid* g = [] {
    std::vector<uint16_t> cells = mapw::grid_maze(kAcross, kDown, 7);
    mapw::grid_pocket(cells, kAcross, kAcross - 40, kDown - 40, kAcross - 20, kDown - 20);
    return new Grid(cells, kAcross, kDown, kCw, kCh);
  }();
  return *g;
}
constexpr int32_t kStartX = 1 * kCw + 1, kStartY = 1 * kCh + 1;

// The maze with one wall in fifty between its cells taken out: loops, so that the goal-directed
// search meets cells it queued itself and leaves neighbours out.
Grid& loopMaze() {
  static Grid* g = new Grid(mapw::grid_maze_loops(kAcross, kDown, 7, 50), kAcross, kDown, kCw, kCh);
  return *g;
}

// A plain breadth-first search from the start: eight neighbours, marks in the cells, 16-byte
// nodes, at most the search queue's nodes, cleared by walking the queue.
int32_t plainSearch(Grid& g, std::vector<WALK_NODE>& nodes) {
  const int32_t w = g.grid.width;
  int32_t n = 1;
  nodes[0] = WALK_NODE{1, 1, -1, -1};
  g.grid.cells[static_cast<size_t>(w) + 1] |= WALK_CLOSED;
  for (int32_t head = 0; head < n && n < WALK_QUEUE_NODES; ++head) {
    for (int32_t d = 0; d < 8 && n < WALK_QUEUE_NODES; ++d) {
      static constexpr int32_t dx[8] = {0, 0, -1, 1, -1, -1, 1, 1}, dy[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
      const int32_t x = nodes[head].x + dx[d], y = nodes[head].y + dy[d];
      uint8_t& c = g.grid.cells[static_cast<size_t>(y) * w + x];
      if (c & WALK_CLOSED) continue;
      c |= WALK_CLOSED;
      nodes[n++] = WALK_NODE{x, y, d, head};
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    g.grid.cells[static_cast<size_t>(nodes[i].y) * w + nodes[i].x] &= static_cast<uint8_t>(~WALK_CLOSED);
  }
  return n;
}

void BM_AnchorPlainSearch(benchmark::State& state) {
  Grid& g = maze();
  std::vector<WALK_NODE> nodes(WALK_QUEUE_NODES);
  for (auto _ : state) benchmark::DoNotOptimize(plainSearch(g, nodes));
}
BENCHMARK(BM_AnchorPlainSearch)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Region labels of the whole largest map, as each load makes them (target: at most 50 ms).
void BM_LabelRegions(benchmark::State& state) {
  Grid& g = maze();
  for (auto _ : state) benchmark::DoNotOptimize(walk_grid_label_regions(&g.grid));
}
BENCHMARK(BM_LabelRegions)->Unit(benchmark::kMicrosecond)->UseRealTime();

int32_t pathTo(Grid& g, int32_t gx, int32_t gy, WAYPOINT_ARRAY& w) {
  w.count = 0;
  int32_t x = gx, y = gy, fx = 0, fy = 0;
  return path_find(kStartX, kStartY, &x, &y, &fx, &fy, 5, &g.grid, &w);
}

void run_path(benchmark::State& state, Grid& g, int32_t gx, int32_t gy) {
  WAYPOINT_ARRAY w;
  for (auto _ : state) benchmark::DoNotOptimize(pathTo(g, gx, gy, w));
  state.counters["waypoints"] = w.count;
}

// The goal sealed in the pocket: another region, known without searching.
constexpr int32_t kSealedX = (kAcross - 30) * kCw + 1, kSealedY = (kDown - 30) * kCh + 1;
void BM_PathUnreachable(benchmark::State& state) { run_path(state, maze(), kSealedX, kSealedY); }
BENCHMARK(BM_PathUnreachable)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A goal in the start's region but farther than the queue reaches: the search fills its queue.
std::pair<int32_t, int32_t> farGoal(Grid& g) {
  int32_t cx = kAcross / 2 - 1, cy = 1;
  while (!g.open(cx, cy) || walk_grid_apart(&g.grid, 1, 1, cx, cy)) ++cx;
  return {cx * kCw + 1, cy * kCh + 1};
}
void BM_PathFullQueue(benchmark::State& state) {
  const auto [x, y] = farGoal(maze());
  run_path(state, maze(), x, y);
}
BENCHMARK(BM_PathFullQueue)->Unit(benchmark::kMicrosecond)->UseRealTime();
void BM_PathFullQueueLoops(benchmark::State& state) {
  const auto [x, y] = farGoal(loopMaze());
  run_path(state, loopMaze(), x, y);
}
BENCHMARK(BM_PathFullQueueLoops)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A town: 3,000 x 1,500 pixels of 16 x 8-pixel cells, blocks of houses with streets between.
Grid& town() {
  static Grid* g = [] {
    const int32_t across = 190, down = 190;
    std::vector<uint16_t> cells = mapw::grid_random(across, down, 0.0, 1);
    std::mt19937 rng(3);
    for (int32_t by = 4; by + 10 < down; by += 14) {
      for (int32_t bx = 4; bx + 10 < across; bx += 14) {
        const int32_t w = 4 + static_cast<int32_t>(rng() % 6), h = 4 + static_cast<int32_t>(rng() % 6);
        for (int32_t y = by; y < by + h; ++y) {
          for (int32_t x = bx; x < bx + w; ++x) cells[static_cast<size_t>(y) * across + x] = 0x8000;
        }
      }
    }
    return new Grid(cells, across, down, 16, 8);
  }();
  return *g;
}

// About 2,000 pixels of route round the houses, L 5.
void BM_PathAcrossTown(benchmark::State& state) {
  Grid& g = town();
  WAYPOINT_ARRAY w;
  for (auto _ : state) {
    w.count = 0;
    int32_t x = 1500, y = 1300, fx = 0, fy = 0;
    benchmark::DoNotOptimize(path_find(40, 20, &x, &y, &fx, &fy, 5, &g.grid, &w));
  }
  state.counters["waypoints"] = w.count;
}
BENCHMARK(BM_PathAcrossTown)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Walkers and targets 50 to 100 pixels away with a house between (the straight line blocked).
std::vector<std::pair<int32_t, int32_t>> walkers(Grid& g, int32_t count, bool reachable) {
  std::vector<std::pair<int32_t, int32_t>> out;  // start cell index, target cell index
  std::mt19937 rng(11);
  const int32_t w = g.grid.width;
  while (static_cast<int32_t>(out.size()) < count) {
    const int32_t sx = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(w - 2));
    const int32_t sy = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(g.grid.height - 2));
    const int32_t tx = sx + static_cast<int32_t>(rng() % 13) - 6, ty = sy + static_cast<int32_t>(rng() % 25) - 12;
    if (!g.open(sx, sy) || !g.open(tx, ty)) continue;
    const int32_t dx = (tx - sx) * 16, dy = (ty - sy) * 8;
    if (dx * dx + dy * dy < 50 * 50 || dx * dx + dy * dy > 100 * 100) continue;
    if (walk_line_clear(sx, sy, tx, ty, &g.grid) == 0) continue;
    if (walk_grid_apart(&g.grid, sx, sy, tx, ty) == reachable) continue;
    out.emplace_back(sy * w + sx, ty * w + tx);
  }
  return out;
}

void run_server_steps(benchmark::State& state, Grid& g, const std::vector<std::pair<int32_t, int32_t>>& list) {
  const int32_t w = g.grid.width, cw = g.grid.cell_width, ch = g.grid.cell_height;
  for (auto _ : state) {
    for (const auto& [s, t] : list) {
      int32_t tx = (t % w) * cw + cw / 2, ty = (t / w) * ch + ch / 2, fx = 0, fy = 0;
      benchmark::DoNotOptimize(
          walk_server_step((s % w) * cw + cw / 2, (s / w) * ch + ch / 2, &tx, &ty, &fx, &fy, 7, &g.grid));
    }
  }
}

// 50 walkers of a town frame (target: under 0.5 ms for all).
void BM_ServerStep50(benchmark::State& state) {
  Grid& g = town();
  run_server_steps(state, g, walkers(g, 50, true));
}
BENCHMARK(BM_ServerStep50)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 5 walkers whose targets lie sealed in a house's yard (target: under 50 us).
void BM_ServerStepUnreachable5(benchmark::State& state) {
  static Grid* g = [] {
    std::vector<uint16_t> cells = mapw::grid_random(190, 190, 0.0, 1);
    for (int32_t i = 0; i < 5; ++i) mapw::grid_pocket(cells, 190, 20 + 30 * i, 20, 28 + 30 * i, 28);
    return new Grid(cells, 190, 190, 16, 8);
  }();
  std::vector<std::pair<int32_t, int32_t>> list;
  for (int32_t i = 0; i < 5; ++i) list.emplace_back(24 * 190 + 16 + 30 * i, 24 * 190 + 24 + 30 * i);
  run_server_steps(state, *g, list);
}
BENCHMARK(BM_ServerStepUnreachable5)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A target in the middle of a blocked region larger than the queue: the flood, then its repeat on
// the next frame (answered from memory, target: under 10 us).
Grid& blocked() {
  static Grid* g = [] {
    std::vector<uint16_t> cells(static_cast<size_t>(1000) * 1000, 0x8000);
    for (int32_t y = 1; y < 999; ++y) cells[static_cast<size_t>(y) * 1000 + 1] = 0;
    return new Grid(cells, 1000, 1000, 4, 3);
  }();
  return *g;
}
void BM_FreeCellFlood(benchmark::State& state) {
  Grid& g = blocked();
  for (auto _ : state) {
    walk_grid_forget_floods(&g.grid);
    int32_t x = 500 * 4, y = 500 * 3;
    walk_find_free_cell(&x, &y, &g.grid);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_FreeCellFlood)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_FreeCellRepeat(benchmark::State& state) {
  Grid& g = blocked();
  int32_t x = 500 * 4, y = 500 * 3;
  walk_find_free_cell(&x, &y, &g.grid);
  for (auto _ : state) {
    x = 500 * 4;
    y = 500 * 3;
    walk_find_free_cell(&x, &y, &g.grid);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_FreeCellRepeat)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const int rc = bench_ratio::run(argc, argv, {});
  if (rc != 0) return rc;
  Grid& g = maze();
  bench_rounds::print_time("path-label-regions-4000x4000", [&] { walk_grid_label_regions(&g.grid); }, 50.0);
  static std::vector<WALK_NODE> nodes(WALK_QUEUE_NODES);
  static WAYPOINT_ARRAY w;
  const auto [fx, fy] = farGoal(g);
  Grid& loops = loopMaze();
  const auto [lx, ly] = farGoal(loops);
  bench_rounds::run({
      // Known unreachable from the labels: microseconds against the plain search's full queue.
      {"path-unreachable-over-plain-search", [&] { pathTo(g, kSealedX, kSealedY, w); },
       [&] { plainSearch(g, nodes); }, 100.0},
      {"path-full-queue-over-plain-search", [&, fx = fx, fy = fy] { pathTo(g, fx, fy, w); },
       [&] { plainSearch(g, nodes); }, 0.67},
      // Both searches fill their queue: the worst click pays for the two.
      {"path-full-queue-loops-over-plain-search", [&, lx = lx, ly = ly] { pathTo(loops, lx, ly, w); },
       [&] { plainSearch(loops, nodes); }, 0.67},
  });
  return 0;
}
