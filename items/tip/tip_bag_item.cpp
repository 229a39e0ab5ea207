/*
 * Clears the shown flag until the hover delay passes, or when the hovered slot is empty; otherwise
 * shows that slot's text.
 */
#include "items/tip/tip_bag_item.h"

#include "base/items/bag_page.h"
#include "base/windows/tip_state.h"
#include "items/tip/tip_text.h"

void tip_show_bag_item(uint8_t kind) {
  if (!tip_delay_passed()) {
    tip_state.shown = 0;
    return;
  }
  const char* text = tip_text_bag(bag_page, tip_state.hovered_row);
  if (!text) {
    tip_state.shown = 0;
    return;
  }
  tip_show_text(text, TIP_TEXT_SIZE - 1, kind);
}
