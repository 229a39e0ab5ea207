/*
 * Holds the one drag state: ending a drag zeroes its flags and sets its four words to -1, and the
 * module reset does that and more.
 */
#include "base/items/item_drag.h"

#include "core/reset/module_resets.h"

ITEM_DRAG item_drag;

void item_drag_end() {
  item_drag.active = 0;
  item_drag.take_off = 0;
  item_drag.item_id = item_drag.pick = item_drag.previous_pick = item_drag.icon = -1;
}

bool item_is_dragging() { return item_drag.active != 0; }

MODULE_RESET("item drag", [] {
  // Zero-fills every field first, so the source and target kinds, equip_target and amount_mode
  // start at 0.
  item_drag = ITEM_DRAG{};
  item_drag_end();
  item_drag.gear_place = -1;
  item_drag.last_drawn = -1;
});
