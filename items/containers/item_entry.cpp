/*
 * Reads and writes the 88-byte item entry field by field. Applying an entry stores its slot where
 * its code points and rebuilds that place's detail from the item definition, with the entry's
 * groups laid over it.
 */
#include "items/containers/item_entry.h"

#include "base/items/item_containers.h"

namespace {

void read_group(plat::ByteReader& r, ITEM_EFFECT_GROUP& g, int places, uint16_t* spare, const char* codes,
                const char* values) {
  // Codes come before the spare word and the values, as in the layout: group A has 3 codes (6
  // bytes), a spare, then 3 values (12 bytes).
  for (int i = 0; i < places; ++i) g.code[i] = r.i16(codes);
  if (spare) *spare = r.u16("spare");
  for (int i = 0; i < places; ++i) g.value[i] = r.i32(values);
}

void write_group(plat::ByteWriter& w, const ITEM_EFFECT_GROUP& g, int places, const uint16_t* spare) {
  for (int i = 0; i < places; ++i) w.i16(g.code[i]);
  if (spare) w.u16(*spare);
  for (int i = 0; i < places; ++i) w.i32(g.value[i]);
}

}  // namespace

ITEM_ENTRY_MSG item_entry_read(plat::ByteReader& r) {
  ITEM_ENTRY_MSG e;
  e.code = r.u32(ITEM_ENTRY_FIELDS[0].name);
  // The slot is read through its own 20-byte sub-reader, so item_slot_read stays within the slot's
  // bytes.
  plat::ByteReader slot = r.sub(ITEM_SLOT_SIZE, ITEM_ENTRY_FIELDS[1].name);
  e.slot = item_slot_read(slot);
  read_group(r, e.a, 3, &e.spare_a, "A codes", "A values");
  read_group(r, e.b, 3, &e.spare_b, "B codes", "B values");
  // Group C has four places and no spare word.
  read_group(r, e.c, 4, nullptr, "C codes", "C values");
  return e;
}

void item_entry_write(plat::ByteWriter& w, const ITEM_ENTRY_MSG& e) {
  w.u32(e.code);
  item_slot_write(w, e.slot);
  write_group(w, e.a, 3, &e.spare_a);
  write_group(w, e.b, 3, &e.spare_b);
  write_group(w, e.c, 4, nullptr);
}

void item_entry_lay_effects(const ITEM_ENTRY_MSG& e, ITEM_BODY& body) {
  item_body_set_effects(body, ItemEffects::A, e.a);
  item_body_set_effects(body, ItemEffects::B, e.b);
  item_body_set_effects(body, ItemEffects::C, e.c);
}

bool item_entry_apply(const ITEM_ENTRY_MSG& e) {
  ITEM_PLACE place;
  if (!item_decode_code(e.code, &place)) return false;
  item_place_store(place, e.slot);
  if (const ITEM_DEF* def = item_find_def(static_cast<uint32_t>(e.slot.id))) {
    ITEM_BODY& detail = item_place_detail(place);
    // The definition's body replaces the whole detail before the groups are laid over it, so
    // nothing of an earlier item outside the groups stays.
    detail = item_def_body(*def);
    item_entry_lay_effects(e, detail);
  }
  return true;
}
