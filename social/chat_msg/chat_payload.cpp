#include "social/chat_msg/chat_payload.h"

namespace {

// n bytes at at, all inside the payload, as a text up to its first NUL.
std::string field_text(net_msg::Payload payload, size_t at, size_t n) {
  payload.bytes(at, n);  // throws when the field overruns the payload
  return n ? payload.text(at, n) : std::string();
}

uint32_t attachment_at(net_msg::Payload payload, size_t at) { return payload.size() >= at + 4 ? payload.u32(at) : 0; }

// Forms A and B after their ids: name length, text length, two zero bytes, name, text, NUL.
void read_lengths_and_texts(net_msg::Payload payload, size_t at, CHAT_WIRE_LINE& line) {
  const size_t n = payload.u8(at), t = payload.u8(at + 1);
  line.name = field_text(payload, at + 4, n);
  line.text = field_text(payload, at + 4 + n, t);
  line.attachment = attachment_at(payload, at + 4 + n + t + 1);
}

}  // namespace

CHAT_WIRE_LINE chat_read_form_a(net_msg::Payload payload) {
  CHAT_WIRE_LINE line;
  line.sender = payload.u32(0);
  read_lengths_and_texts(payload, 4, line);
  return line;
}

CHAT_WIRE_LINE chat_read_form_b(net_msg::Payload payload) {
  CHAT_WIRE_LINE line;
  line.sender = payload.u32(0);
  line.recipient = payload.u32(4);
  read_lengths_and_texts(payload, 8, line);
  return line;
}

CHAT_WIRE_LINE chat_read_form_c(net_msg::Payload payload) {
  CHAT_WIRE_LINE line;
  const std::string_view bytes(reinterpret_cast<const char*>(payload.data()), payload.size());
  const size_t nul = bytes.find('\0');
  line.text = payload.text(0, payload.size());
  if (nul != std::string_view::npos) line.attachment = attachment_at(payload, nul + 1);
  return line;
}

CHAT_WIRE_LINE chat_read_form_d(net_msg::Payload payload) {
  CHAT_WIRE_LINE line;
  line.sender = payload.u32(0);
  line.recipient = payload.u32(4);
  line.time = payload.u32(8);
  const size_t n = payload.u8(12), t = payload.u8(13);
  line.name = field_text(payload, 16, n);
  line.text = field_text(payload, 16 + n, t);
  return line;
}

std::string chat_read_form_f(net_msg::Payload payload) { return payload.text(0, payload.size()); }
