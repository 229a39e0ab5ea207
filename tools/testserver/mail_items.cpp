/*
 * Reads the mailbox's `world` lines into a WorldMail and builds the fixed mail and addressee
 * records the client reads. mailWorldLine checks each text against its field width through bounded
 * and each item through itemOption. mailItem builds a WorldMailEntry from a payload item's ten
 * fields and writes it with appendMailEntry, so `world` mails and payload items share one 72-byte
 * layout.
 */
#include "tools/testserver/mail_items.h"

#include <stdexcept>

#include "plat/bytes.h"
#include "tools/testserver/script_words.h"

namespace testserver {

namespace {

// Measures the string that text returns for the field, not the raw field; each limit equals its
// fixed field width in appendMailEntry or addresseeRecord.
std::string bounded(const ChatText& text, const std::string& field, size_t max, const char* what) {
  std::string s = text(field);
  if (s.size() > max) throw std::invalid_argument(std::string(what) + " holds at most " + std::to_string(max) + " bytes");
  return s;
}

// ITEM:AMOUNT, the amount 1 to 255.
void itemOption(const std::string& v, const ChatNumber& number, uint32_t& item, int32_t& amount) {
  // The amount must be 1 to 255 since the entry stores it in one byte; "7:0", or "7" without a
  // colon, throws.
  const size_t colon = v.find(':');
  if (colon == std::string::npos) throw std::invalid_argument("item=ITEM:AMOUNT");
  item = static_cast<uint32_t>(number(v.substr(0, colon), 1, 0x7FFFFFFF));
  amount = static_cast<int32_t>(number(v.substr(colon + 1), 1, 255));
}

}  // namespace

void mailWorldLine(WorldMail& w, const std::vector<std::string>& t, const ChatNumber& number, const ChatText& text) {
  const std::string& what = t[1];
  // Set for every line this function receives, before any check, envelope and reply lines
  // included.
  w.declared = true;
  if (what == "envelope") {
    if (t.size() != 3) throw std::invalid_argument("world envelope ITEM");
    w.envelope = static_cast<uint32_t>(number(t[2], 1, 0x7FFFFFFF));
  } else if (what == "mail") {
    constexpr const char* form =
        "world mail OWNER ID FROM \"SENDER\" \"TITLE\" \"TEXT\" [item=ITEM:AMOUNT] [gold=N] [kind=K] [days=N] [details]";
    if (t.size() < 8) throw std::invalid_argument(form);
    WorldMailEntry m;
    m.owner = static_cast<uint32_t>(number(t[2], 1, 0xFFFFFFFFll));
    m.id = static_cast<uint32_t>(number(t[3], 1, 0xFFFFFFFFll));
    m.from = static_cast<uint32_t>(number(t[4], 0, 0xFFFFFFFFll));
    m.sender = bounded(text, t[5], kMailSenderMax, "a mail's sender");
    m.title = bounded(text, t[6], kMailTitleMax, "a mail's title");
    m.text = bounded(text, t[7], kMailTextMax, "a mail's text");
    // Options may come in any order; a repeated one overwrites the earlier value, and any unknown
    // word throws the whole form.
    for (size_t i = 8; i < t.size(); ++i) {
      std::string v;
      if (option(t[i], "item", v)) {
        itemOption(v, number, m.item, m.amount);
      } else if (option(t[i], "gold", v)) {
        m.gold = static_cast<int32_t>(number(v, 0, INT32_MAX));
      } else if (option(t[i], "kind", v)) {
        m.kind = static_cast<int32_t>(number(v, 0, 255));
      } else if (option(t[i], "days", v)) {
        m.days = static_cast<int32_t>(number(v, INT32_MIN, INT32_MAX));
      } else if (t[i] == "details") {
        m.details = true;
      } else {
        throw std::invalid_argument(form);
      }
    }
    // Ids must be unique across all owners' boxes, not only within one owner's.
    for (const WorldMailEntry& o : w.mails)
      if (o.id == m.id) throw std::invalid_argument("mail " + std::to_string(m.id) + " declared twice");
    w.mails.push_back(std::move(m));
  } else {
    // Every t[1] other than envelope or mail lands here as a reply line.
    constexpr const char* form = "world reply ID \"TITLE\" \"TEXT\" [item=ITEM:AMOUNT]";
    if (t.size() != 5 && t.size() != 6) throw std::invalid_argument(form);
    WorldMailReply r;
    r.from = static_cast<uint32_t>(number(t[2], 1, 0xFFFFFFFFll));
    r.title = bounded(text, t[3], kMailTitleMax, "a reply's title");
    r.text = bounded(text, t[4], kMailTextMax, "a reply's text");
    std::string v;
    if (t.size() == 6) {
      if (!option(t[5], "item", v)) throw std::invalid_argument(form);
      itemOption(v, number, r.item, r.amount);
    }
    w.replies.push_back(std::move(r));
  }
}

// Layout: id 4, from 4, sender 15, title 33, days, item and gold 4 each, kind and amount 1 each,
// the details word 2, which totals 72; the mail's text and owner are not written.
void appendMailEntry(std::vector<uint8_t>& out, const WorldMailEntry& m) {
  plat::ByteWriter w;
  w.u32(m.id);
  w.u32(m.from);
  w.fixedString(m.sender, kMailSenderMax);
  w.fixedString(m.title, kMailTitleMax);
  w.i32(m.days);
  w.i32(static_cast<int32_t>(m.item));
  w.i32(m.gold);
  w.u8(static_cast<uint8_t>(m.kind));
  w.u8(static_cast<uint8_t>(m.amount));
  // The details word is 1 only when details is set and an item is attached, so a detailed mail
  // without an item writes 0.
  w.i16(m.details && m.item != 0 ? 1 : 0);
  out.insert(out.end(), w.data().begin(), w.data().end());
}

std::vector<uint8_t> addresseeRecord(uint32_t id, const std::string& name) {
  plat::ByteWriter w;
  w.u32(id);
  w.fixedString(name, kAddresseeNameMax);
  return w.take();
}

std::optional<std::vector<uint8_t>> mailItem(const std::string& kind, const std::string& value,
                                             const ChatNumber& number, const ChatText& text) {
  if (kind != "mail" && kind != "addressee") return std::nullopt;
  const std::vector<std::string> f = itemFields(value);
  // The lower bound INT32_MIN lets negative numbers through and the cast wraps them: "-2" for DAYS
  // becomes 0xFFFFFFFE, then -2 again after the cast to int32_t.
  const auto u32 = [&](const std::string& t) { return static_cast<uint32_t>(number(t, INT32_MIN, 0xFFFFFFFFll)); };
  if (kind == "addressee") {
    if (f.size() != 2) throw std::invalid_argument("addressee:ID,NAME");
    return addresseeRecord(u32(f[0]), bounded(text, f[1], kAddresseeNameMax, "an addressee's name"));
  }
  if (f.size() != 10) throw std::invalid_argument("mail:ID,SENDERID,SENDER,TITLE,DAYS,ITEM,GOLD,KIND,AMOUNT,DETAILS");
  WorldMailEntry m;
  m.id = u32(f[0]);
  m.from = u32(f[1]);
  m.sender = bounded(text, f[2], kMailSenderMax, "a mail's sender");
  m.title = bounded(text, f[3], kMailTitleMax, "a mail's title");
  m.days = static_cast<int32_t>(u32(f[4]));
  m.item = u32(f[5]);
  m.gold = static_cast<int32_t>(u32(f[6]));
  m.kind = static_cast<int32_t>(number(f[7], 0, 255));
  m.amount = static_cast<int32_t>(number(f[8], 0, 255));
  m.details = number(f[9], 0, 1) != 0;
  std::vector<uint8_t> out;
  appendMailEntry(out, m);
  return out;
}

}  // namespace testserver
