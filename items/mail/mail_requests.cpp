/*
 * Sends the mail messages over the world link. The id-only requests carry the mail id as the
 * message argument and no body; withdraw, delete and refuse take mail_state.current_id. mail_send
 * sends the buffer that mail_compose_send filled, and the addressee check reads the compose
 * window's id and name boxes and keeps the checked name in mail_state.
 */
#include "items/mail/mail_requests.h"

#include <cstring>
#include <string_view>

#include "base/net/net_link.h"
#include "base/windows/game_edit.h"
#include "items/mail/mail_compose.h"
#include "items/mail/mail_state.h"
#include "plat/bytes.h"
#include "plat/cp936.h"

int mail_send_list_request() { return net_send_world(MSG_MAIL_LIST, MAIL_LIST_ASK, nullptr, 0); }
int mail_send_read(uint32_t mail_id) {
  return net_send_world(MSG_MAIL_READ, static_cast<int32_t>(mail_id), nullptr, 0);
}
int mail_send_details_request(uint32_t mail_id) {
  return net_send_world(MSG_MAIL_DETAILS, static_cast<int32_t>(mail_id), nullptr, 0);
}
int mail_send_take_gold(uint32_t mail_id) {
  return net_send_world(MSG_MAIL_TAKE_GOLD, static_cast<int32_t>(mail_id), nullptr, 0);
}
int mail_send_withdraw() {
  return net_send_world(MSG_MAIL_TAKE_ITEM, static_cast<int32_t>(mail_state.current_id), nullptr, 0);
}
int mail_send_delete() {
  return net_send_world(MSG_MAIL_DELETE, static_cast<int32_t>(mail_state.current_id), nullptr, 0);
}
int mail_send_refuse() {
  return net_send_world(MSG_MAIL_REFUSE, static_cast<int32_t>(mail_state.current_id), nullptr, 0);
}

int mail_send() {
  // A send_length beyond the buffer size sends an empty body instead of reading past the buffer.
  const uint32_t n = mail_state.send_length <= MAIL_SEND_BUFFER_SIZE ? mail_state.send_length : 0;
  return net_send_world(MSG_MAIL_SEND, 0, mail_state.send_buffer, n);
}

int mail_check_addressee() {
  uint32_t id = static_cast<uint32_t>(edit_get_int(&mail_id_box()));
  const char* typed = edit_get_text_shared(&mail_name_box());
  // The name is read up to MAIL_NAME_MAX bytes and cut to whole cp936 characters. The zero-filled
  // array pads it, so all MAIL_NAME_SIZE bytes go out NUL-padded.
  const std::string_view name(typed, strnlen(typed, MAIL_NAME_MAX));
  const size_t n = plat::cp936::wholeLength(name, name.size());
  char checked[MAIL_NAME_SIZE] = {};
  std::memcpy(checked, name.data(), n);
  // If "A" was checked last and "B" is typed now, the id goes as 0. While no name has been checked
  // yet, the typed id is kept.
  if (mail_state.last_name[0] != '\0' && std::strcmp(checked, mail_state.last_name) != 0) id = 0;
  plat::ByteWriter w;
  w.u32(id);
  w.bytes(checked, MAIL_NAME_SIZE);
  std::memcpy(mail_state.last_name, checked, MAIL_NAME_SIZE);
  return net_send_world(MSG_MAIL_ADDRESSEE, 0, w.data().data(), static_cast<uint32_t>(w.size()));
}
