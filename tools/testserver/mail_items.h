// The mailbox model's declarations and records:
//   world mail OWNER ID FROM "SENDER" "TITLE" "TEXT" [item=ITEM:AMOUNT] [gold=N] [kind=K] [days=N] [details]
//       a mail in OWNER's box from the character FROM (0: the system)
//   world envelope ITEM      the item a sent mail uses up (one unit from the sender's bag; none: -9)
//   world reply ID "TITLE" "TEXT" [item=ITEM:AMOUNT]
//       the character ID answers the first mail it receives, a second later
// and the payload items
//   mail:ID,SENDERID,SENDER,TITLE,DAYS,ITEM,GOLD,KIND,AMOUNT,DETAILS   one 72-byte mail entry
//   addressee:ID,NAME                                                   the 20-byte addressee record
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/chat_items.h"

namespace testserver {

constexpr size_t kMailEntrySize = 72;
constexpr size_t kMailSenderMax = 15;  // the entry's fields hold no NUL when full
constexpr size_t kMailTitleMax = 33;
constexpr size_t kMailTextMax = 1023;
constexpr size_t kAddresseeSize = 20;
constexpr size_t kAddresseeNameMax = 16;

struct WorldMailEntry {
  uint32_t owner = 0, id = 0, from = 0;
  std::string sender, title, text;
  uint32_t item = 0;
  int32_t amount = 0, gold = 0, kind = 1, days = 7;
  bool details = false;
};
struct WorldMailReply {
  uint32_t from = 0;
  std::string title, text;
  uint32_t item = 0;
  int32_t amount = 0;
};
struct WorldMail {
  std::vector<WorldMailEntry> mails;
  uint32_t envelope = 0;  // 0: no envelope needed
  std::vector<WorldMailReply> replies;
  bool declared = false;  // a mail line was given: the game entry tells the client its count
};

// A `world mail|envelope|reply` line (t[1] names it); throws std::invalid_argument with the form.
void mailWorldLine(WorldMail& w, const std::vector<std::string>& t, const ChatNumber& number, const ChatText& text);

// The 72-byte entry the client reads.
void appendMailEntry(std::vector<uint8_t>& out, const WorldMailEntry& m);
// The 20-byte addressee record: the id and the name, zero-padded.
std::vector<uint8_t> addresseeRecord(uint32_t id, const std::string& name);

// The record's bytes, or nullopt when kind is no mail item.
std::optional<std::vector<uint8_t>> mailItem(const std::string& kind, const std::string& value,
                                             const ChatNumber& number, const ChatText& text);

}  // namespace testserver
