// Guild chat on the chat link: lines in (0x40078) and out (0x40079).
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t GUILD_CHAT_IN = 0x40078;
constexpr uint32_t GUILD_CHAT_OUT = 0x40079;
constexpr size_t GUILD_CHAT_TEXT_MAX = 168;
// The chat file's label of guild lines.
constexpr const char* GUILD_CHAT_LOG_LABEL = "Guild";

// A member's line: shown on the guild channel and over the sender when the sender is in the
// member list; 4 bytes after the text's NUL are the line's attachment.
void guild_chat_on_line(uint32_t sender_id, const uint8_t* data, uint32_t length);
// Sends a line (cut at 168 bytes on a character boundary) with its NUL and, when non-zero, the
// attachment: 0, or 0x80004005 for an empty text (nothing sent).
int32_t guild_chat_send(const char* text, uint32_t sender_id, uint32_t attachment);
