/*
 * Places the 24-cell bag grid at (26, 56) of a window and hit-tests it. It also draws a cell's
 * icon, amount, level tag, selection outline or a number on the back buffer.
 */
#include "items/common/item_grid.h"

#include <cinttypes>
#include <cstdio>

#include "base/items/item_icon_table.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "items/common/item_cells.h"

namespace {
constexpr int32_t GRID_X = 26, GRID_Y = 56;
}  // namespace

// Cell 13 sits at column 1, row 2: (26 + 40, 56 + 80) = (66, 136).
int32_t item_grid_cell_x(int32_t cell) { return GRID_X + ITEM_CELL_STEP * (cell % ITEM_CELL_COLUMNS); }
int32_t item_grid_cell_y(int32_t cell) { return GRID_Y + ITEM_CELL_STEP * (cell / ITEM_CELL_COLUMNS); }

int32_t item_grid_hit(int32_t x, int32_t y) { return item_grid_cell_at(x, y, GRID_X, GRID_Y, ITEM_GRID_CELLS); }

void item_grid_draw_icon(int32_t x, int32_t y, int32_t icon, int32_t amount) {
  if (!screen_back || icon < 0) return;
  if (const Img256Frame* frame = item_icon_frame(icon)) img256_draw(x, y, frame, screen_back);
  // An amount of 1 or less draws no number.
  if (amount > 1) item_draw_cell_amount(x, y, amount);
}

void item_grid_draw_slot(int32_t x, int32_t y, const ITEM_SLOT& slot) {
  // A slot with no id, no icon or no amount draws nothing, level tag included.
  if (slot.id < 0 || slot.icon < 0 || slot.amount <= 0) return;
  item_grid_draw_icon(x, y, slot.icon, slot.amount);
  item_draw_level_tag(x, y, slot.id);
}

void item_grid_draw_selection(int32_t x, int32_t y) {
  if (!screen_back) return;
  // Two outlines, 1 and 2 pixels outside the 32-pixel icon, make a 2-pixel dashed frame.
  for (int32_t d = 1; d <= 2; ++d)
    gfx16_draw_dashed_rect(x - d, y - d, x + ITEM_GRID_ICON + d, y + ITEM_GRID_ICON + d, 0xFFFF, 0x0000, screen_back);
}

void item_grid_draw_number(int32_t x, int32_t y, int64_t value) {
  if (!screen_back) return;
  char text[24];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  font_draw_text(x, y, text, 1, screen_back);
}
