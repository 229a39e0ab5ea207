// Until the guild's chat is built: guild lines are dropped and nothing is sent.
#include "social/guild/guild_chat.h"

void guild_chat_on_line(uint32_t, const uint8_t*, uint32_t) {}

int32_t guild_chat_send(const char*, uint32_t, uint32_t) { return static_cast<int32_t>(0x80004005u); }
