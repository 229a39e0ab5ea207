// surface_clear: the scene work bitmap cleared whole, nothing without one.
#include <gtest/gtest.h>

#include "graphics/bitmap/bitmap16.h"
#include "world/map/map_data.h"
#include "world/map/surface_clear.h"

TEST(SurfaceClear, WorkBitmap) {
  ASSERT_EQ(map_control_bitmap, nullptr);
  surface_clear();  // none: nothing happens
  map_control_bitmap = bitmap16_create(MAP_CONTROL_WIDTH, MAP_CONTROL_HEIGHT);
  ASSERT_NE(map_control_bitmap, nullptr);
  bitmap16_fill(map_control_bitmap, 0x1234);
  surface_clear();
  for (int32_t y = 0; y < MAP_CONTROL_HEIGHT; ++y)
    for (int32_t x = 0; x < MAP_CONTROL_WIDTH; ++x) ASSERT_EQ(map_control_bitmap->rows[y][x], 0) << x << "," << y;
  bitmap16_free(&map_control_bitmap);
}
