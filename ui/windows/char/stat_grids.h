// The character and pet stat grids: thirty combat details in two columns of fifteen rows. The
// character grid adds the player's modifiers (message 0x130009) in colour; the pet grid follows
// the pet window's shown pet. Their toggles are in ui/window_control/window_toggles.h.
#pragma once
#include <cstdint>

constexpr int32_t STAT_GRID_VALUES = 30;
constexpr int32_t STAT_GRID_ROWS = 15;

// Detail value i (0..29) of a block of fifteen words as the messages carry it: thirty signed
// 16-bit values, little-endian, so value 2w is the low half of word w.
int16_t stat_grid_value(const uint32_t* words, int32_t i);
// The value index shown in row (0..14) of column (0 left, 1 right).
int32_t stat_grid_index(int32_t column, int32_t row);
// The character grid's text of a detail and its modifier: "%d", or "~c1%d~c0" / "~c2%d~c0" of
// their sum for a negative / positive modifier; into out (at least 32 bytes).
void stat_grid_format(int32_t detail, int32_t modifier, char* out, int32_t size);

void char_stat_grid_draw();
void char_stat_grid_input();
void pet_stat_grid_draw();
void pet_stat_grid_input();
