#include "items/mail/mail_list.h"

#include "core/reset/module_resets.h"

namespace {
MAIL_LIST g_mail;
const ModuleReset k_reset("mail list", [] {
  g_mail.mails.free();
  g_mail.selection[0] = g_mail.selection[1] = 0;
});
}  // namespace

MAIL_LIST& mail_list() { return g_mail; }

MAIL_ENTRY* mail_find(uint32_t mail_id) {
  for (MAIL_ENTRY& m : g_mail.mails)
    if (m.id == mail_id) return &m;
  return nullptr;
}

void mail_remove(uint32_t mail_id) {
  MAIL_ENTRY* m = mail_find(mail_id);
  if (!m) return;
  g_mail.mails.remove(static_cast<int32_t>(m - g_mail.mails.data));
  for (int32_t& s : g_mail.selection)
    if (s > 0) --s;
}
