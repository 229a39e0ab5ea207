// Map file bytes and a ten-byte tail -> map_load_file, then one search on the loaded walk grid:
// the tail gives the start (x, y), the goal (x, y), as u16 each, the step length and the
// operation (path_find, walk_server_step, walk_find_free_cell, walk_line_clear). Afterwards the
// grid must equal its copy from before and every waypoint must lie on a free cell.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "jpeg/jcodec.h"
#include "plat/headless.h"
#include "world/map/map_load.h"
#include "world/map/walk_grid.h"
#include "world/map/walk_search.h"

namespace {

constexpr uint64_t kDrainsPerInput = 10000;
constexpr size_t kTail = 10;

void setUp() {
  fuzz_support::installHeadlessGameDir("path", fuzz_support::runLongOptions(kDrainsPerInput));
  jpeg_register_module();
  jpeg_set_frame_pixel_limit(int64_t(1) << 22);  // inputs stay fast: no frame over 4 Mpixels
  std::filesystem::create_directories(fuzz_support::gameDir() / "MAP");
}

uint16_t u16_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool free_pixel(const WALK_GRID& g, int32_t x, int32_t y) {
  const int32_t cx = x / g.cell_width, cy = y / g.cell_height;
  return cx >= 0 && cy >= 0 && cx < g.width && cy < g.height &&
         !(g.cells[static_cast<size_t>(cy) * g.width + cx] & WALK_BLOCKED);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kTail || size > (4u << 20)) return 0;
  const uint8_t* tail = data + size - kTail;
  const int32_t sx = u16_at(tail), sy = u16_at(tail + 2), gx = u16_at(tail + 4), gy = u16_at(tail + 6);
  const int32_t step = 1 + tail[8] % 32;
  const int op = tail[9] % 4;
  fuzz_support::grantDrains(kDrainsPerInput);
  fuzz_support::writeGameFile("MAP/FUZZ.MAP", data, size - kTail);
  if (map_load_file("MAP\\FUZZ.MAP", sx, sy) != 0) return 0;
  WALK_GRID& g = scene_walk_grid;
  if (!g.cells) return 0;
  const size_t cells = static_cast<size_t>(g.width) * static_cast<size_t>(g.height);
  const std::vector<uint8_t> before(g.cells, g.cells + cells);
  WAYPOINT_ARRAY waypoints;
  int32_t x = gx, y = gy, fx = 0, fy = 0;
  switch (op) {
    case 0:
      (void)path_find(sx, sy, &x, &y, &fx, &fy, step, &g, &waypoints);
      break;
    case 1:
      (void)walk_server_step(sx, sy, &x, &y, &fx, &fy, step, &g);
      break;
    case 2:
      walk_find_free_cell(&x, &y, &g);
      break;
    default:
      if (g.cell_width > 0 && g.cell_height > 0) {
        (void)walk_line_clear(sx / g.cell_width, sy / g.cell_height, gx / g.cell_width, gy / g.cell_height, &g);
      }
      break;
  }
  // A grid of no cells (a map of zero rows or columns) has nothing to compare, and an empty
  // vector's data may be null.
  if (cells != 0 && std::memcmp(before.data(), g.cells, cells) != 0) std::abort();
  for (const WAYPOINT& w : waypoints) {
    // A start standing on the outer ring is kept as the one waypoint (the ring is no wall).
    if (!free_pixel(g, w.x, w.y) && !(waypoints.count == 1 && w.x == sx && w.y == sy)) std::abort();
  }
  return 0;
}
