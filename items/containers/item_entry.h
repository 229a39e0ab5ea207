// ITEM_ENTRY_MSG: one 88-byte entry of the item replies (lists, updates, details), a slot code,
// the 20-byte slot and the item's own effect groups.
#pragma once
#include <cstdint>

#include "base/items/item_slot.h"
#include "plat/bytes.h"

constexpr size_t ITEM_ENTRY_SIZE = 88;

constexpr plat::FieldSpec ITEM_ENTRY_FIELDS[] = {
    {"code", 0, 4},     {"slot", 4, 20},    {"A codes", 24, 6},   {"A spare", 30, 2}, {"A values", 32, 12},
    {"B codes", 44, 6}, {"B spare", 50, 2}, {"B values", 52, 12}, {"C codes", 64, 8}, {"C values", 72, 16},
};
static_assert(plat::checkLayout(ITEM_ENTRY_FIELDS, ITEM_ENTRY_SIZE));

struct ITEM_ENTRY_MSG {
  uint32_t code = 0;
  ITEM_SLOT slot;
  ITEM_EFFECT_GROUP a, b, c;
  uint16_t spare_a = 0, spare_b = 0;  // not copied into a detail
};

// Throws plat::MalformedInput on a short read.
ITEM_ENTRY_MSG item_entry_read(plat::ByteReader& r);
void item_entry_write(plat::ByteWriter& w, const ITEM_ENTRY_MSG& entry);

// Lays the entry's three groups over a body's groups A, B and C.
void item_entry_lay_effects(const ITEM_ENTRY_MSG& entry, ITEM_BODY& body);
// Writes the slot into the place its code names; with a definition of the item, its body goes
// into the detail copy with the entry's groups laid over it; without one the detail copy stays.
// False (nothing written) for a code that names no place.
bool item_entry_apply(const ITEM_ENTRY_MSG& entry);
