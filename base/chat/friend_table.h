// The friend table: the player's friends, guests and blocked players, 100 records of 88 bytes
// that the world server fills and updates; the three display lists (online entries first) and
// the details record the friend panels draw.
#pragma once
#include <cstddef>
#include <cstdint>

#include "plat/bytes.h"

constexpr int FRIEND_RECORDS = 100;
constexpr size_t FRIEND_RECORD_SIZE = 88;
constexpr size_t FRIEND_NAME_SIZE = 15, FRIEND_LINE2_SIZE = 28, FRIEND_LINE3_SIZE = 16;
constexpr int FRIEND_KINDS = 3;  // 0 friend, 1 guest, 2 blocked

struct FRIEND_RECORD {
  uint8_t online;  // 1 online, 0 offline
  uint8_t spare1[3];
  uint32_t id;
  uint8_t kind;
  char name[FRIEND_NAME_SIZE];
  char line2[FRIEND_LINE2_SIZE];  // the details panel's second line
  int16_t number;                 // shown before the level when above 0
  int16_t level;                  // -1: a free slot
  uint32_t appearance;
  char line3[FRIEND_LINE3_SIZE];  // the details panel's third line
  uint32_t relation_kind;         // 0..3
  uint32_t relation_points;
  uint8_t last_state;  // the last online state received
  uint8_t spare2[3];
};

constexpr plat::FieldSpec FRIEND_RECORD_FIELDS[] = {
    {"online", 0, 1},      {"spare 1", 1, 3},        {"id", 4, 4},
    {"kind", 8, 1},        {"name", 9, 15},          {"line 2", 24, 28},
    {"number", 52, 2},     {"level", 54, 2},         {"appearance", 56, 4},
    {"line 3", 60, 16},    {"relation kind", 76, 4}, {"relation points", 80, 4},
    {"last state", 84, 1}, {"spare 2", 85, 3},
};
static_assert(plat::checkLayout(FRIEND_RECORD_FIELDS, FRIEND_RECORD_SIZE));

constexpr auto FRIEND_RECORD_WALK = [](auto& f, auto& v) {
  v.u8(f.online);
  v.bytes(f.spare1, sizeof f.spare1);
  v.u32(f.id);
  v.u8(f.kind);
  v.bytes(f.name, sizeof f.name);
  v.bytes(f.line2, sizeof f.line2);
  v.i16(f.number);
  v.i16(f.level);
  v.u32(f.appearance);
  v.bytes(f.line3, sizeof f.line3);
  v.u32(f.relation_kind);
  v.u32(f.relation_points);
  v.u8(f.last_state);
  v.bytes(f.spare2, sizeof f.spare2);
};
static_assert(plat::walkMatchesLayout<FRIEND_RECORD>(FRIEND_RECORD_FIELDS, FRIEND_RECORD_WALK));

// One record from the reader (88 bytes); each text is terminated in its last byte.
FRIEND_RECORD friend_record_read(plat::ByteReader& r);

struct FRIEND_DISPLAY_LIST {
  FRIEND_RECORD entries[FRIEND_RECORDS];
  int32_t count;
  int32_t scroll;
};

extern FRIEND_RECORD friend_table[FRIEND_RECORDS];
extern FRIEND_DISPLAY_LIST friend_display[FRIEND_KINDS];
extern uint8_t friend_selection[FRIEND_RECORDS];
extern int32_t friend_selected;
extern FRIEND_RECORD friend_details;

inline bool friend_in_use(const FRIEND_RECORD& f) { return f.level >= 0; }
// The slots in use.
int32_t friend_in_use_count();

// Every slot free (level -1) and empty.
void friend_table_reset();
// The first in-use slot holding that character id, or -1.
int32_t friend_slot_of(uint32_t id);
// 1 when an in-use slot holds the id, else 0.
int32_t friend_find_by_id(uint32_t id);
// The three lists rebuilt from the table: online records first, then the others, each in table
// order; the selection cleared.
void friend_display_rebuild();
