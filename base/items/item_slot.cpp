/*
 * Reads and writes a slot through the one field walk, and empties it in its two ways.
 */
#include "base/items/item_slot.h"

ITEM_SLOT item_slot_read(plat::ByteReader& r) {
  ITEM_SLOT slot;
  plat::readFields(r, ITEM_HEAD_FIELDS, slot, ITEM_SLOT_WALK);
  return slot;
}

void item_slot_write(plat::ByteWriter& w, const ITEM_SLOT& slot) { plat::writeFields(w, slot, ITEM_SLOT_WALK); }

void item_slot_clear_word(ITEM_SLOT& slot) {
  item_slot_clear_half(slot);
  // With icon at -1, both halves of the icon word become all ones.
  slot.icon_rest = 0xFFFF;
}

// Leaves locked, highlight and the rest fields as they were.
void item_slot_clear_half(ITEM_SLOT& slot) {
  slot.id = -1;
  slot.amount = 0;
  slot.icon = -1;
  slot.price = 0;
}
