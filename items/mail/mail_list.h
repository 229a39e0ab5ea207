// The mail list the mail windows show, newest first, and the two selection indexes of those
// windows (the mailbox's hovered row and the row last opened). The mail handlers fill it; the
// item containers' operations find and remove mails.
#pragma once
#include <cstdint>
#include <string>

#include "core/grow_array.h"
#include "plat/bytes.h"

constexpr size_t MAIL_ENTRY_SIZE = 72;
constexpr size_t MAIL_SENDER_SIZE = 15;
constexpr size_t MAIL_TITLE_SIZE = 33;
constexpr uint8_t MAIL_KIND_TOLL = 2;

constexpr plat::FieldSpec MAIL_ENTRY_FIELDS[] = {
    {"id", 0, 4},    {"sender id", 4, 4}, {"sender", 8, 15}, {"title", 23, 33}, {"days", 56, 4},
    {"item", 60, 4}, {"gold", 64, 4},     {"kind", 68, 1},   {"amount", 69, 1}, {"details", 70, 2},
};
static_assert(plat::checkLayout(MAIL_ENTRY_FIELDS, MAIL_ENTRY_SIZE));

// The sender and title fields carry no NUL of their own when full: read them with mail_sender
// and mail_title.
struct MAIL_ENTRY {
  uint32_t id;
  uint32_t sender_id;  // 0: a mail of the system
  char sender[MAIL_SENDER_SIZE];
  char title[MAIL_TITLE_SIZE];
  int32_t days;
  int32_t item_id;  // 0 none
  int32_t gold;     // the gold sent, or a toll mail's price
  uint8_t kind;     // MAIL_KIND_TOLL, others choose the icon
  uint8_t amount;
  int16_t details;  // above 0: the server holds details of the attached item
};

constexpr auto MAIL_ENTRY_WALK = [](auto& m, auto& v) {
  v.u32(m.id);
  v.u32(m.sender_id);
  v.bytes(m.sender, MAIL_SENDER_SIZE);
  v.bytes(m.title, MAIL_TITLE_SIZE);
  v.i32(m.days);
  v.i32(m.item_id);
  v.i32(m.gold);
  v.u8(m.kind);
  v.u8(m.amount);
  v.i16(m.details);
};

// Throws plat::MalformedInput on a short read.
MAIL_ENTRY mail_entry_read(plat::ByteReader& r);
void mail_entry_write(plat::ByteWriter& w, const MAIL_ENTRY& m);
// The texts within their fields, never ending in half a character.
std::string mail_sender(const MAIL_ENTRY& m);
std::string mail_title(const MAIL_ENTRY& m);

struct MAIL_LIST {
  GrowArray<MAIL_ENTRY> mails;
  int32_t selection[2];
};
MAIL_LIST& mail_list();

// The first mail with the id, or nullptr.
MAIL_ENTRY* mail_find(uint32_t mail_id);
// Removes the first mail with the id (the later ones move up); both selections go down by one,
// not below 0. Nothing happens when no mail has the id.
void mail_remove(uint32_t mail_id);
