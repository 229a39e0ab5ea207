// The walk grid: one byte per map cell that the path search marks as it goes.
#pragma once
#include <cstdint>

enum WALK_CELL_BIT : uint8_t {
  WALK_BLOCKED = 0x80,
  WALK_VISITED = 0x40,  // only during a search; 0xC0 means blocked or already queued
  WALK_CLOSED = 0xC0,
};

// Region labels: cells of one label are joined by steps between free cells (eight neighbours,
// the outer ring excluded), so a search never crosses from one label to another. Blocked and
// ring cells have none; the labels run out at WALK_REGION_MANY, which joins every later region
// (cells labelled so are never told apart).
constexpr uint16_t WALK_REGION_NONE = 0;
constexpr uint16_t WALK_REGION_MANY = 0xFFFF;

// Blocked cells whose free-cell flood ran out of queue, remembered so that the walkers aiming at
// them (each asks again every frame) get the same answer without a flood while the grid stays as
// it is. A few walkers at once may aim at such cells; the oldest is forgotten first.
constexpr int32_t WALK_FLOOD_MEMORY = 8;
struct WALK_CELL {
  int32_t x, y;  // (0, 0): none (a ring cell, never a flood's start)
};

struct WALK_GRID {
  int32_t width, height;            // in cells
  int32_t cell_width, cell_height;  // in pixels
  uint8_t* cells;                   // width x height, row after row; null when none
  uint16_t* regions;                // one label per cell; null when not labelled
  WALK_CELL flood_failed[WALK_FLOOD_MEMORY];
  int32_t flood_failed_next;  // the entry the next failed flood overwrites
};

// The current map's grid (the loader replaces it with each map).
extern WALK_GRID scene_walk_grid;

// Allocates width x height zeroed cells, 0x80 where the map cell has 0x8000, then resets the
// border and labels the regions: 0, or -2 when the memory cannot be had (the grid is left empty). The grid's old cells
// are not freed: free them first.
int32_t walk_grid_create(WALK_GRID* grid, int32_t across, int32_t down, int32_t cell_width, int32_t cell_height,
                         const uint16_t* map_cells);
// Labels the regions (again) and forgets the remembered flood; a grid whose cells were changed
// after walk_grid_create must be labelled again before the next search. -2 without memory (the
// grid is left unlabelled, and the searches then search everywhere).
int32_t walk_grid_label_regions(WALK_GRID* grid);
// Forgets the cells whose flood failed (the grid's cells were changed).
void walk_grid_forget_floods(WALK_GRID* grid);
// True when the two cells are known to lie in different regions (no route joins them).
bool walk_grid_apart(const WALK_GRID* grid, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Frees the cells and the labels and zeroes the sizes.
void walk_grid_free(WALK_GRID* grid);
// The outer ring of cells becomes 0xC0; every inner cell loses 0x40.
void walk_grid_reset_border(WALK_GRID* grid);

// Tests: the next walk_grid_create finds no memory.
void walk_grid_fail_next_alloc();
