// The guild's records as the server sends them: one field list per record, read and written
// field by field (the test server writes them with the same walks).
#pragma once
#include <cstddef>
#include <cstdint>

#include "plat/bytes.h"

// Fixed-size guild records as they appear on the wire: guild info, members, applicants, member
// details, the card and directory entries. Each record has a struct, a byte size, a table of named
// fields with wire offsets and lengths, and a walk that visits the fields in wire order through a
// visitor v. The same walk serves reading and writing, since each visitor call both moves through
// the bytes and fills or emits the field. A static_assert checks each table against its size, and
// another checks each walk against its table, so a reordered or resized field fails to compile.
constexpr size_t GUILD_NAME_SIZE = 15;
constexpr size_t GUILD_NOTICE_SIZE = 256;  // 255 bytes and the NUL

struct GUILD_INFO {
  uint32_t amount1;
  int32_t fund;  // the construction fund
  uint32_t member_count;
  uint32_t amount4;
  uint32_t amount5;
  uint8_t level;
  char name1[GUILD_NAME_SIZE];
  char name2[GUILD_NAME_SIZE];
  char name3[GUILD_NAME_SIZE];  // takes a member's name on each position change
  char notice[GUILD_NOTICE_SIZE];
};
// 5 × 4 + 1 + 3 × 15 + 256 = 322 bytes of fields, plus the 2 pad bytes at 322 make 324.
constexpr size_t GUILD_INFO_SIZE = 324;
// Padding gets its own entry, so the table covers every byte of the record.
inline constexpr plat::FieldSpec GUILD_INFO_FIELDS[] = {
    {"amount 1", 0, 4},  {"fund", 4, 4},      {"member count", 8, 4}, {"amount 4", 12, 4},
    {"amount 5", 16, 4}, {"level", 20, 1},    {"name 1", 21, 15},     {"name 2", 36, 15},
    {"name 3", 51, 15},  {"notice", 66, 256}, {"pad 322", 322, 2},
};
static_assert(plat::checkLayout(GUILD_INFO_FIELDS, GUILD_INFO_SIZE));
// The calls must follow the table's order, since each one takes the next field's bytes.
constexpr auto GUILD_INFO_WALK = [](auto& r, auto& v) {
  v.u32(r.amount1);
  v.i32(r.fund);
  v.u32(r.member_count);
  v.u32(r.amount4);
  v.u32(r.amount5);
  v.u8(r.level);
  v.bytes(r.name1, GUILD_NAME_SIZE);
  v.bytes(r.name2, GUILD_NAME_SIZE);
  v.bytes(r.name3, GUILD_NAME_SIZE);
  v.bytes(r.notice, GUILD_NOTICE_SIZE);
  // The 2 pad bytes at offset 322, written as zeros.
  v.zeros(2);
};
static_assert(plat::walkMatchesLayout<GUILD_INFO>(GUILD_INFO_FIELDS, GUILD_INFO_WALK));

struct GUILD_MEMBER {
  uint32_t id;  // 0: an empty row
  char name[GUILD_NAME_SIZE];
  uint8_t position;
  uint8_t online;
  uint8_t extra[3];  // kept as received
};
// 4 + 15 + 1 + 1 + 3 = 24, so this record has no padding.
constexpr size_t GUILD_MEMBER_SIZE = 24;
inline constexpr plat::FieldSpec GUILD_MEMBER_FIELDS[] = {
    {"id", 0, 4}, {"name", 4, 15}, {"position", 19, 1}, {"online", 20, 1}, {"extra", 21, 3},
};
static_assert(plat::checkLayout(GUILD_MEMBER_FIELDS, GUILD_MEMBER_SIZE));
constexpr auto GUILD_MEMBER_WALK = [](auto& r, auto& v) {
  v.u32(r.id);
  v.bytes(r.name, GUILD_NAME_SIZE);
  v.u8(r.position);
  v.u8(r.online);
  v.bytes(r.extra, 3);
};
static_assert(plat::walkMatchesLayout<GUILD_MEMBER>(GUILD_MEMBER_FIELDS, GUILD_MEMBER_WALK));

// An applicant, and the member record of a leaving message: an id and a name.
struct GUILD_APPLICANT {
  uint32_t id;
  // 16 bytes, one more than GUILD_NAME_SIZE: 4 + 16 = 20.
  char name[16];
};
constexpr size_t GUILD_APPLICANT_SIZE = 20;
inline constexpr plat::FieldSpec GUILD_APPLICANT_FIELDS[] = {{"id", 0, 4}, {"name", 4, 16}};
static_assert(plat::checkLayout(GUILD_APPLICANT_FIELDS, GUILD_APPLICANT_SIZE));
constexpr auto GUILD_APPLICANT_WALK = [](auto& r, auto& v) {
  v.u32(r.id);
  v.bytes(r.name, 16);
};
static_assert(plat::walkMatchesLayout<GUILD_APPLICANT>(GUILD_APPLICANT_FIELDS, GUILD_APPLICANT_WALK));

struct GUILD_MEMBER_DETAIL {
  uint32_t id;
  char name[GUILD_NAME_SIZE];
  uint8_t a, b;  // shown "a-b", or "b" when a is 0
  uint8_t race;
  int32_t number;
  uint8_t position;
  uint8_t online;
};
// 4 + 15 + 1 + 1 + 1 = 22, then 2 pad bytes put number at 24, and 2 more after position and online
// reach 32.
constexpr size_t GUILD_MEMBER_DETAIL_SIZE = 32;
inline constexpr plat::FieldSpec GUILD_MEMBER_DETAIL_FIELDS[] = {
    {"id", 0, 4},      {"name", 4, 15},   {"a", 19, 1},        {"b", 20, 1},      {"race", 21, 1},
    {"pad 22", 22, 2}, {"number", 24, 4}, {"position", 28, 1}, {"online", 29, 1}, {"pad 30", 30, 2},
};
static_assert(plat::checkLayout(GUILD_MEMBER_DETAIL_FIELDS, GUILD_MEMBER_DETAIL_SIZE));
constexpr auto GUILD_MEMBER_DETAIL_WALK = [](auto& r, auto& v) {
  v.u32(r.id);
  v.bytes(r.name, GUILD_NAME_SIZE);
  v.u8(r.a);
  v.u8(r.b);
  v.u8(r.race);
  // These two zero bytes are what put number at offset 24.
  v.zeros(2);
  v.i32(r.number);
  v.u8(r.position);
  v.u8(r.online);
  v.zeros(2);
};
static_assert(plat::walkMatchesLayout<GUILD_MEMBER_DETAIL>(GUILD_MEMBER_DETAIL_FIELDS, GUILD_MEMBER_DETAIL_WALK));

struct GUILD_CARD {
  int32_t picture_base;  // the card draws "MainCommand%d" of base + race x 2
  char name[GUILD_NAME_SIZE];
  uint8_t a, b;
  uint32_t id;
  uint8_t race;
  int32_t number1, number2;
  uint32_t time;  // seconds since 1970
  uint32_t unused;
};
// The 3 pad bytes after b put id at 24, the 3 after race put number1 at 32, and unused ends at 48.
constexpr size_t GUILD_CARD_SIZE = 48;
inline constexpr plat::FieldSpec GUILD_CARD_FIELDS[] = {
    {"picture base", 0, 4}, {"name", 4, 15},     {"a", 19, 1},    {"b", 20, 1},
    {"pad 21", 21, 3},      {"id", 24, 4},       {"race", 28, 1}, {"pad 29", 29, 3},
    {"number 1", 32, 4},    {"number 2", 36, 4}, {"time", 40, 4}, {"unused", 44, 4},
};
static_assert(plat::checkLayout(GUILD_CARD_FIELDS, GUILD_CARD_SIZE));
constexpr auto GUILD_CARD_WALK = [](auto& r, auto& v) {
  v.i32(r.picture_base);
  v.bytes(r.name, GUILD_NAME_SIZE);
  v.u8(r.a);
  v.u8(r.b);
  v.zeros(3);
  v.u32(r.id);
  v.u8(r.race);
  v.zeros(3);
  v.i32(r.number1);
  v.i32(r.number2);
  v.u32(r.time);
  v.u32(r.unused);
};
static_assert(plat::walkMatchesLayout<GUILD_CARD>(GUILD_CARD_FIELDS, GUILD_CARD_WALK));

struct GUILD_LIST_ENTRY {
  uint32_t id;  // the top bit: open to applications
  char name[GUILD_NAME_SIZE];
  char name2[GUILD_NAME_SIZE];
  uint8_t number;
  int32_t key;  // sort key, largest first
};
// 4 + 15 + 15 + 1 = 35, and 1 pad byte puts key at 36, making 40.
constexpr size_t GUILD_LIST_ENTRY_SIZE = 40;
inline constexpr plat::FieldSpec GUILD_LIST_ENTRY_FIELDS[] = {
    {"id", 0, 4}, {"name", 4, 15}, {"name 2", 19, 15}, {"number", 34, 1}, {"pad 35", 35, 1}, {"key", 36, 4},
};
static_assert(plat::checkLayout(GUILD_LIST_ENTRY_FIELDS, GUILD_LIST_ENTRY_SIZE));
constexpr auto GUILD_LIST_ENTRY_WALK = [](auto& r, auto& v) {
  v.u32(r.id);
  v.bytes(r.name, GUILD_NAME_SIZE);
  v.bytes(r.name2, GUILD_NAME_SIZE);
  v.u8(r.number);
  // This one zero byte is what puts key at offset 36.
  v.zeros(1);
  v.i32(r.key);
};
static_assert(plat::walkMatchesLayout<GUILD_LIST_ENTRY>(GUILD_LIST_ENTRY_FIELDS, GUILD_LIST_ENTRY_WALK));
