/*
 * Packs typed chat lines into each channel's payload form with a ByteWriter and passes them to
 * net_send_chat. Local and Party put the own id in the argument and the others put it in the
 * payload. The mail senders add history records only after the link accepted the send, and the GM
 * sender also posts a notice line.
 */
#include "base/chat/chat_msg_send.h"

#include <cstring>
#include <string_view>

#include "base/chat/chat_log.h"
#include "base/chat/msg_history.h"
#include "base/common/bad_words.h"
#include "base/net/net_link.h"
#include "base/state/player_state.h"
#include "plat/bytes.h"
#include "plat/platform.h"

namespace {

constexpr uint32_t kSendLocal = 0x40075, kSendParty = 0x40077, kSendTrade = 0x40081, kSendWorld = 0x40083,
                   kSendWhisper = 0x40085, kSendGm = 0x40093, kSendMail = 0x40250, kSendMailMulti = 0x40254;
constexpr int32_t kChannelMessage = 7;

bool empty(const char* text) { return !text || !*text; }

int32_t send(uint32_t id, int32_t arg, const plat::ByteWriter& w) {
  const int r = net_send_chat(id, arg, w.data().data(), static_cast<uint32_t>(w.size()));
  // Only -1 from the link is a failure; any other result becomes 0.
  return r == -1 ? CHAT_SEND_FAILED : 0;
}

int32_t send_said(uint32_t id, const char* text, uint32_t own_id, uint32_t attachment) {
  if (empty(text)) return CHAT_SEND_FAILED;
  const size_t len = std::strlen(text);
  // With an attachment, 156 bytes give 161 > 160 and fail.
  if (len + (attachment ? CHAT_ATTACHMENT_ROOM : 0) > CHAT_SAY_MAX) return CHAT_SEND_FAILED;
  plat::ByteWriter w;
  w.bytes(text, len);
  w.u8(0);
  if (attachment) w.u32(attachment);
  return send(id, static_cast<int32_t>(own_id), w);
}

// Forms A and B after their ids: no name, the text length, two zero bytes, the text and its NUL.
void put_line(plat::ByteWriter& w, const char* text, size_t len, uint32_t attachment) {
  w.u8(0);
  // Callers cap the length at 255, so it fits in one byte.
  w.u8(static_cast<uint8_t>(len));
  w.zeros(2);
  w.bytes(text, len);
  w.u8(0);
  if (attachment) w.u32(attachment);
}

int32_t send_broadcast(uint32_t id, const char* text, uint32_t own_id, uint32_t attachment) {
  if (empty(text) || std::strlen(text) > CHAT_WIRE_MAX) return CHAT_SEND_FAILED;
  plat::ByteWriter w;
  w.u32(own_id);
  put_line(w, text, std::strlen(text), attachment);
  return send(id, 0, w);
}

uint32_t wall_time() { return static_cast<uint32_t>(plat::get().clock().wallTime()); }

}  // namespace

int32_t chat_send_local(const char* text, uint32_t own_id, uint32_t attachment) {
  return send_said(kSendLocal, text, own_id, attachment);
}
int32_t chat_send_party(const char* text, uint32_t own_id, uint32_t attachment) {
  return send_said(kSendParty, text, own_id, attachment);
}
int32_t chat_send_world(const char* text, uint32_t own_id, uint32_t attachment) {
  return send_broadcast(kSendWorld, text, own_id, attachment);
}
int32_t chat_send_trade(const char* text, uint32_t own_id, uint32_t attachment) {
  return send_broadcast(kSendTrade, text, own_id, attachment);
}

int32_t chat_send_gm(const char* text, uint32_t own_id, uint32_t attachment) {
  const int32_t r = send_broadcast(kSendGm, text, own_id, attachment);
  // The notice goes to the Message channel with sender 0 and no name.
  if (!empty(text)) chat_log_add(kChannelMessage, 0, nullptr, CHAT_GM_NOTICE, 0);
  return r;
}

int32_t chat_send_whisper(const char* text, uint32_t own_id, uint32_t recipient, uint32_t attachment) {
  if (empty(text) || std::strlen(text) > CHAT_WIRE_MAX) return CHAT_SEND_FAILED;
  plat::ByteWriter w;
  w.u32(own_id);
  w.u32(recipient);
  put_line(w, text, std::strlen(text), attachment);
  return send(kSendWhisper, 0, w);
}

int32_t chat_send_mail(char* text, uint32_t own_id, uint32_t recipient) {
  if (empty(text) || std::strlen(text) > CHAT_WIRE_MAX) return CHAT_SEND_FAILED;
  // The length is taken again after filtering, since the filter rewrites the text in place.
  filter_bad_words(text, false);
  const size_t len = std::strlen(text);
  plat::ByteWriter w;
  w.u32(own_id);
  w.u32(recipient);
  w.u32(0);  // the server stamps the time
  w.u8(0);
  w.u8(static_cast<uint8_t>(len));
  w.zeros(2);
  // Unlike the other forms, this one ends at the text, with no NUL after it.
  w.bytes(text, len);
  if (send(kSendMail, 0, w) != 0) return CHAT_SEND_FAILED;
  // The history keeps the filtered text under the player's own name.
  msg_history_add(own_id, recipient, wall_time(), player_state.name, text);
  return 0;
}

int32_t chat_send_mail_multi(const char* text, uint32_t own_id, const uint32_t* recipients, uint32_t count) {
  if (empty(text) || std::strlen(text) > CHAT_WIRE_MAX) return CHAT_SEND_FAILED;
  // The count goes into one byte; a null list passes only with count 0.
  if (count > CHAT_WIRE_MAX || (count && !recipients)) return CHAT_SEND_FAILED;
  const size_t len = std::strlen(text);
  plat::ByteWriter w;
  w.u32(own_id);
  w.u8(static_cast<uint8_t>(len));
  w.u8(static_cast<uint8_t>(count));
  w.zeros(2);
  for (uint32_t i = 0; i < count; ++i) w.u32(recipients[i]);
  w.bytes(text, len);
  w.u8(0);
  if (send(kSendMailMulti, 0, w) != 0) return CHAT_SEND_FAILED;
  // All recipients share one time stamp.
  const uint32_t now = wall_time();
  for (uint32_t i = 0; i < count; ++i) msg_history_add(own_id, recipients[i], now, player_state.name, text);
  return 0;
}
