// The character and pet windows' records as payload items, and the same records for the
// responders:
//   hero:LEVEL,REBIRTH,FREE,GRADED        the 156-byte full details: HP 180/200, MP 90/100,
//                                         attributes 20, 15, 18, 12 with the sign words +, 0, -, 0
//   pet:ID,NAME,LOOK,LEVEL[,FLAGS]        one 140-byte pet record (free points 4, growth 1.2345)
//   details:FIRST                         15 words of thirty i16 values FIRST, FIRST + 1, ...
//   mods:INDEX=VALUE[,INDEX=VALUE...]     15 words of thirty i16 values, 0 but those named
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/chat_items.h"

namespace testserver {

// The base block's eleven words of the hero record (level first), as 0x50002 replies them.
std::vector<uint8_t> heroBaseWords(uint32_t level);
std::vector<uint8_t> petRecord(uint32_t id, const std::string& name, int16_t look, int32_t level, uint8_t flags);
// The ten value words of a pet (level first), as 0x60003 replies them.
std::vector<uint8_t> petValueWords(int32_t level);
std::vector<uint8_t> detailWords(int16_t first);

// The record's bytes, or nullopt when kind is none of these items; throws std::invalid_argument
// carrying the item's form on a wrong field.
std::optional<std::vector<uint8_t>> charItem(const std::string& kind, const std::string& value,
                                             const ChatNumber& number, const ChatText& text);

}  // namespace testserver
