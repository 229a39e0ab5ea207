// ITEM_SLOT: one place of a container, 20 bytes on the wire and in the item table's head.
#pragma once
#include <cstdint>

#include "base/items/item_def.h"
#include "plat/bytes.h"

constexpr size_t ITEM_SLOT_SIZE = ITEM_HEAD_SIZE;

struct ITEM_SLOT {
  int32_t id = -1;  // -1 empty
  int32_t amount = 0;
  int16_t icon = -1;  // -1 none
  uint16_t icon_rest = 0;
  int32_t price = 0;
  uint8_t locked = 0;     // 1: cannot be sold, traded or dropped
  uint8_t highlight = 0;  // 1: the tooltip shows the body's highlight text
  uint16_t rest = 0;
};

constexpr auto ITEM_SLOT_WALK = [](auto& s, auto& v) {
  v.i32(s.id);
  v.i32(s.amount);
  v.i16(s.icon);
  v.u16(s.icon_rest);
  v.i32(s.price);
  v.u8(s.locked);
  v.u8(s.highlight);
  v.u16(s.rest);
};
static_assert(plat::walkMatchesLayout<ITEM_SLOT>(ITEM_HEAD_FIELDS, ITEM_SLOT_WALK));

// Throws plat::MalformedInput on a short read.
ITEM_SLOT item_slot_read(plat::ByteReader& r);
void item_slot_write(plat::ByteWriter& w, const ITEM_SLOT& slot);

// The two ways a slot is emptied: the bag clear writes the icon as a whole word (-1 with its
// rest), the page and bank clears only the icon half.
void item_slot_clear_word(ITEM_SLOT& slot);
void item_slot_clear_half(ITEM_SLOT& slot);
