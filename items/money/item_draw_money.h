// Amounts of money as the windows show them.
#pragma once
#include <cstdint>

struct BITMAP16;

// Draws the amount at (x, y) into target.
void item_draw_money(int32_t x, int32_t y, int64_t amount, BITMAP16* target);
