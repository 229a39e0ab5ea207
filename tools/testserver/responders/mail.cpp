// Profile "game": the mailbox model. The character the items model plays has the box its
// `world mail` lines give; the game entry tells the client the count, and the list, read,
// details, take-out, delete, refuse, addressee and send requests are answered from the box, the
// bag and the gold of the items model. A sent mail uses up an envelope; the character it went to
// answers once with its `world reply`, a second later.
#include <algorithm>
#include <cstring>
#include <string>

#include "plat/bytes.h"
#include "tools/testserver/responders.h"

namespace testserver {
namespace {

// Answers the mailbox requests of the `game` profile on the world link from a per-run mail model,
// and changes the items model's bag and gold when mail is sent or emptied. The first call to
// model() picks the owner, copies that owner's declared mails into the box and sets the next free
// mail id; every handler reaches the box through it. Sending uses up an envelope and the
// attachment, records the mail in the model's sent list and queues at most one scripted answer
// from the addressee. replyTick moves each queued answer into the box once its time has come,
// tells the client of the new mail and resends the count.
constexpr uint32_t kEntryDetails = 0x50005;
constexpr uint32_t kSend = 0x170001, kCount = 0x170002, kList = 0x170003, kRead = 0x170004, kTakeItem = 0x170005,
                   kTakeGold = 0x170006, kDetails = 0x170008, kDelete = 0x170009, kNew = 0x17000a,
                   kRefuse = 0x17000c, kAddressee = 0xf000b;
constexpr uint32_t kItemUpdate = 0x70002;
// The fixed part of a send request, followed by the text: addressee id 4, title 32, style byte and
// 3 skipped bytes, attachment place 4, gold 4, amount byte, 1 skipped byte and the 16-bit text
// length, 52 bytes in all.
constexpr size_t kHeadSize = 52;
// The details payload of a mail with an item is padded with zeros to this size; a mail without an
// item gets an empty payload.
constexpr size_t kDetailsSize = 96;
// The attachment place a send request carries when no item goes with the mail.
constexpr int32_t kNoAttachment = -25;
// With kind kToll the mail's gold is what the receiver pays to take the item out, not gold to
// take; with style kSendGold the gold leaves the sender's pocket.
constexpr int32_t kToll = 2, kSendGold = 1;
// The bag places a send request may name and the envelope search scans.
constexpr int kPlaces = 96;
constexpr uint64_t kReplyDelayMs = 1000;

// Looks in the world's characters first, then in scene characters that are not NPCs; an empty
// result is how every caller tells that the id is unknown.
std::string nameOf(const World& w, uint32_t id) {
  for (const WorldCharacter& c : w.characters)
    if (c.id == id) return c.name;
  for (const WorldSceneChar& c : w.sceneChars)
    if (!c.npc && c.id == id) return c.name;
  return {};
}

// The reverse of nameOf, with the first match winning when names repeat; 0 means no such
// character.
uint32_t idOf(const World& w, const std::string& name) {
  for (const WorldCharacter& c : w.characters)
    if (c.name == name) return c.id;
  for (const WorldSceneChar& c : w.sceneChars)
    if (!c.npc && c.name == name) return c.id;
  return 0;
}

// Built on the first call and returned as it is afterwards; the loaded flag keeps a second call
// from appending the declared mails to the box again.
MailModel& model(Replies& out) {
  MailModel& m = out.state().mail;
  if (m.loaded) return m;
  m.loaded = true;
  const World& w = out.world();
  // Takes the owner from the first gold line, else the first bag line, else the first mail's
  // owner.
  if (!w.items.gold.empty()) m.owner = w.items.gold.front().character;
  else if (!w.items.bag.empty()) m.owner = w.items.bag.front().character;
  else if (!w.mail.mails.empty()) m.owner = w.mail.mails.front().owner;
  for (const WorldMailEntry& e : w.mail.mails) {
    if (e.owner == m.owner) m.box.push_back(e);
    // The highest id is taken over every declared mail, not only the owner's, so new ids never
    // repeat any declared one; with ids 3 and 7 and a lower starting value, nextId ends at 8.
    m.nextId = std::max(m.nextId, e.id);
  }
  ++m.nextId;
  // One flag per scripted reply, so each reply can be queued only once per run.
  m.replied.assign(w.mail.replies.size(), false);
  return m;
}

// The pointer refers into the box vector, so it must not be kept across anything that adds or
// removes mails.
WorldMailEntry* find(Replies& out, uint32_t id) {
  for (WorldMailEntry& e : model(out).box)
    if (e.id == id) return &e;
  return nullptr;
}

// The reply carries one 32-bit word; the handlers use 0 for success and 1 for failure.
void sendWord(Replies& out, uint32_t id, int32_t arg, uint32_t word) {
  plat::ByteWriter w;
  w.u32(word);
  out.send(Link::World, id, arg, w.data());
}

// The count travels in the arg, with an empty payload.
void sendCount(Replies& out) { out.send(Link::World, kCount, static_cast<int32_t>(model(out).box.size()), {}); }

ItemSlotSpec slotOf(Replies& out, uint32_t item, int32_t amount) {
  ItemSlotSpec s;
  s.id = static_cast<int32_t>(item);
  s.amount = amount;
  s.icon = out.world().items.icon(item);
  return s;
}

// Sends the count on the game entry only when the world declares mail.
void onEntry(const Incoming& in, Replies& out) {
  if (in.link != Link::World || !out.world().mail.declared) return;
  sendCount(out);
}

void onList(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  // The client puts each entry in front: the oldest goes first.
  std::vector<uint8_t> payload;
  for (const WorldMailEntry& e : model(out).box) appendMailEntry(payload, e);
  // The mail count goes in the arg.
  out.send(Link::World, kList, static_cast<int32_t>(model(out).box.size()), payload);
}

void onRead(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  // The arg carries the mail id; an unknown id is answered with an empty text.
  const WorldMailEntry* e = find(out, static_cast<uint32_t>(in.arg));
  const std::string text = e ? e->text : std::string();
  std::vector<uint8_t> payload(text.begin(), text.end());
  // The text is sent NUL-terminated, so an unknown id yields a single zero byte.
  payload.push_back(0);
  out.send(Link::World, kRead, in.arg, payload);
}

void onDetails(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const WorldMailEntry* e = find(out, static_cast<uint32_t>(in.arg));
  std::vector<uint8_t> payload;
  if (e && e->item != 0) {
    appendItemEntry(payload, 0, slotOf(out, e->item, e->amount));
    payload.resize(kDetailsSize, 0);
  }
  out.send(Link::World, kDetails, in.arg, payload);
}

void onTakeItem(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  WorldMailEntry* e = find(out, static_cast<uint32_t>(in.arg));
  RunState::Items& items = itemsModel(out);
  // No such mail, or its item already taken: failure word 1 with the id.
  if (!e || e->item == 0) {
    sendWord(out, kTakeItem, in.arg, 1);
    return;
  }
  // A toll the receiver cannot pay is answered with arg -2 and word 0 instead of the mail id, and
  // nothing changes.
  if (e->kind == kToll && items.pocket < e->gold) {
    sendWord(out, kTakeItem, -2, 0);
    return;
  }
  // When the bag has no room the mail keeps its item and the reply is failure 1.
  const int place = bagAdd(out, e->item, e->amount);
  if (place < 0) {
    sendWord(out, kTakeItem, in.arg, 1);
    return;
  }
  out.note("mail: took " + std::to_string(e->amount) + " of " + std::to_string(e->item) + " out of mail " +
           std::to_string(e->id));
  // Clearing the item means a second take-out finds nothing and answers 1.
  e->item = 0;
  e->amount = 0;
  sendItemEntries(out, kItemUpdate, {place});
  // The toll is paid only once the item has landed in the bag.
  if (e->kind == kToll) {
    items.pocket -= e->gold;
    sendItemGold(out);
  }
  sendWord(out, kTakeItem, in.arg, 0);
}

void onTakeGold(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  WorldMailEntry* e = find(out, static_cast<uint32_t>(in.arg));
  // Refuses when there is no gold or when the gold is a toll, which is owed rather than held.
  if (!e || e->gold == 0 || e->kind == kToll) {
    sendWord(out, kTakeGold, in.arg, 1);
    return;
  }
  itemsModel(out).pocket += e->gold;
  out.note("mail: took " + std::to_string(e->gold) + " gold out of mail " + std::to_string(e->id));
  e->gold = 0;
  // Kind 0 keeps the emptied mail from being treated as a toll mail afterwards.
  e->kind = 0;
  sendItemGold(out);
  sendWord(out, kTakeGold, in.arg, 0);
}

// Removes the first mail with the id; false when the box has none.
bool removeMail(Replies& out, uint32_t id) {
  std::vector<WorldMailEntry>& box = model(out).box;
  const auto it = std::find_if(box.begin(), box.end(), [id](const WorldMailEntry& e) { return e.id == id; });
  if (it == box.end()) return false;
  box.erase(it);
  return true;
}

void onDelete(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const bool removed = removeMail(out, static_cast<uint32_t>(in.arg));
  if (removed) out.note("mail: deleted " + std::to_string(in.arg));
  // Delete answers with the mail id in the arg; refuse, below, answers with 0.
  sendWord(out, kDelete, in.arg, removed ? 0 : 1);
}

void onRefuse(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const bool removed = removeMail(out, static_cast<uint32_t>(in.arg));
  if (removed) out.note("mail: refused " + std::to_string(in.arg));
  sendWord(out, kRefuse, 0, removed ? 0 : 1);
}

void onAddressee(const Incoming& in, Replies& out) {
  // The payload holds the id and then a name field of kAddresseeNameMax bytes; the name ends at
  // its first NUL.
  if (in.link != Link::World || in.payload.size() < kAddresseeSize) return;
  plat::ByteReader r(in.payload.data(), in.payload.size());
  uint32_t id = r.u32();
  const auto raw = r.bytes(kAddresseeNameMax);
  const std::string typed(reinterpret_cast<const char*>(raw.data()), strnlen(reinterpret_cast<const char*>(raw.data()), raw.size()));
  std::string name;
  // A nonzero id wins and the typed name is then ignored; the name is looked up only when the id
  // is 0.
  if (id != 0) {
    name = nameOf(out.world(), id);
  } else {
    id = idOf(out.world(), typed);
    if (id != 0) name = typed;
  }
  // An unknown id, or id 0 with a name that matches nobody, ends as id 0 with an empty name.
  if (name.empty()) id = 0;
  out.note("mail: addressee " + std::to_string(id) + " \"" + name + "\"");
  out.send(Link::World, kAddressee, 0, addresseeRecord(id, name));
}

// The scripted answer of the mail's addressee, once.
void scheduleReply(Replies& out, uint32_t to) {
  // Takes the first unused scripted reply whose sender is the addressee, marks it used, builds the
  // mail for the model's owner with a fresh id and queues it one second ahead; without a match
  // nothing is queued.
  MailModel& m = model(out);
  const std::vector<WorldMailReply>& replies = out.world().mail.replies;
  for (size_t i = 0; i < replies.size(); ++i) {
    if (m.replied[i] || replies[i].from != to) continue;
    m.replied[i] = true;
    WorldMailEntry e;
    e.owner = m.owner;
    e.id = m.nextId++;
    e.from = to;
    e.sender = nameOf(out.world(), to).substr(0, kMailSenderMax);
    e.title = replies[i].title;
    e.text = replies[i].text;
    e.item = replies[i].item;
    e.amount = replies[i].amount;
    m.due.push_back({out.nowMs() + kReplyDelayMs, e});
    return;
  }
}

void onSend(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const auto refuse = [&](int32_t code, const std::string& why) {
    out.note("mail: send refused (" + why + ")");
    out.send(Link::World, kSend, code, {});
  };
  // Every check comes before any change, so a refused send leaves the bag, gold and ids as they
  // were.
  if (in.payload.size() < kHeadSize) return refuse(-1, "short head");
  plat::ByteReader r(in.payload.data(), in.payload.size());
  const uint32_t to = r.u32();
  const auto titleBytes = r.bytes(32);
  const uint8_t style = r.u8();
  r.skip(3);
  const int32_t attachment = r.i32();
  const int32_t gold = r.i32();
  const uint8_t amount = r.u8();
  r.skip(1);
  const uint16_t length = r.u16();
  // The payload must be exactly the head plus the declared length; a length of 10 needs 62 bytes.
  if (kHeadSize + length != in.payload.size()) return refuse(-1, "text length " + std::to_string(length));
  const std::string title(reinterpret_cast<const char*>(titleBytes.data()),
                          strnlen(reinterpret_cast<const char*>(titleBytes.data()), titleBytes.size()));
  const auto textBytes = r.bytes(length);
  // The text ends at its first NUL within the declared length.
  const std::string text(reinterpret_cast<const char*>(textBytes.data()),
                         strnlen(reinterpret_cast<const char*>(textBytes.data()), textBytes.size()));
  const std::string name = nameOf(out.world(), to);
  if (name.empty()) return refuse(-1, "no addressee " + std::to_string(to));
  RunState::Items& items = itemsModel(out);
  int envelope = -1;
  // An envelope id of 0 means none is needed; otherwise the first bag place holding at least one
  // is used.
  if (const uint32_t env = out.world().mail.envelope; env != 0) {
    for (int code = 0; code < kPlaces && envelope < 0; ++code)
      if (items.bag[code].id == static_cast<int32_t>(env) && items.bag[code].amount > 0) envelope = code;
    if (envelope < 0) return refuse(-9, "no envelope");
  }
  // The place must be in range and occupied (id -1 is empty), and the amount between 1 and the
  // units held there.
  if (attachment != kNoAttachment) {
    if (attachment < 0 || attachment >= kPlaces || items.bag[attachment].id == -1 || amount < 1 ||
        amount > items.bag[attachment].amount)
      return refuse(-1, "attachment " + std::to_string(attachment));
  }
  // Negative gold is always refused; the pocket is checked only for kSendGold, as a toll is not
  // paid by the sender.
  if (gold < 0 || (style == kSendGold && gold > items.pocket)) return refuse(-1, "gold " + std::to_string(gold));

  WorldMailEntry sent;
  sent.owner = to;
  // Shares the id counter with the scripted replies, so sent and answered mails never share an id.
  sent.id = model(out).nextId++;
  sent.from = model(out).owner;
  sent.sender = nameOf(out.world(), sent.from).substr(0, kMailSenderMax);
  sent.title = title.substr(0, kMailTitleMax);
  sent.text = text;
  sent.gold = gold;
  // Every style other than kToll becomes kind 1.
  sent.kind = style == kToll ? kToll : 1;
  std::vector<int> changed;
  if (envelope >= 0) {
    // A place whose last unit is used becomes an empty slot.
    if (--items.bag[envelope].amount <= 0) items.bag[envelope] = ItemSlotSpec{};
    changed.push_back(envelope);
  }
  if (attachment != kNoAttachment) {
    ItemSlotSpec& s = items.bag[attachment];
    sent.item = static_cast<uint32_t>(s.id);
    sent.amount = amount;
    if ((s.amount -= amount) <= 0) s = ItemSlotSpec{};
    changed.push_back(attachment);
  }
  // The sent mail is kept in the model's sent list and does not enter the box.
  model(out).sent.push_back(sent);
  out.note("mail: sent \"" + sent.title + "\" to " + std::to_string(to) + " with " + std::to_string(sent.amount) +
           " of " + std::to_string(sent.item) + " and " + std::to_string(gold) + " gold, style " +
           std::to_string(style));
  // One update covers the envelope and attachment places together.
  if (!changed.empty()) sendItemEntries(out, kItemUpdate, changed);
  if (style == kSendGold && gold > 0) {
    items.pocket -= gold;
    sendItemGold(out);
  }
  out.send(Link::World, kSend, 0, {});
  // The answer is queued after the success reply has gone out.
  scheduleReply(out, to);
}

// While the world link is down the due mails stay queued and are delivered on a later tick.
void replyTick(Replies& out) {
  MailModel& m = out.state().mail;
  if (m.due.empty() || !out.connected(Link::World)) return;
  const uint64_t now = out.nowMs();
  for (size_t i = 0; i < m.due.size();) {
    if (m.due[i].atMs > now) {
      ++i;
      continue;
    }
    m.box.push_back(m.due[i].mail);
    out.note("mail: " + m.due[i].mail.sender + " answered with mail " + std::to_string(m.due[i].mail.id));
    // The index is not advanced after erasing, so the mail that moved into slot i is checked next.
    m.due.erase(m.due.begin() + static_cast<long>(i));
    out.send(Link::World, kNew, 0, {});
    sendCount(out);
  }
}

// Each registration ties a request id of the `game` profile to its handler; the entry handler runs
// on kEntryDetails.
const ResponderRegistration kEntryReg("game", kEntryDetails, onEntry);
const ResponderRegistration kSendReg("game", kSend, onSend);
const ResponderRegistration kListReg("game", kList, onList);
const ResponderRegistration kReadReg("game", kRead, onRead);
const ResponderRegistration kTakeItemReg("game", kTakeItem, onTakeItem);
const ResponderRegistration kTakeGoldReg("game", kTakeGold, onTakeGold);
const ResponderRegistration kDetailsReg("game", kDetails, onDetails);
const ResponderRegistration kDeleteReg("game", kDelete, onDelete);
const ResponderRegistration kRefuseReg("game", kRefuse, onRefuse);
const ResponderRegistration kAddresseeReg("game", kAddressee, onAddressee);
const TickRegistration kReplyTick("game", replyTick);

}  // namespace
}  // namespace testserver
