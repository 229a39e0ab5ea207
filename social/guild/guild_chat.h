// The guild channel of the chat link: the line handler (0x40078) and the sender (0x40079).
#pragma once
#include <cstdint>

#include "client/net_msg/payload.h"

// A guild line: argument = the sender's id, payload = the text, its NUL and an optional
// attachment word.
void guild_chat_on_line(uint32_t id, int32_t arg, net_msg::Payload payload);
// Sends a typed line on the guild channel: 0, or 0x80004005 when nothing was sent.
int32_t guild_chat_send(const char* text, uint32_t sender_id, uint32_t attachment);
