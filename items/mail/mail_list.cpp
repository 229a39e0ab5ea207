/*
 * Holds the one mail list behind mail_list(), which the module reset empties while setting both
 * selections to -1. Mail entries are read and written through the shared field walk, and a
 * compile-time check ties that walk to the 72-byte layout.
 */
#include "items/mail/mail_list.h"

#include <cstring>
#include <string_view>

#include "core/reset/module_resets.h"
#include "plat/cp936.h"

namespace {
MAIL_LIST g_mail;
MODULE_RESET("mail list", [] {
  g_mail.mails.free();
  g_mail.selection[0] = g_mail.selection[1] = -1;
});

static_assert(plat::walkMatchesLayout<MAIL_ENTRY>(MAIL_ENTRY_FIELDS, MAIL_ENTRY_WALK));

// Cuts at the first NUL or the field's end, whichever comes first, then drops a trailing half
// cp936 character.
std::string field_text(const char* field, size_t size) {
  const std::string_view s(field, strnlen(field, size));
  return std::string(s.substr(0, plat::cp936::wholeLength(s, s.size())));
}
}  // namespace

MAIL_ENTRY mail_entry_read(plat::ByteReader& r) {
  MAIL_ENTRY m{};
  plat::readFields(r, MAIL_ENTRY_FIELDS, m, MAIL_ENTRY_WALK);
  return m;
}

void mail_entry_write(plat::ByteWriter& w, const MAIL_ENTRY& m) { plat::writeFields(w, m, MAIL_ENTRY_WALK); }

std::string mail_sender(const MAIL_ENTRY& m) { return field_text(m.sender, MAIL_SENDER_SIZE); }
std::string mail_title(const MAIL_ENTRY& m) { return field_text(m.title, MAIL_TITLE_SIZE); }

MAIL_LIST& mail_list() { return g_mail; }

MAIL_ENTRY* mail_find(uint32_t mail_id) {
  for (MAIL_ENTRY& m : g_mail.mails)
    if (m.id == mail_id) return &m;
  return nullptr;
}

void mail_remove(uint32_t mail_id) {
  MAIL_ENTRY* m = mail_find(mail_id);
  if (!m) return;
  // The index is the pointer's distance from the array start. Every selection above 0 then goes
  // down by one, wherever the removed row was; 0 and -1 stay.
  g_mail.mails.remove(static_cast<int32_t>(m - g_mail.mails.data));
  for (int32_t& s : g_mail.selection)
    if (s > 0) --s;
}
