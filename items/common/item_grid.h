// The 24-cell grid of the bag page that the trade, give and stall windows share (cells of 32 x 32
// at x 26 + 40c, y 56 + 40r relative to the window), and the offer cells below it.
#pragma once
#include <cstdint>

#include "items/containers/item_slot.h"

constexpr int32_t ITEM_GRID_CELLS = 24;
constexpr int32_t ITEM_GRID_ICON = 32;

// The cell under a point relative to the window, -1 none.
int32_t item_grid_hit(int32_t x, int32_t y);
int32_t item_grid_cell_x(int32_t cell);
int32_t item_grid_cell_y(int32_t cell);

// One cell at (x, y) on the back buffer: the icon, the count when above 1 (right-aligned) and
// the level tag of the graded families.
void item_grid_draw_slot(int32_t x, int32_t y, const ITEM_SLOT& slot);
// The same for a bare icon index and an amount.
void item_grid_draw_icon(int32_t x, int32_t y, int32_t icon, int32_t amount);
// The level tag "L-%d" of the graded item families at a cell's corner; nothing for other items.
void item_grid_draw_level_tag(int32_t x, int32_t y, int32_t item_id);
// The two dashed outlines of a selected cell.
void item_grid_draw_selection(int32_t x, int32_t y);
// "%d" of a value at (x, y).
void item_grid_draw_number(int32_t x, int32_t y, int64_t value);
