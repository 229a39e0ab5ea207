/*
 * Keeps the title records. Adding fills the first record whose id is 0, and lookup by id refuses 0
 * because 0 marks free records.
 */
#include "base/state/title_table.h"

#include "core/reset/module_resets.h"

TITLE_TABLE title_table{};

// Leaves list_loaded and selected as they are. The module reset, by contrast, restores the whole
// table with selected -1.
void title_records_reset() {
  for (TITLE_RECORD& r : title_table.records) {
    r.name[0] = '\0';
    r.description[0] = '\0';
    r.id = 0;
  }
}

int32_t title_add(const TITLE_RECORD& record) {
  for (int32_t i = 0; i < TITLE_RECORDS; ++i) {
    if (title_table.records[i].id != 0) continue;
    title_table.records[i] = record;
    return i;
  }
  return -1;
}

int32_t title_index_by_id(uint16_t id) {
  if (id == 0) return -1;  // the mark of a free record, not a title
  for (int32_t i = 0; i < TITLE_RECORDS; ++i)
    if (title_table.records[i].id == id) return i;
  return -1;
}

MODULE_RESET("title table", [] { title_table = TITLE_TABLE{}; });
