/*
 * Provides 24-bit pixel blocks, each made from a single zeroed calloc that holds the header, one
 * row pointer per row, and the rows in order. Allocation checks the size, lays the rows out at a
 * 4-pixel-aligned stride and points each row entry at its row. Freeing clears the caller's
 * pointer. Copying from a canvas reuses a block of the same size and makes a new one otherwise. A
 * test hook makes one chosen allocation fail.
 */
#include "engine/emote/pixel_block.h"

#include <cstdlib>
#include <cstring>

namespace {
int fail_countdown = 0;
}

void pixel_block_fail_at(int n) { fail_countdown = n; }

PIXEL_BLOCK24* pixel_block_alloc(int32_t width, int32_t height) {
  if (width < 0 || height < 0 || width > PIXEL_BLOCK24_MAX_SIZE || height > PIXEL_BLOCK24_MAX_SIZE) return nullptr;
  // The countdown only decreases while it is positive; the call that brings it to zero is the one
  // that fails.
  if (fail_countdown > 0 && --fail_countdown == 0) return nullptr;
  // Width rounded up to a multiple of 4, then times 3: a width of 5 gives 24 bytes and 128 gives
  // 384.
  const size_t stride = ((static_cast<size_t>(width) + 3) & ~size_t{3}) * 3;
  const size_t head = sizeof(PIXEL_BLOCK24) + sizeof(uint8_t*) * static_cast<size_t>(height);
  auto* block = static_cast<PIXEL_BLOCK24*>(std::calloc(1, head + stride * static_cast<size_t>(height)));
  if (!block) return nullptr;
  block->width = width;
  block->height = height;
  block->stride = static_cast<int32_t>(stride);
  uint8_t* pixels = reinterpret_cast<uint8_t*>(block) + head;
  for (int32_t y = 0; y < height; ++y) block->rows[y] = pixels + stride * static_cast<size_t>(y);
  return block;
}

void pixel_block_free(PIXEL_BLOCK24** holder) {
  if (!holder || !*holder) return;
  std::free(*holder);
  *holder = nullptr;
}

bool pixel_block_copy_canvas(PIXEL_BLOCK24** holder, const plat::Canvas24& canvas) {
  if (!holder) return false;
  PIXEL_BLOCK24*& block = *holder;
  // A block of the wrong size is freed, and the holder is nulled, before a new one is allocated.
  if (block && (block->width != canvas.width() || block->height != canvas.height())) pixel_block_free(holder);
  if (!block) block = pixel_block_alloc(canvas.width(), canvas.height());
  if (!block) return false;
  const size_t row_bytes = static_cast<size_t>(canvas.width()) * 3;
  for (int32_t y = 0; y < canvas.height(); ++y)
    if (const uint8_t* row = canvas.row(y)) std::memcpy(block->rows[y], row, row_bytes);
  return true;
}
