/*
 * Hit-tests a six-column grid of item icons and draws an item's amount and level tag in a cell's
 * corners.
 */
#include "items/common/item_cells.h"

#include <cstdio>
#include <cstring>

#include "base/windows/money_colours.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "items/windows/bag_window.h"

int32_t item_grid_cell_at(int32_t x, int32_t y, int32_t left, int32_t top, int32_t cells) {
  // Cells are tested in order; cell 7 (column 1, row 1) spans left + 40 to left + 71, so the
  // 8-pixel gaps between icons give -1.
  for (int32_t cell = 0; cell < cells; ++cell) {
    const int32_t cx = left + ITEM_CELL_STEP * (cell % ITEM_CELL_COLUMNS);
    const int32_t cy = top + ITEM_CELL_STEP * (cell / ITEM_CELL_COLUMNS);
    if (x >= cx && y >= cy && x < cx + ITEM_CELL_ICON && y < cy + ITEM_CELL_ICON) return cell;
  }
  return -1;
}

void item_draw_cell_amount(int32_t x, int32_t y, int32_t amount) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", amount);
  const int32_t digits = static_cast<int32_t>(std::strlen(text));
  font_draw_text(0, 0, "~Z1", 1, nullptr);
  // Each digit takes 6 pixels, so amount 250 starts at x + 32 - 18 - 7 = x + 7.
  font_draw_text(x + ITEM_CELL_ICON - 6 * digits - 7, y + ITEM_CELL_ICON - 11, text, 1, screen_back);
}

void item_draw_level_tag(int32_t x, int32_t y, int32_t item_id) {
  const int32_t tag = bag_level_tag(item_id);
  if (!tag) return;
  char text[16];
  std::snprintf(text, sizeof text, "L-%d", tag);
  // The colour is put back afterwards so later text keeps the caller's colour.
  const uint16_t before = font_get_color();
  font_set_color(money_colours[1]);
  font_draw_text(x + 1, y + 1, text, 1, screen_back);
  font_set_color(before);
}
