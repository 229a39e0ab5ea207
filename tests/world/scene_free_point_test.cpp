// Free map points beside a point: the rings round it, the map's margins and walled spots.
#include <gtest/gtest.h>

#include <cstdlib>

#include "plat/crt.h"
#include "tests/world/scene_fixture.h"
#include "world/scene/scene_free_point.h"

namespace {

class FreePoint : public scene_test::SceneTest {
 protected:
  // Blocks every cell of the 100 x 100-cell, 20-pixel map but those listed free.
  static void wallEverythingBut(std::initializer_list<std::pair<int32_t, int32_t>> free_cells) {
    // Every cell gets the same walling value, and then the listed cells are set back to 0 to free
    // them.
    for (uint16_t& cell : map_record.cells) cell = 0x8000;
    // The cells are stored row by row, 100 to a row: cell (50, 50) is index 5050 and covers pixels
    // 1000..1019, so the test point 1010 lies inside it.
    for (auto [x, y] : free_cells) map_record.cells[static_cast<size_t>(y) * 100 + x] = 0;
  }
};

TEST_F(FreePoint, Near) {
  struct Case {
    const char* name;
    bool walled;
    std::initializer_list<std::pair<int32_t, int32_t>> free_cells;
    // result is the expected return code, and out_x/out_y the expected point.
    int32_t result, out_x, out_y;  // out -1: any point of the first ring
  } cases[] = {
      {"open ground: a point of the first ring", false, {}, 0, -1, -1},
      {"only the spot itself is free within 200 pixels", true, {{50, 50}}, -2, 1010, 1010},
      {"only the third ring's point up-left is free", true, {{43, 43}}, 0, 860, 860},
  };
  for (const Case& c : cases) {
    blankMap(100, 100, 20, 20);
    if (c.walled) wallEverythingBut(c.free_cells);
    // Seeding the same value before each call makes the random choice within a ring repeat from
    // run to run.
    plat::crt_srand(3);
    int32_t x = 0, y = 0;
    EXPECT_EQ(scene_find_free_point_near(1010, 1010, &x, &y), c.result) << c.name;
    if (c.out_x >= 0) {
      EXPECT_EQ(x, c.out_x) << c.name;
      EXPECT_EQ(y, c.out_y) << c.name;
    } else {
      // The point lies on the square ring of half-width 50: one coordinate is exactly 50 away, and
      // neither is more.
      EXPECT_TRUE((std::abs(x - 1010) == 50 || std::abs(y - 1010) == 50) && std::abs(x - 1010) <= 50 &&
                  std::abs(y - 1010) <= 50)
          << c.name << " " << x << "," << y;
    }
  }
}

// The map's margins: 16 pixels across and 8 down are never free, whatever the cell says.
TEST_F(FreePoint, MapMargins) {
  struct Case {
    const char* name;
    // (free_cx, free_cy) is the one cell left free; the rest of the map is walled.
    int32_t x, y, free_cx, free_cy, result;
  } cases[] = {
      {"x 1990 of a 2000-pixel map is in the margin", 1940, 1010, 99, 50, -2},
      {"x 1980 is not", 1930, 1010, 99, 50, 0},
      {"y 1995 of a 2000-pixel map is in the margin", 1010, 1945, 50, 99, -2},
      {"y 1990 is not", 1010, 1940, 50, 99, 0},
  };
  for (const Case& c : cases) {
    blankMap(100, 100, 20, 20);
    // Cell (99, 50) spans x 1980..1999, so a ring-one point from x 1940 lands at 1990, inside the
    // margin, while one from 1930 lands at 1980, outside it.
    wallEverythingBut({{c.free_cx, c.free_cy}});
    plat::crt_srand(3);
    int32_t x = 0, y = 0;
    EXPECT_EQ(scene_find_free_point_near(c.x, c.y, &x, &y), c.result) << c.name;
  }
}

TEST_F(FreePoint, InDirection) {
  struct Case {
    const char* name;
    int32_t x, y, distance, direction, out_x, out_y;
  } cases[] = {
      {"down", 1010, 1010, 50, FREE_DIR_DOWN, 1010, 1060},
      {"up-left", 1010, 1010, 50, FREE_DIR_UP_LEFT, 960, 960},
      {"clamped at the left edge", 20, 1010, 50, FREE_DIR_LEFT, 0, 1010},
  };
  for (const Case& c : cases) {
    blankMap(100, 100, 20, 20);
    int32_t x = 0, y = 0;
    // In the left case, 20 - 50 = -30 is clamped to 0.
    scene_find_free_point_dir(c.x, c.y, c.distance, c.direction, &x, &y);
    EXPECT_EQ(x, c.out_x) << c.name;
    EXPECT_EQ(y, c.out_y) << c.name;
  }
  // Nothing free anywhere: the input point.
  wallEverythingBut({});
  int32_t x = 0, y = 0;
  scene_find_free_point_dir(1010, 1010, 50, FREE_DIR_DOWN, &x, &y);
  EXPECT_EQ(x, 1010);
  EXPECT_EQ(y, 1010);
}

}  // namespace
