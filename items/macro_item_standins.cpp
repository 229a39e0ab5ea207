// Until the item windows are built, the macro commands that open them are only recorded.
#include <cstdio>

#include "client/common/seam_calls.h"
#include "engine/winfont/winfont.h"
#include "items/money/item_draw_money.h"
#include "items/shop/macro_item_commands.h"

void macro_item_command(uint8_t code, const int32_t* ints) { seam_call("macro_item_command", code, ints ? ints[0] : -1); }

// Until the money colours come with the bag, amounts are drawn as plain numbers.
void item_draw_money(int32_t x, int32_t y, int64_t amount, BITMAP16* target) {
  if (!target) return;
  char text[24];
  std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(amount));
  font_draw_text(x, y, text, 1, target);
}
