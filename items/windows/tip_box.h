// Drawing the tooltip box and the dragged item's icon.
#pragma once
#include <cstdint>

#include "base/items/item_slot.h"

// The box for the current text near the mouse: the slot's large icon, its lock mark when
// asked for and the slot is locked, and the text. Nothing for a slot without an item or icon.
void tip_draw_box(uint8_t lock_icon, const ITEM_SLOT& slot);
// The same box with the pet picture of the look in place of the icon.
void tip_draw_pet_box(int32_t look);
// The box's place for a text of height h and the mouse at (mx, my), kept on the 800 x 600 screen.
struct TIP_BOX_RECT {
  int32_t x, y, w, h;
};
TIP_BOX_RECT tip_box_place(int32_t mx, int32_t my, int32_t h);
