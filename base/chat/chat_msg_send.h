// The chat link's senders: one per channel, each packing a typed line into its channel's payload
// form. Each returns 0, or CHAT_SEND_FAILED when the text is missing, empty or too long for its
// form, or the link refused the send (nothing is sent or recorded then).
#pragma once
#include <cstdint>

constexpr int32_t CHAT_SEND_FAILED = static_cast<int32_t>(0x80004005u);
// Local and Party lines: at most 160 bytes, 155 with an attachment.
constexpr uint32_t CHAT_SAY_MAX = 160;
constexpr uint32_t CHAT_ATTACHMENT_ROOM = 5;
// Lengths and counts on the wire are one byte.
constexpr uint32_t CHAT_WIRE_MAX = 255;

constexpr const char* CHAT_GM_NOTICE =
    "Esteemed players, thanks for supporting <Veldra Saga Online>! Please leave word in GM channel, we will "
    "consider your questions and advice carefully and reply as soon as possible. ";

// Form C, argument = own id (0x40075, 0x40077); the attachment follows the NUL when non-zero.
int32_t chat_send_local(const char* text, uint32_t own_id, uint32_t attachment);
int32_t chat_send_party(const char* text, uint32_t own_id, uint32_t attachment);
// Form A with no name, argument 0 (0x40083, 0x40081, 0x40093). The GM sender also posts the GM
// channel notice as a client message.
int32_t chat_send_world(const char* text, uint32_t own_id, uint32_t attachment);
int32_t chat_send_trade(const char* text, uint32_t own_id, uint32_t attachment);
int32_t chat_send_gm(const char* text, uint32_t own_id, uint32_t attachment);
// Form B (0x40085).
int32_t chat_send_whisper(const char* text, uint32_t own_id, uint32_t recipient, uint32_t attachment);
// A private message (form D, 0x40250): the bad-word filter runs over the text in place, then
// the message goes into the history stamped with the wall time.
int32_t chat_send_mail(char* text, uint32_t own_id, uint32_t recipient);
// One private message to several recipients (form E, 0x40254), unfiltered; one history record per
// recipient in list order.
int32_t chat_send_mail_multi(const char* text, uint32_t own_id, const uint32_t* recipients, uint32_t count);
