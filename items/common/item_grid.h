// The 24-cell grid of the bag page that the trade, give and stall windows share (the cells of
// item_cells.h from (26, 56) relative to the window), and the drawing of their cells.
#pragma once
#include <cstdint>

#include "base/items/item_slot.h"

constexpr int32_t ITEM_GRID_CELLS = 24;
constexpr int32_t ITEM_GRID_ICON = 32;

// The cell under a point relative to the window, -1 none.
int32_t item_grid_hit(int32_t x, int32_t y);
int32_t item_grid_cell_x(int32_t cell);
int32_t item_grid_cell_y(int32_t cell);

// One cell at (x, y) on the back buffer: the icon, the count when above 1 and the level tag of
// the graded families.
void item_grid_draw_slot(int32_t x, int32_t y, const ITEM_SLOT& slot);
// The icon of an index and, above 1, the amount.
void item_grid_draw_icon(int32_t x, int32_t y, int32_t icon, int32_t amount);
// The two dashed outlines of a selected cell.
void item_grid_draw_selection(int32_t x, int32_t y);
// "%d" of a value at (x, y).
void item_grid_draw_number(int32_t x, int32_t y, int64_t value);
