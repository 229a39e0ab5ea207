// The emote picker: a 9 x 9 grid of emote codes; a click puts the code into the focused input
// field and the picker stays open. Its toggle, emote_picker_toggle, is in
// ui/window_control/window_toggles.h.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t EMOTE_CELL_COUNT = 81;
constexpr int32_t EMOTE_CELL_SIZE = 48;
constexpr size_t EMOTE_NAME_SIZE = 20;

struct EMOTE_CELL {
  int32_t x, y;  // relative to the grid's corner
  char code[4];  // "#0" .. "#99"
};
extern const EMOTE_CELL EMOTE_CELLS[EMOTE_CELL_COUNT];
extern const char EMOTE_NAMES[EMOTE_CELL_COUNT][EMOTE_NAME_SIZE];

// The cell whose square holds the point relative to the grid's corner, or -1.
int32_t emote_cell_at(int32_t x, int32_t y);
// The hint of a cell: the emote, its code written out, a line break and its name.
void emote_hint_text(int32_t cell, char* out, size_t size);
void emote_picker_draw();
void emote_picker_input();
