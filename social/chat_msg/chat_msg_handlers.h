// The chat link's receive handlers, one per row of the chat message list: each reads its payload
// through the bounded view into locals (a read past the end throws and the dispatcher's guard
// drops the message) and changes state only after every read succeeded.
#pragma once
#include <cstdint>

#include "base/net/payload.h"
#include "social/chat_msg/chat_msg_list.h"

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

#define CHAT_MSG_DECLARE(id, handler, payload) void handler(uint32_t, int32_t, net_msg::Payload);
CHAT_MSG_LIST(CHAT_MSG_DECLARE)
#undef CHAT_MSG_DECLARE
