// The chat link's lines, the friend record and the player's record as payload items:
//   lineA:SENDER,NAME,TEXT[,ATTACH]            a line with its speaker's name (World, Trade, GM)
//   lineB:SENDER,RECIPIENT,NAME,TEXT[,ATTACH]  a whisper
//   lineC:TEXT[,ATTACH]                        a said line (the speaker is the frame's argument)
//   pm:SENDER,RECIPIENT,TIME,NAME,TEXT         a private message
//   pmulti:SENDER,TEXT,ID[,ID...]              one private message to several recipients
//   friend:ID,NAME,KIND,LEVEL[,ONLINE[,RELKIND[,POINTS]]]   one 88-byte friend record
//   player:LEVEL,GOLD[,GUILD[,POSITION]]       the 156-byte block of the full details (GUILD: the id)
// Names and texts are bare or in double quotes (blanks, commas, \xNN escapes); a name or text
// over 255 bytes, a friend's name over 14 and more than 255 recipients are script errors.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testserver {

// A number parser in range, and a text decoder (bare, or quoted with escapes); both throw on bad
// input.
using ChatNumber = std::function<int64_t(const std::string& text, int64_t lo, int64_t hi)>;
using ChatText = std::function<std::string(const std::string& field)>;

// The fields of an item's value between commas outside double quotes (a backslash in quotes
// takes the next byte); quotes stay for the text decoder.
std::vector<std::string> itemFields(const std::string& value);

// The record's bytes, or nullopt when kind is no chat item; throws std::invalid_argument
// carrying the item's form or the limit on a wrong field.
std::optional<std::vector<uint8_t>> chatItem(const std::string& kind, const std::string& value,
                                             const ChatNumber& number, const ChatText& text);

}  // namespace testserver
