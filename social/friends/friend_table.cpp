/*
 * Holds the raw friend table and its count, and finds a record by the id stored at byte offset 4
 * of each record. The friend list's operations here only log each call as a FRIEND_CALL, which
 * friend_calls hands back. The module reset zeroes the table and then empties the log, so the
 * entry written by its own reset is dropped.
 */
#include "social/friends/friend_table.h"

#include <cstring>
#include <vector>

#include "core/reset/module_resets.h"
#include "plat/bytes.h"

FRIEND_RECORD friend_table[FRIEND_RECORDS] = {};
int32_t friend_count = 0;

namespace {
std::vector<FRIEND_CALL> g_calls;
void record(const char* name, uint32_t id, uint32_t value, const uint32_t* words = nullptr) {
  // After 4096 entries, further calls are not logged.
  if (g_calls.size() >= 4096) return;
  FRIEND_CALL c{name, id, value, {}};
  if (words) std::memcpy(c.words, words, sizeof c.words);
  g_calls.push_back(c);
}
}  // namespace

void friend_table_reset() {
  std::memset(friend_table, 0, sizeof friend_table);
  friend_count = 0;
  record("friend_table_reset", 0, 0);
}

int32_t friend_find_by_id(uint32_t id) {
  // Only the first friend_count records are searched, and never past the end of the table.
  for (int32_t i = 0; i < friend_count && i < FRIEND_RECORDS; ++i) {
    plat::ByteReader r(friend_table[i].bytes, FRIEND_RECORD_SIZE);
    r.seek(4);
    if (r.u32("id") == id) return i;
  }
  return -1;
}

void friend_display_rebuild() { record("friend_display_rebuild", 0, 0); }
void friend_on_added(const uint32_t (&words)[FRIEND_RECORD_WORDS]) { record("friend_on_added", words[0], 0, words); }
void friend_on_record(const uint32_t (&words)[FRIEND_RECORD_WORDS]) { record("friend_on_record", words[0], 0, words); }
void friend_on_online_state(uint32_t id, uint8_t state) { record("friend_on_online_state", id, state); }
void friend_on_kind(uint32_t id, uint32_t kind) { record("friend_on_kind", id, kind); }
void friend_on_points(uint32_t id, uint32_t points) { record("friend_on_points", id, points); }

const FRIEND_CALL* friend_calls(int32_t* count) {
  if (count) *count = static_cast<int32_t>(g_calls.size());
  // The pointer stays valid only until the next logged call or reset, because push_back may move
  // the storage.
  return g_calls.data();
}

static const ModuleReset k_reset("friend table", [] {
  friend_table_reset();
  g_calls.clear();
});
