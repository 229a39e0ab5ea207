// The mail list the mail windows show, newest first, and the two selection indexes of those
// windows. The mail windows fill it; the item containers' operations find and remove mails.
#pragma once
#include <cstdint>

#include "core/grow_array.h"

constexpr size_t MAIL_ENTRY_SIZE = 72;

struct MAIL_ENTRY {
  uint32_t id;
  uint8_t rest[MAIL_ENTRY_SIZE - 4];
};
static_assert(sizeof(MAIL_ENTRY) == MAIL_ENTRY_SIZE);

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
