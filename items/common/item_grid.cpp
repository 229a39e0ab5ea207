#include "items/common/item_grid.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256_draw.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "items/bag/bag_window.h"
#include "items/icon_table/item_icon_table.h"
#include "ui/game_screen/money_colours.h"

namespace {
constexpr int32_t GRID_X = 26, GRID_Y = 56, GRID_STEP = 40;
}  // namespace

int32_t item_grid_cell_x(int32_t cell) { return GRID_X + GRID_STEP * (cell % 6); }
int32_t item_grid_cell_y(int32_t cell) { return GRID_Y + GRID_STEP * (cell / 6); }

int32_t item_grid_hit(int32_t x, int32_t y) {
  for (int32_t cell = 0; cell < ITEM_GRID_CELLS; ++cell) {
    const int32_t cx = item_grid_cell_x(cell), cy = item_grid_cell_y(cell);
    if (x >= cx && y >= cy && x < cx + ITEM_GRID_ICON && y < cy + ITEM_GRID_ICON) return cell;
  }
  return -1;
}

void item_grid_draw_icon(int32_t x, int32_t y, int32_t icon, int32_t amount) {
  if (!screen_back || icon < 0) return;
  if (const Img256Frame* frame = item_icon_frame(icon)) img256_draw(x, y, frame, screen_back);
  if (amount <= 1) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", amount);
  font_draw_text(0, 0, "~Z1", 1, nullptr);
  font_draw_text(x + ITEM_GRID_ICON - 7 - 6 * static_cast<int32_t>(std::strlen(text)), y + ITEM_GRID_ICON - 11, text,
                 1, screen_back);
}

void item_grid_draw_slot(int32_t x, int32_t y, const ITEM_SLOT& slot) {
  if (slot.id < 0 || slot.icon < 0 || slot.amount <= 0) return;
  item_grid_draw_icon(x, y, slot.icon, slot.amount);
  item_grid_draw_level_tag(x, y, slot.id);
}

void item_grid_draw_level_tag(int32_t x, int32_t y, int32_t item_id) {
  const int32_t tag = bag_level_tag(item_id);
  if (!tag || !screen_back) return;
  char text[16];
  std::snprintf(text, sizeof text, "L-%d", tag);
  const uint16_t before = font_get_color();
  font_set_color(money_colours[1]);
  font_draw_text(x + 1, y + 1, text, 1, screen_back);
  font_set_color(before);
}

void item_grid_draw_selection(int32_t x, int32_t y) {
  if (!screen_back) return;
  for (int32_t d = 1; d <= 2; ++d)
    gfx16_draw_dashed_rect(x - d, y - d, x + ITEM_GRID_ICON + d, y + ITEM_GRID_ICON + d, 0xFFFF, 0x0000, screen_back);
}

void item_grid_draw_number(int32_t x, int32_t y, int64_t value) {
  if (!screen_back) return;
  char text[24];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  font_draw_text(x, y, text, 1, screen_back);
}
