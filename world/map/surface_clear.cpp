/*
 * Zeroes the map control bitmap, four pixels to each eight-byte store; with a width not divisible
 * by four, the last one to three pixels of a row stay unchanged.
 */
#include "world/map/surface_clear.h"

#include <cstdint>
#include <cstring>

#include "graphics/bitmap/bitmap16.h"
#include "world/map/map_data.h"

namespace {
constexpr uint64_t kClearPattern = 0;
}

void surface_clear() {
  BITMAP16* surface = map_control_bitmap;
  if (!surface) return;
  const uint32_t blocks = surface->width / 4;
  for (uint32_t y = 0; y < surface->height; ++y) {
    uint16_t* row = surface->rows[y];
    for (uint32_t b = 0; b < blocks; ++b) std::memcpy(row + 4 * b, &kClearPattern, sizeof kClearPattern);
  }
}
