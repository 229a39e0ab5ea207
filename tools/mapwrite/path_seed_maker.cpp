// path_seed_maker DIR: seeds for the fuzz target fuzz_path_find: small maps of drawn and
// generated grids, each followed by the ten-byte tail (start, goal, step length, operation).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/mapwrite/mapwrite.h"

namespace {

// Appends the ten-byte tail to the built map: sx, sy, gx and gy as little-endian 16-bit values
// (155 becomes 0x9B, 0x00), then the step and the op.
void put(const std::string& dir, const std::string& name, const mapw::MapFile& map, uint16_t sx, uint16_t sy,
         uint16_t gx, uint16_t gy, uint8_t step, uint8_t op) {
  std::vector<uint8_t> bytes = mapw::map_build(map);
  for (uint16_t v : {sx, sy, gx, gy}) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  bytes.push_back(step);
  bytes.push_back(op);
  std::ofstream(dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
}

// With 10 x 10 cells the pixel size is ten times the cell count. No background means no image 0 is
// written.
mapw::MapFile grid_map(std::vector<uint16_t> cells, int32_t across, int32_t down) {
  mapw::MapFile m;
  m.title = "Paths";
  m.cell_width = 10;
  m.cell_height = 10;
  m.width = across * 10;
  m.height = down * 10;
  m.background = false;
  m.cells = std::move(cells);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: path_seed_maker DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  // A 20 x 7 room whose wall at column 10 stands on rows 2 to 4, open above and below.
  const mapw::MapFile wall = grid_map(mapw::cells_from_art("####################\n#..................#\n"
                                                           "#.........#........#\n#.........#........#\n"
                                                           "#.........#........#\n#..................#\n"
                                                           "####################\n"),
                                      20, 7);
  const char* ops[] = {"path", "server_step", "free_cell", "line"};
  for (uint8_t op = 0; op < 4; ++op) {
    // Start pixel (55, 35) is cell (5, 3) and goal (155, 35) is cell (15, 3), on either side of
    // the wall. The same layout is written once for each of the four ops, whose names give the
    // file names.
    put(dir, std::string("wall_") + ops[op] + ".bin", wall, 55, 35, 155, 35, 5, op);
  }
  std::vector<uint16_t> maze = mapw::grid_maze(41, 31, 5);
  // The pocket's border runs over cells 20..26 by 10..16, walling in the inside 21..25 by 11..15.
  mapw::grid_pocket(maze, 41, 20, 10, 26, 16);
  const mapw::MapFile pocket = grid_map(maze, 41, 31);
  // Goal (395, 295) is cell (39, 29), the last odd cell of the 41 x 31 maze.
  put(dir, "maze_path.bin", pocket, 15, 15, 395, 295, 5, 0);
  // Goal (235, 135) is cell (23, 13), inside the sealed pocket, so no path reaches it from cell
  // (1, 1).
  put(dir, "pocket_path.bin", pocket, 15, 15, 235, 135, 7, 0);
  put(dir, "pocket_server_step.bin", pocket, 15, 15, 235, 135, 7, 1);
  // Pixel (205, 105) is cell (20, 10), the pocket's wall corner.
  put(dir, "wall_blob_free_cell.bin", pocket, 15, 15, 205, 105, 5, 2);
  // A 40 x 30 grid with roughly 30% walls from seed 9; the goal is cell (38, 28).
  put(dir, "random_path.bin", grid_map(mapw::grid_random(40, 30, 0.3, 9), 40, 30), 15, 15, 385, 285, 5, 0);
  return 0;
}
