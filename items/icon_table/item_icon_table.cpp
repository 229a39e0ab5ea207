/*
 * Gives each icon number in range a frame from a fixed table of default-constructed frames.
 */
#include "items/icon_table/item_icon_table.h"

#include "graphics/img256/img256.h"

namespace {
const Img256Frame k_empty_icons[ITEM_ICON_COUNT];
}  // namespace

const Img256Frame* item_icon_frame(int32_t index) {
  if (index < 0 || index >= ITEM_ICON_COUNT) return nullptr;
  return &k_empty_icons[index];
}
