/*
 * Sends the friend list's requests on the world link and applies the server's friend replies to
 * the shared friend table. Each request checks the table first: a full table, or an entry already
 * of the asked kind, is told to the player and nothing is sent. Each reply finds its entry by
 * character id through friend_slot_of, changes it in place (or compacts the table on removal) and
 * announces the change in the chat log. All but the points reply end with friend_display_rebuild,
 * so the shown lists follow the table.
 */
#include "social/chat_msg/friend_list.h"

#include <cstdio>

#include "base/chat/chat_log.h"
#include "base/net/net_link.h"
#include "base/windows/message_box.h"
#include "social/handlers/social_handlers.h"

namespace {

// Message ids of the two requests; both carry the kind as their payload.
constexpr uint32_t kRequestAdd = 0x30017, kRequestKind = 0x3001D;
// Relation points per title step: 0..999 is step 0, and 4000 or more is the last step.
constexpr uint32_t kTitleStep = 1000;
constexpr int kTitleSteps = 5;

// One row per relation kind 0..3 and one column per step.
constexpr const char* kTitles[4][kTitleSteps] = {
    {"Acquaintance", "Friend", "Close Friend", "Buddy", "Brother"},
    {"Newlyweds", "Honeymooners", "Lovey-dovey", "Intimate lovers", "Old couple"},
    {"Bro", "Bruddaar", "Brother-in-arms", "Sworn Brother", "Blood Brother"},
    {"Teacher", "Mentor", "Tutor", "Sensei", "Master"},
};
// Result buffer of friend_relation_title; each call overwrites it.
char g_title[32];

void friend_notice(const char* text) { chat_log_add(CHAT_CHANNEL_MESSAGE, 0, nullptr, text, 0); }

// The first slot that friend_in_use rejects, or -1 when all FRIEND_RECORDS slots are in use.
int32_t first_free_slot() {
  for (int32_t i = 0; i < FRIEND_RECORDS; ++i)
    if (!friend_in_use(friend_table[i])) return i;
  return -1;
}

// The id goes as the message argument and the kind as a 4-byte payload.
void send_with_kind(uint32_t message, uint32_t id, int32_t kind) {
  plat::ByteWriter w;
  w.i32(kind);
  net_send_world(message, static_cast<int32_t>(id), w.data().data(), static_cast<uint32_t>(w.size()));
}

}  // namespace

const char* friend_relation_title(uint32_t kind, uint32_t points) {
  const char* title = "";
  if (kind < 4) {
    // Clamped to the last step: 2500 points give step 2 ("Close Friend" for kind 0), and 9000
    // points give step 4.
    const uint32_t step = points / kTitleStep < kTitleSteps - 1 ? points / kTitleStep : kTitleSteps - 1;
    title = kTitles[kind][step];
  }
  std::snprintf(g_title, sizeof g_title, "%s", title);
  return g_title;
}

void friend_request_add(uint32_t id, int32_t kind) {
  // "Full" is told before "present": a full table refuses even a change of kind.
  if (first_free_slot() < 0) {
    message_window_open(FRIEND_LIST_FULL);
    return;
  }
  const int32_t slot = friend_slot_of(id);
  if (slot < 0) {
    send_with_kind(kRequestAdd, id, kind);
    return;
  }
  // The entry exists with another kind, so a kind change is sent instead of an add.
  if (friend_table[slot].kind != kind) {
    send_with_kind(kRequestKind, id, kind);
    return;
  }
  // snprintf cuts a long name so the line fits in 96 bytes.
  char line[96];
  std::snprintf(line, sizeof line, "#Y%s#N is already your friend! #47", friend_table[slot].name);
  friend_notice(line);
  std::snprintf(line, sizeof line, "%s is already your friend!", friend_table[slot].name);
  message_window_open(line);
}

void friend_request_set_kind(uint32_t id, int32_t kind) { send_with_kind(kRequestKind, id, kind); }

void friend_on_added(const FRIEND_RECORD& record) {
  const int32_t slot = first_free_slot();
  // An add for an id already in the table is dropped with no notice.
  if (slot < 0 || friend_slot_of(record.id) >= 0) return;
  friend_table[slot] = record;
  char line[96];
  if (record.kind == 1) std::snprintf(line, sizeof line, "#9 You have added #Y%s#N as a guest! #21", record.name);
  else if (record.kind == 2) std::snprintf(line, sizeof line, "You have blocked #Y%s#N! #83", record.name);
  else std::snprintf(line, sizeof line, "#9 You have added #Y%s#N as a friend! #21", record.name);
  friend_notice(line);
  std::snprintf(line, sizeof line, "You have added %s as a friend!", record.name);
  message_window_open(line);
  friend_display_rebuild();
}

void friend_on_removed(uint32_t, int32_t arg, net_msg::Payload) {
  const auto id = static_cast<uint32_t>(arg);
  int32_t kept = 0;
  // Compacts in place and keeps the order: each in-use record with that id is skipped and the
  // later records slide down over it.
  for (int32_t i = 0; i < FRIEND_RECORDS; ++i) {
    const FRIEND_RECORD& f = friend_table[i];
    if (friend_in_use(f) && f.id == id) continue;
    friend_table[kept++] = f;
  }
  // Each freed slot at the tail is zeroed and its level set to -1.
  for (int32_t i = kept; i < FRIEND_RECORDS; ++i) {
    friend_table[i] = FRIEND_RECORD{};
    friend_table[i].level = -1;
  }
  friend_display_rebuild();
}

void friend_on_record(const FRIEND_RECORD& record) {
  const int32_t slot = friend_slot_of(record.id);
  if (slot < 0) return;
  friend_table[slot] = record;
  friend_display_rebuild();
  // After the rebuild, the details copy follows only when it shows the same id.
  if (friend_details.id == record.id) friend_details = record;
}

void friend_on_online_state(uint32_t id, uint8_t state) {
  const int32_t slot = friend_slot_of(id);
  if (slot < 0) return;
  FRIEND_RECORD& f = friend_table[slot];
  // The raw state byte is kept; online records only whether it is zero.
  f.last_state = state;
  f.online = state ? 1 : 0;
  // Kinds 4 and above give an empty title, so the line then names only the friend.
  const char* title = friend_relation_title(f.relation_kind, f.relation_points);
  char line[128];
  if (state == 0) std::snprintf(line, sizeof line, "#R Your %s#Y%s#R left the game! #N#8", title, f.name);
  else std::snprintf(line, sizeof line, "#G Your %s#Y%s#G enters the game! #9#N", title, f.name);
  friend_notice(line);
  friend_display_rebuild();
}

void friend_on_kind(uint32_t id, uint32_t kind) {
  const int32_t slot = friend_slot_of(id);
  if (slot < 0) return;
  friend_table[slot].kind = static_cast<uint8_t>(kind);
  friend_display_rebuild();
}

void friend_on_points(uint32_t id, uint32_t points) {
  const int32_t slot = friend_slot_of(id);
  // Unknown ids are ignored, and with no rebuild the shown lists keep the old points until the
  // next rebuild.
  if (slot >= 0) friend_table[slot].relation_points = points;
}
