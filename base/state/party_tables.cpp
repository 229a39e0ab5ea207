/*
 * Keeps fixed member and applicant tables in which a record is free when its id is negative.
 * Adding fills the first free record. Removing frees the record and then compacts the table, so
 * used records come first in their original order. Removing a member also writes a leave line to
 * the chat log, while applicants keep a count that add and remove adjust.
 */
#include "base/state/party_tables.h"

#include <cstdio>
#include <string>

#include "base/chat/chat_log.h"
#include "core/reset/module_resets.h"

// Built at start so that every record begins free and both selections begin at -1, the same state
// the reset leaves.
PARTY_TABLES party_tables = [] {
  PARTY_TABLES t{};
  for (PARTY_RECORD& r : t.members) r.id = PARTY_FREE_ID;
  for (PARTY_RECORD& r : t.applicants) r.id = PARTY_FREE_ID;
  t.member_selected = t.applicant_selected = -1;
  return t;
}();

namespace {

void free_record(PARTY_RECORD& r) {
  // Zeroes the name and value words, then marks the id free.
  r = {};
  r.id = PARTY_FREE_ID;
}

// Repeats size - 1 times: the first free record that a used one follows takes that used record,
// whose old place becomes free. Used records end up first, in their order.
void compact(PARTY_RECORD* records, int32_t size) {
  // Each pass moves at most one record, and size - 1 moves always suffice. For example, [free,
  // used, free, used] takes two passes to become [used, used, free, free].
  for (int32_t pass = 0; pass < size - 1; ++pass) {
    for (int32_t i = 0; i < size; ++i) {
      if (!party_record_free(records[i])) continue;
      int32_t j = i + 1;
      while (j < size && party_record_free(records[j])) ++j;
      if (j < size) {
        records[i] = records[j];
        free_record(records[j]);
      }
      // Stops at the first free record; when no used record follows it, the table is already
      // compact and the pass changes nothing.
      break;
    }
  }
}

// Free records are skipped, so an id of PARTY_FREE_ID is never found.
int32_t find(const PARTY_RECORD* records, int32_t size, uint32_t id) {
  for (int32_t i = 0; i < size; ++i)
    if (!party_record_free(records[i]) && records[i].id == id) return i;
  return -1;
}

// Returns the index filled, or -1 when every record is used. The record is copied as given, so one
// with a negative id lands as a free record.
int32_t add(PARTY_RECORD* records, int32_t size, const PARTY_RECORD& record) {
  for (int32_t i = 0; i < size; ++i) {
    if (!party_record_free(records[i])) continue;
    records[i] = record;
    return i;
  }
  return -1;
}

}  // namespace

std::string party_record_name(const PARTY_RECORD& r) {
  size_t n = 0;
  while (n < PARTY_NAME_SIZE && r.name[n] != '\0') ++n;
  return std::string(r.name, n);
}

void party_members_reset() {
  for (PARTY_RECORD& r : party_tables.members) free_record(r);
  party_tables.member_selected = -1;
}

void party_member_add(const PARTY_RECORD& record) { add(party_tables.members, PARTY_MEMBERS, record); }

int32_t party_member_find(uint32_t id) { return find(party_tables.members, PARTY_MEMBERS, id); }

void party_member_remove(uint32_t id) {
  const int32_t i = party_member_find(id);
  if (i < 0) return;
  // The name is copied out first because free_record wipes it.
  const std::string name = party_record_name(party_tables.members[i]);
  free_record(party_tables.members[i]);
  // The text plus a 20-byte name needs 43 bytes, so 96 is enough and nothing is cut.
  char line[96];
  std::snprintf(line, sizeof line, PARTY_LEFT_TEXT, name.c_str());
  chat_log_add(7, 0, "", line, 0);
  // Closes the gap the removed member left, so used members stay first.
  compact(party_tables.members, PARTY_MEMBERS);
}

void party_applicants_reset() {
  for (PARTY_RECORD& r : party_tables.applicants) free_record(r);
  party_tables.applicant_selected = -1;
  party_tables.applicant_count = 0;
}

void party_applicant_add(const PARTY_RECORD& record) {
  // The count rises only when a free record took the applicant; a full table leaves it unchanged.
  if (add(party_tables.applicants, PARTY_APPLICANTS, record) >= 0) ++party_tables.applicant_count;
}

void party_applicant_remove(uint32_t id) {
  const int32_t i = find(party_tables.applicants, PARTY_APPLICANTS, id);
  if (i < 0) return;
  free_record(party_tables.applicants[i]);
  // find found a used record, which is now free, so the count falls by one.
  --party_tables.applicant_count;
  compact(party_tables.applicants, PARTY_APPLICANTS);
}

MODULE_RESET("party tables", [] {
  party_members_reset();
  party_applicants_reset();
});
