// The mail replies of group 0x17 and the addressee check's answer 0xf000b. Each reads its whole
// payload before it changes anything: a short or miscounted message is dropped by the
// dispatcher's guard.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/windows/game_edit.h"
#include "base/windows/message_box.h"
#include "items/handlers/items_handlers.h"
#include "items/mail/mail_compose.h"
#include "items/mail/mail_list.h"
#include "items/mail/mail_requests.h"
#include "items/mail/mail_state.h"
#include "items/windows/mail_read_window.h"
#include "plat/cp936.h"
#include "plat/platform.h"

namespace {

// Told both by the count reply and by a new mail once the count reaches MAIL_BOX_FULL.
constexpr const char* TEXT_FULL = "The email box has been full. Please delete some emails before reading new email.";

void say(const char* text) { show_system_message(text, 0); }

// Lowers the new-mail flag only when the held list has no mails left; called after a delete or a
// failed withdraw.
void clear_flag_when_empty() {
  if (mail_list().mails.count == 0) mail_new_waiting = 0;
}

}  // namespace

void mail_on_send_result(uint32_t, int32_t result, net_msg::Payload) {
  // -9 has its own text and any other negative result the general one; zero or above closes the
  // compose window.
  if (result == -9) {
    say("Failed to send mail, there is no envelop in your inventory, please buy some from Item Mall!");
  } else if (result < 0) {
    say("Failed to send mail!");
  } else {
    say("Send mail successfully!");
    mail_compose_close();
    plat::get().debugOut("mail sent");
  }
}

void mail_on_count(uint32_t, int32_t count, net_msg::Payload) {
  // The count replaces the held one as given; only a positive count raises the flag and requests
  // the list.
  mail_state.count = count;
  if (count > 0) {
    mail_new_waiting = 1;
    mail_send_list_request();
  }
  // The full text is told from the count alone, whether or not a list was requested.
  if (count >= MAIL_BOX_FULL) say(TEXT_FULL);
}

void mail_on_list(uint32_t, int32_t n, net_msg::Payload payload) {
  // A zero count returns before the list or the new-mail flag is touched.
  if (n == 0) return;
  // A negative count is malformed: the reader refuses it with the message.
  plat::ByteReader r = payload.records(n, MAIL_ENTRY_SIZE);
  std::vector<MAIL_ENTRY> entries(static_cast<size_t>(n));
  for (MAIL_ENTRY& m : entries) m = mail_entry_read(r);
  MAIL_LIST& list = mail_list();
  // Each list reply lists the whole box again: a mail already held is replaced where it stands.
  for (const MAIL_ENTRY& m : entries) {
    // A mail not yet held is inserted at the front, so new mails A then B in one reply end up as
    // B, A ahead of the mails already held.
    if (MAIL_ENTRY* held = mail_find(m.id)) *held = m;
    else list.mails.insert(0, m);
  }
  // The flag is raised by any non-empty list, even one whose mails were all held before.
  mail_new_waiting = 1;
  char line[32];
  std::snprintf(line, sizeof line, "mail list %d", list.mails.count);
  plat::get().debugOut(line);
}

void mail_on_body(uint32_t, int32_t mail_id, net_msg::Payload payload) {
  // At most 1,023 bytes and the NUL, never half a character.
  const std::string_view body(reinterpret_cast<const char*>(payload.data()), payload.size());
  // The text ends at the first NUL, or at the payload's end when there is none.
  const std::string_view text = body.substr(0, body.find('\0'));
  // The length is capped at MAIL_TEXT_SIZE - 1 without splitting a two-byte CP936 character, so a
  // character that would start on the last allowed byte is left out whole.
  const size_t n = plat::cp936::wholeLength(text, MAIL_TEXT_SIZE - 1);
  // Zeroing first keeps the text terminated and leaves no tail of an earlier, longer mail.
  std::memset(mail_state.text, 0, sizeof mail_state.text);
  if (n) std::memcpy(mail_state.text, text.data(), n);
  mail_state.current_id = static_cast<uint32_t>(mail_id);
  const MAIL_ENTRY* m = mail_find(mail_state.current_id);
  // A mail with an item and positive details sends a details request and returns without reopening
  // the reader here; mail_on_attachments reopens it.
  if (m && m->item_id != 0 && m->details > 0) {
    mail_send_details_request(mail_state.current_id);
    return;
  }
  mail_read_reopen();
}

void mail_on_withdraw_result(uint32_t id, int32_t result, net_msg::Payload payload) {
  // The word is read before the branches, so every reply must carry it, even for -2 and -1.
  const uint32_t word = payload.u32(0);
  if (result == -2) {
    say("You don\xA1\xAFt have enough gold!");
  } else if (result == -1) {
    say("Not enough space in your inventory!!");
  } else if (word != 0) {
    say("Failed to withdraw mail!");
  } else {
    if (MAIL_ENTRY* m = mail_find(static_cast<uint32_t>(result))) {
      // Taking the item clears only the item id; any other message id clears the gold and the
      // kind.
      if (id == MSG_MAIL_TAKE_ITEM) {
        m->item_id = 0;
      } else {
        m->gold = 0;
        m->kind = 0;
      }
    }
    say("Withdraw mail successfully!");
  }
}

void mail_on_attachments(uint32_t, int32_t, net_msg::Payload payload) {
  // An empty payload clears the details; otherwise the first MAIL_DETAILS_SIZE bytes are copied;
  // the reader reopens in both cases.
  if (payload.empty()) {
    mail_details_clear();
  } else {
    const auto details = payload.bytes(0, MAIL_DETAILS_SIZE);
    std::memcpy(mail_state.details, details.data(), MAIL_DETAILS_SIZE);
    mail_state.details_present = 1;
  }
  mail_read_reopen();
}

void mail_on_delete_result(uint32_t, int32_t mail_id, net_msg::Payload payload) {
  // A zero word is success: the reader closes and the mail leaves the list; the flag check runs on
  // failure too.
  if (payload.u32(0) == 0) {
    mail_read_close();
    mail_remove(static_cast<uint32_t>(mail_id));
  } else {
    say("Failed to delete the mail!");
  }
  clear_flag_when_empty();
}

void mail_on_new(uint32_t, int32_t, net_msg::Payload) {
  say("You have new mail!");
  // The count rises locally without a list request, and the full text is told once it reaches
  // MAIL_BOX_FULL.
  ++mail_state.count;
  mail_new_waiting = 1;
  if (mail_state.count >= MAIL_BOX_FULL) say(TEXT_FULL);
}

void mail_on_withdraw_fail(uint32_t, int32_t, net_msg::Payload payload) {
  // A non-zero word is failure; zero closes the reader; the flag check runs either way.
  if (payload.u32(0) != 0) say("Failed to withdraw the mail!");
  else mail_read_close();
  clear_flag_when_empty();
}

void mail_on_addressee(uint32_t, int32_t, net_msg::Payload payload) {
  const uint32_t id = payload.u32(0);
  payload.bytes(4, MAIL_NAME_SIZE);  // the whole record is there
  // The name is taken from at most MAIL_NAME_SIZE - 1 bytes after the id word.
  const std::string name = payload.text(4, MAIL_NAME_SIZE - 1);
  // Both a non-zero id and a non-empty name are needed for the addressee to count as found.
  if (id != 0 && !name.empty()) {
    mail_state.reply.id = id;
    // The field is zeroed before the copy, so no tail of an earlier name remains.
    std::memset(mail_state.reply.name, 0, sizeof mail_state.reply.name);
    std::memcpy(mail_state.reply.name, name.data(), name.size());
    // The box is cleared first so the found name replaces its text instead of adding to it.
    mail_name_box().clear_text();
    mail_name_box().insert_text(mail_state.reply.name);
    edit_set_int(&mail_id_box(), static_cast<int32_t>(id));
    mail_state.reply_state = MAIL_REPLY_FOUND;
  } else {
    mail_state.reply_state = MAIL_REPLY_NOT_FOUND;
    say("The addressee doesn\xA1\xAFt exist, please check and input again!");
    // Focus returns to the name box so another name can be typed.
    edit_activate(&mail_name_box());
  }
}
