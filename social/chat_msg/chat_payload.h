// The chat link's payload forms as the handlers read them. Every read is bounded by the payload:
// a head, name or text that overruns it throws plat::MalformedInput; texts stop at a NUL and
// never end in half a character; an attachment is read only when its four bytes are there.
#pragma once
#include <cstdint>
#include <string>

#include "base/net/payload.h"

struct CHAT_WIRE_LINE {
  uint32_t sender = 0;
  uint32_t recipient = 0;  // forms B and D
  uint32_t time = 0;       // form D
  std::string name;
  std::string text;
  uint32_t attachment = 0;
};

// Form A: sender, name length, text length, two zero bytes, name, text, NUL, attachment.
CHAT_WIRE_LINE chat_read_form_a(net_msg::Payload payload);
// Form B: form A with the recipient after the sender.
CHAT_WIRE_LINE chat_read_form_b(net_msg::Payload payload);
// Form C: the text, its NUL and an attachment (the speaker is the argument). Without a NUL the
// bytes present are the text and there is no attachment.
CHAT_WIRE_LINE chat_read_form_c(net_msg::Payload payload);
// Form D: sender, recipient, time, name length, text length, two zero bytes, name, text.
CHAT_WIRE_LINE chat_read_form_d(net_msg::Payload payload);
// Form F: the payload is the text.
std::string chat_read_form_f(net_msg::Payload payload);
