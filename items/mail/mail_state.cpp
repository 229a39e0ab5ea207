/*
 * Holds the shared mail state and its reset. The compose and attachment-details clears reset only
 * their own fields, so the mailbox count, page and current mail survive them.
 */
#include "items/mail/mail_state.h"

#include <cstring>

#include "core/reset/module_resets.h"

MAIL_STATE mail_state;

namespace {
void mail_state_reset() {
  // The memset zeroes everything, but the compose clear runs after it because its "none" values
  // differ from zero: -1 for the attached slot and page, and MAIL_REPLY_NOT_FOUND.
  std::memset(&mail_state, 0, sizeof mail_state);
  mail_compose_state_clear();
  mail_new_waiting = 0;
}
MODULE_RESET("mail state", mail_state_reset);
}  // namespace

void mail_compose_state_clear() {
  std::memset(mail_state.head, 0, sizeof mail_state.head);
  mail_state.reply = MAIL_ADDRESSEE{};
  mail_state.reply_state = MAIL_REPLY_NOT_FOUND;
  mail_state.style = MAIL_STYLE_NONE;
  // -1 in both fields is how the rest of the state marks that nothing is attached.
  mail_state.attached_slot = mail_state.attached_page = -1;
  mail_state.attached_amount = 0;
  mail_state.last_name[0] = '\0';
}

void mail_details_clear() {
  std::memset(mail_state.details, 0, sizeof mail_state.details);
  mail_state.details_present = 0;
}
