// The grids of item cells the item windows share: six columns of 32-pixel icons 40 pixels apart,
// the amount in a cell's lower corner and the level tag in its upper one.
#pragma once
#include <cstdint>

constexpr int32_t ITEM_CELL_STEP = 40, ITEM_CELL_ICON = 32, ITEM_CELL_COLUMNS = 6;

// The cell (row x 6 + column) under a point of a grid whose first cell starts at (left, top), or
// -1 outside its cells.
int32_t item_grid_cell_at(int32_t x, int32_t y, int32_t left, int32_t top, int32_t cells);
// An amount right-aligned in the lower corner of the cell at (x, y), after "~Z1".
void item_draw_cell_amount(int32_t x, int32_t y, int32_t amount);
// The level tag "L-%d" of a tagged item in the upper corner of the cell at (x, y), in the money
// colour from 100,000; nothing for other items.
void item_draw_level_tag(int32_t x, int32_t y, int32_t item_id);
