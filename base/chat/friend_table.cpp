/*
 * Holds the friend records, one display list per kind, selection flags and a details record;
 * unused slots hold a zeroed record with level -1. Rebuilding sorts in-use records into their
 * kind's list, online first, and a module reset frees every slot and rebuilds.
 */
#include "base/chat/friend_table.h"

#include "core/reset/module_resets.h"

FRIEND_RECORD friend_table[FRIEND_RECORDS] = {};
FRIEND_DISPLAY_LIST friend_display[FRIEND_KINDS] = {};
uint8_t friend_selection[FRIEND_RECORDS] = {};
int32_t friend_selected = 0;
FRIEND_RECORD friend_details = {};

namespace {
FRIEND_RECORD free_record() {
  FRIEND_RECORD f{};
  f.level = -1;
  return f;
}
}  // namespace

// Each text field's last byte is forced to NUL, so a name that fills its field on the wire still
// ends inside the field.
FRIEND_RECORD friend_record_read(plat::ByteReader& r) {
  FRIEND_RECORD f{};
  plat::readFields(r, FRIEND_RECORD_FIELDS, f, FRIEND_RECORD_WALK);
  f.name[sizeof f.name - 1] = '\0';
  f.line2[sizeof f.line2 - 1] = '\0';
  f.line3[sizeof f.line3 - 1] = '\0';
  return f;
}

int32_t friend_in_use_count() {
  int32_t n = 0;
  for (const FRIEND_RECORD& f : friend_table) n += friend_in_use(f) ? 1 : 0;
  return n;
}

void friend_table_reset() {
  for (FRIEND_RECORD& f : friend_table) f = free_record();
}

// Returns -1 when no in-use record has the id.
int32_t friend_slot_of(uint32_t id) {
  for (int32_t i = 0; i < FRIEND_RECORDS; ++i)
    if (friend_in_use(friend_table[i]) && friend_table[i].id == id) return i;
  return -1;
}

int32_t friend_find_by_id(uint32_t id) { return friend_slot_of(id) >= 0 ? 1 : 0; }

void friend_display_rebuild() {
  // A rebuild also clears every selection.
  for (uint8_t& s : friend_selection) s = 0;
  friend_selected = 0;
  for (FRIEND_DISPLAY_LIST& list : friend_display) {
    for (FRIEND_RECORD& e : list.entries) e = free_record();
    list.count = list.scroll = 0;
  }
  // Online records first, then offline ones; each record goes into one list once.
  for (const bool online : {true, false}) {
    for (const FRIEND_RECORD& f : friend_table) {
      // Records whose kind is FRIEND_KINDS or higher are skipped, and a list stops taking entries
      // once it holds FRIEND_RECORDS.
      if (!friend_in_use(f) || (f.online != 0) != online || f.kind >= FRIEND_KINDS) continue;
      FRIEND_DISPLAY_LIST& list = friend_display[f.kind];
      if (list.count < FRIEND_RECORDS) list.entries[list.count++] = f;
    }
  }
}

MODULE_RESET("friend table", [] {
  friend_table_reset();
  friend_display_rebuild();
  friend_details = free_record();
});
