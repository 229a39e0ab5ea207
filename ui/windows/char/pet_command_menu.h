// The pet command menu: five fixed phrases that a click puts into the chat line. Its toggle,
// pet_command_menu_toggle, is in ui/window_control/window_toggles.h.
#pragma once
#include <cstdint>

constexpr int32_t PET_COMMAND_PHRASES = 5;

// Phrase i (0..4), or null.
const char* pet_command_phrase(int32_t i);
// The row (0..4) under the point relative to the menu of that width, or -1.
int32_t pet_command_row_at(int32_t x, int32_t y, int32_t width);
void pet_command_menu_draw();
void pet_command_menu_input();
