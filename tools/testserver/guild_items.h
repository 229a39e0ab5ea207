// The guild records as payload items, written with the client's own field walks:
//   ginfo:A1,FUND,COUNT,A4,A5,LEVEL,NAME1,NAME2,NAME3,NOTICE   324 bytes
//   gmember:ID,NAME,POS,ONLINE                                 24
//   gapplicant:ID,NAME  gleft:ID,NAME                          20
//   gdetail:ID,NAME,A,B,RACE,NUM,POS,ONLINE                    32
//   gcard:BASE,NAME,A,B,ID,RACE,N1,N2,TIME                     48
//   glist:ID,NAME,NAME2,NUM,KEY                                40
// Numbers as elsewhere (decimal, 0x hex, a leading minus); names are the text up to the next comma
// (the notice: the rest of the item), in double quotes when they hold blanks.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testserver {

// A number parser in range (throws on a bad one).
using GuildNumber = std::function<int64_t(const std::string& text, int64_t lo, int64_t hi)>;

// The record's bytes, or nullopt when kind is no guild item; throws std::invalid_argument
// carrying the item's form on a wrong field count.
std::optional<std::vector<uint8_t>> guildItem(const std::string& kind, const std::string& value,
                                              const GuildNumber& number);

}  // namespace testserver
