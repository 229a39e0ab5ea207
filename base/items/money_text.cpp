/*
 * Formats an amount with comma-separated thousands and draws it in a colour taken from its size,
 * or in a forced one, putting the font's previous colour back afterwards.
 */
#include "base/items/money_text.h"

#include <cstdio>

#include "base/windows/money_colours.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"

void item_format_money(int32_t amount, char* buffer) {
  const int32_t a = amount;
  // Example: 1000005 takes the second branch and gives "1,000,005"; the %03d keeps every inner
  // group at three digits.
  if (a >= 1000000000) {
    std::snprintf(buffer, MONEY_TEXT_SIZE, "%d,%03d,%03d,%03d", a / 1000000000, a / 1000000 % 1000, a / 1000 % 1000,
                  a % 1000);
  } else if (a >= 1000000) {
    std::snprintf(buffer, MONEY_TEXT_SIZE, "%d,%03d,%03d", a / 1000000, a / 1000 % 1000, a % 1000);
  } else if (a >= 1000) {
    std::snprintf(buffer, MONEY_TEXT_SIZE, "%d,%03d", a / 1000, a % 1000);
  } else {
    // Negative amounts come here too, since each test above needs 1,000 or more.
    std::snprintf(buffer, MONEY_TEXT_SIZE, "%d", a);
  }
}

void item_draw_money(int32_t amount, char* buffer, int32_t x, int32_t y, int32_t forced_colour) {
  item_format_money(amount, buffer);
  const uint16_t before = font_get_color();
  // A negative forced_colour means the size colour, which money_colour_of gets from the amount
  // read as unsigned.
  font_set_color(forced_colour >= 0 ? static_cast<uint16_t>(forced_colour)
                                    : money_colour_of(static_cast<uint32_t>(amount)));
  font_draw_text(0, 0, "~Z1", 1, nullptr);
  font_draw_text(x, y, buffer, 1, screen_back);
  // Restores the colour read before the change, whatever it was.
  font_set_color(before);
}
