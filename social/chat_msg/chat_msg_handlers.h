// The chat link's receive handlers: each reads its payload through the bounded view into locals
// (a read past the end throws and the dispatcher's guard drops the message) and changes state
// only after every read succeeded.
#pragma once
#include <cstdint>

#include "base/net/payload.h"

// The chat link's sounds and texts.
constexpr const char* CHAT_CALL_SOUND = "EFC\\call.wav";
constexpr const char* CHAT_TRADE_RULE_NOTICE =
    "Messages to be sent in Trade channel must contain one of the key words\xA1\xAA#y \xA1\xB1"
    "buy\xA1\xA2sell\xA1\xA2purchase\xA1\xA2vend\xA1\xA2transfer\xA1\xA2seek\xA1\xB1 #n.";
constexpr const char* CHAT_MAIL_CLOSED = "The target close mail connection.";
constexpr const char* CHAT_MAIL_NO_STRANGERS = "The target refuse to accept stranger\xA1\xAFs message!";
constexpr const char* CHAT_MUTED = "Being muted";
constexpr const char* CHAT_UNMUTE_HINT = "Look for the Unmute NPC and pay the fine to unmute.";

// Fight units' and scene characters' names as chat shows them: at most 14 bytes.
constexpr size_t CHAT_SPEAKER_NAME_MAX = 14;

void chat_on_local(uint32_t id, int32_t arg, net_msg::Payload payload);        // 0x40074
void chat_on_party(uint32_t id, int32_t arg, net_msg::Payload payload);        // 0x40076
void chat_on_trade_rule(uint32_t id, int32_t arg, net_msg::Payload payload);   // 0x40080
void chat_on_world(uint32_t id, int32_t arg, net_msg::Payload payload);        // 0x40082
void chat_on_whisper(uint32_t id, int32_t arg, net_msg::Payload payload);      // 0x40084
void chat_on_system(uint32_t id, int32_t arg, net_msg::Payload payload);       // 0x40086
void chat_on_gm(uint32_t id, int32_t arg, net_msg::Payload payload);           // 0x40092
void chat_on_waiting(uint32_t id, int32_t arg, net_msg::Payload payload);      // 0x40247
void chat_on_mail(uint32_t id, int32_t arg, net_msg::Payload payload);         // 0x40249
void chat_on_mail_refused(uint32_t id, int32_t arg, net_msg::Payload payload); // 0x40251
void chat_on_muted(uint32_t id, int32_t arg, net_msg::Payload payload);        // 0x40272
void chat_on_value_echo(uint32_t id, int32_t arg, net_msg::Payload payload);   // 0x40280
void chat_on_link_details(uint32_t id, int32_t arg, net_msg::Payload payload); // 0x60001
