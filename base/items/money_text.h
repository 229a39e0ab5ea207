// Money amounts as the windows show them: thousands groups, coloured by size.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t MONEY_TEXT_SIZE = 32;

// "%d,%03d,%03d,%03d" from 1,000,000,000, "%d,%03d,%03d" from 1,000,000, "%d,%03d" from 1,000,
// else "%d"; into buffer (MONEY_TEXT_SIZE bytes).
void item_format_money(int32_t amount, char* buffer);
// Formats and draws the amount at (x, y) in its size's colour, or in forced_colour when that
// is 0 or above; text colour 0 is restored afterwards.
void item_draw_money(int32_t amount, char* buffer, int32_t x, int32_t y, int32_t forced_colour);
