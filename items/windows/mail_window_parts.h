// What the three mail windows share: the attached item's cell, a mail's kind icon, and the
// common steps of their input callbacks.
#pragma once
#include <cstdint>

#include "base/windows/window_contract.h"

// The attachment cell (26, 273)-(58, 305) of the compose and the mail window.
constexpr WINDOW_HIT_RECT MAIL_ITEM_CELL = {26, 273, 58, 305, 0};

// The item's icon in the cell at the window corner (x, y), its amount centred below it.
void mail_draw_item_cell(int32_t x, int32_t y, int16_t icon, int32_t amount);
// The icon of a mail's kind: MainCommand171 for kind 1, none for a toll mail, 172 for 3, 174 for
// 4, 173 for the others.
void mail_draw_kind_icon(uint8_t kind, int32_t x, int32_t y);
// The button under the mouse in its hover look (also while held down), a drag started from no
// element; true when the window is to close: a right click on no element, or Escape.
bool mail_window_input_common(const WINDOW_RECT& r, int32_t hit, const WINDOW_HIT_RECT* button, int32_t look);
