/*
 * Builds guild text lines and passes each to chat_log_add, on the guild channel (3) or the message
 * channel (7).
 */
#include "social/guild/guild_texts.h"

#include <string>

#include "base/chat/chat_log.h"

void guild_line(uint32_t sender, std::string_view name, const char* text) {
  // A string_view may lack a terminating NUL, so the name is copied to get c_str().
  const std::string kept(name);
  chat_log_add(GUILD_CHANNEL, sender, kept.c_str(), text, 0);
}

void guild_event_line(uint32_t id, std::string_view name, const char* what) {
  // For example, name "Rook" with GUILD_TEXT_JOINS gives "#rRook#yjoins the guild".
  const std::string text = "#r" + std::string(name) + "#y" + what;
  chat_log_add(GUILD_CHANNEL, id, GUILD_DECLARATION, text.c_str(), 0);
}

void guild_message_line(const char* text) { chat_log_add(GUILD_MESSAGE_CHANNEL, 0, "", text, 0); }

void guild_notice_line(const char* head, net_msg::Payload payload) {
  const std::string text = std::string(head) + std::string(payload.text(0, payload.size()));
  chat_log_add(GUILD_CHANNEL, 0, "", text.c_str(), 0);
}
