// Profile "game": the items model. The bag and money of the character the `world bag` and
// `world gold` lines name (the first one), the item requests answered as the server would
// (list, drop, move, use, details, split, lock), the shop NPCs' talk opening their shops, and
// buying and selling against the `world shop` goods; every change is told to the client with the
// item replies and noted in the transcript.
#include <algorithm>
#include <string>

#include "plat/bytes.h"
#include "tools/testserver/responders.h"

namespace testserver {
namespace {

// Each constant is a message id that is both matched on requests and sent back in replies; the
// model's place codes index one array of kPlaces entries.
constexpr uint32_t kList = 0x70001, kUpdate = 0x70002, kDrop = 0x70003, kMove = 0x70004, kUse = 0x70005,
                   kGold = 0x70006, kTakeOff = 0x70008, kDetails = 0x7000d, kGoods = 0x7000e, kSplit = 0x70019,
                   kLock = 0x7001a, kTalk = 0x40002, kCommand = 0x40004, kBuy = 0xa0001, kSell = 0xa0002;
// Sent as the argument of kCommand when an NPC's shop opens; its payload carries the shop's number
// as a u16.
constexpr int32_t kShopCommand = 0x22;
// Bag places 0 to 95; bagAdd searches only the first 24 of them, while itemsAdd searches all.
constexpr int kPlaces = 96;

// Builds the model once per run, on first use. The owner is the character of the first gold line,
// else of the first bag line, else 0. Only lines for that owner are copied; if several gold lines
// match, the last one wins.
RunState::Items& model(Replies& out) {
  RunState::Items& m = out.state().items;
  if (m.loaded) return m;
  m.loaded = true;
  const WorldItems& w = out.world().items;
  uint32_t who = 0;
  if (!w.gold.empty()) who = w.gold.front().character;
  else if (!w.bag.empty()) who = w.bag.front().character;
  for (const WorldGold& g : w.gold)
    if (g.character == who) {
      m.pocket = g.pocket;
      m.bank = g.bank;
    }
  for (const WorldBagItem& b : w.bag) {
    if (b.character != who) continue;
    ItemSlotSpec& s = m.bag[b.code];
    s.id = static_cast<int32_t>(b.item);
    s.amount = b.amount;
    s.icon = w.icon(b.item);
    s.locked = b.locked ? 1 : 0;
  }
  return m;
}

// Takes int64_t so that both a signed request argument and a u16 place code can be checked against
// 0 to kPlaces - 1.
bool valid(int64_t code) { return code >= 0 && code < kPlaces; }

// Where units of an item go among the first `places` places: onto a stack of it, else into the
// first free place; -1 when there is none.
int placeFor(const RunState::Items& m, uint32_t item, int places) {
  for (int code = 0; code < places; ++code)
    if (m.bag[code].id == static_cast<int32_t>(item)) return code;
  for (int code = 0; code < places; ++code)
    if (m.bag[code].id == -1) return code;
  return -1;
}

// A fresh place gets its id and icon from the world; an existing stack keeps its lock and price,
// and only its amount grows.
void putOn(Replies& out, int place, uint32_t item, int32_t amount) {
  ItemSlotSpec& s = model(out).bag[place];
  if (s.id == -1) {
    s = ItemSlotSpec{};
    s.id = static_cast<int32_t>(item);
    s.icon = out.world().items.icon(item);
  }
  s.amount += amount;
}

// The reply's argument is the entry count, except for kList, which always sends 0.
void sendEntries(Replies& out, uint32_t id, const std::vector<int>& codes) {
  RunState::Items& m = model(out);
  std::vector<uint8_t> payload;
  for (int code : codes) appendItemEntry(payload, static_cast<uint32_t>(code), m.bag[code]);
  out.send(Link::World, id, id == kList ? 0 : static_cast<int32_t>(codes.size()), payload);
}

// Three i32 values in order: pocket, bank, then a zero.
void sendGold(Replies& out) {
  const RunState::Items& m = model(out);
  plat::ByteWriter w;
  w.i32(m.pocket);
  w.i32(m.bank);
  w.i32(0);
  out.send(Link::World, kGold, 0, w.data());
}

// Lists every occupied place, then always follows with the gold reply.
void onList(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  std::vector<int> codes;
  for (int code = 0; code < kPlaces; ++code)
    if (model(out).bag[code].id != -1) codes.push_back(code);
  sendEntries(out, kList, codes);
  sendGold(out);
}

// A locked place is refused with -3. Otherwise the place is cleared, even if it was already empty,
// and the reply echoes the place code.
void onDrop(const Incoming& in, Replies& out) {
  if (in.link != Link::World || !valid(in.arg)) return;
  ItemSlotSpec& s = model(out).bag[in.arg];
  if (s.locked) {
    out.send(Link::World, kDrop, -3, {});
    return;
  }
  s = ItemSlotSpec{};
  out.note("items: dropped " + std::to_string(in.arg));
  out.send(Link::World, kDrop, in.arg, {});
}

// Bag-to-bag moves: the two places exchange (a stack of the same item joins).
void onMove(const Incoming& in, Replies& out) {
  if (in.link != Link::World || in.payload.size() < 10) return;
  plat::ByteReader r(in.payload.data(), in.payload.size());
  const uint16_t from = r.u16(), fromKind = r.u16(), to = r.u16(), toKind = r.u16();
  if (fromKind != 0 || toKind != 0 || !valid(from) || !valid(to)) {
    if (bankMove(in, out)) return;
    out.send(Link::World, kMove, -1, {});
    return;
  }
  ItemSlotSpec* bag = model(out).bag;
  // Ids are compared, so two empty places also count as the same item and merge. Their amounts are
  // simply added.
  if (bag[to].id == bag[from].id && from != to) {
    bag[to].amount += bag[from].amount;
    bag[from] = ItemSlotSpec{};
  } else {
    std::swap(bag[from], bag[to]);
  }
  // The reply carries argument 2 and two records, each a u32 code followed by the slot: the from
  // place first, then the to place.
  std::vector<uint8_t> payload;
  for (int code : {static_cast<int>(from), static_cast<int>(to)}) {
    plat::ByteWriter w;
    w.u32(static_cast<uint32_t>(code));
    payload.insert(payload.end(), w.data().begin(), w.data().end());
    appendItemSlot(payload, bag[code]);
  }
  out.note("items: moved " + std::to_string(from) + " to " + std::to_string(to));
  out.send(Link::World, kMove, 2, payload);
}

// Each use takes one unit, and the place is cleared at zero. An empty place gets no reply at all.
void onUse(const Incoming& in, Replies& out) {
  if (in.link != Link::World || !valid(in.arg)) return;
  ItemSlotSpec& s = model(out).bag[in.arg];
  if (s.id == -1) return;
  if (--s.amount <= 0) s = ItemSlotSpec{};
  out.note("items: used " + std::to_string(in.arg));
  out.send(Link::World, kUse, in.arg, {});
}

// bankTakeOff claims requests aimed at the bank (kind 2); only the remaining requests are noted
// here.
void onTakeOff(const Incoming& in, Replies& out) {
  if (in.link != Link::World || bankTakeOff(in, out)) return;
  out.note("items: take off " + std::to_string(in.arg));
}

// The argument packs kind in the high 16 bits and place in the low 16. For example, 0x00000003
// asks for place 3. Kind 5, a bad place or an empty place is answered with 1 and no payload.
void onDetails(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const int code = in.arg & 0xFFFF;
  if ((in.arg >> 16) == 5 || !valid(code) || model(out).bag[code].id == -1) {
    out.send(Link::World, kDetails, 1, {});
    return;
  }
  std::vector<uint8_t> payload;
  appendItemEntry(payload, static_cast<uint32_t>(code), model(out).bag[code]);
  out.send(Link::World, kDetails, 0, payload);
}

// Only noted; the model's amounts are not changed.
void onSplit(const Incoming& in, Replies& out) {
  if (in.link != Link::World || in.payload.size() < 4) return;
  plat::ByteReader r(in.payload.data(), in.payload.size());
  const int32_t slot = r.i32();
  out.note("items: split " + std::to_string(in.arg) + " of " + std::to_string(slot));
}

// Locks the place even if it is empty, then re-sends that place's entry.
void onLock(const Incoming& in, Replies& out) {
  if (in.link != Link::World || !valid(in.arg)) return;
  model(out).bag[in.arg].locked = 1;
  out.note("items: locked " + std::to_string(in.arg));
  sendEntries(out, kUpdate, {in.arg});
}

// Only NPC scene characters whose shop number is positive count.
const WorldShop* shopOfNpc(Replies& out, uint32_t npc) {
  for (const WorldSceneChar& c : out.world().sceneChars)
    if (c.npc && c.id == npc && c.shop > 0) return out.world().items.shop(c.shop);
  return nullptr;
}

// The shop number is remembered for later buys and sells. The goods are then sent as slots with
// amount 1 and each good's price.
void onTalk(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const WorldShop* shop = shopOfNpc(out, static_cast<uint32_t>(in.arg));
  if (!shop) return;
  model(out).openShop = shop->number;
  plat::ByteWriter w;
  w.u16(static_cast<uint16_t>(shop->number));
  out.send(Link::World, kCommand, kShopCommand, w.data());
  std::vector<uint8_t> rows;
  for (const auto& [item, price] : shop->goods) {
    ItemSlotSpec s;
    s.id = static_cast<int32_t>(item);
    s.amount = 1;
    s.icon = out.world().items.icon(item);
    s.price = price;
    appendItemSlot(rows, s);
  }
  out.send(Link::World, kGoods, static_cast<int32_t>(shop->goods.size()), rows);
}

// With no shop opened, or an unknown number, the first declared shop is used instead.
const WorldShop* openShop(Replies& out) {
  const WorldItems& w = out.world().items;
  if (const WorldShop* s = w.shop(model(out).openShop)) return s;
  return w.shops.empty() ? nullptr : &w.shops.front();
}

// The argument is (row << 16) | amount. For example, 0x00020005 buys 5 units of row 2. Errors are
// -1 for no shop, a bad row or a bad amount, -2 when the money is short, and -3 when there is no
// place.
void onBuy(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const WorldShop* shop = openShop(out);
  const uint32_t row = static_cast<uint32_t>(in.arg) >> 16;
  const int32_t amount = in.arg & 0xFFFF;
  if (!shop || row >= shop->goods.size() || amount <= 0) {
    out.send(Link::World, kBuy, -1, {});
    return;
  }
  const auto [item, price] = shop->goods[row];
  RunState::Items& m = model(out);
  // The product is taken in 64 bits, so a large price times amount cannot wrap before it is
  // compared.
  if (static_cast<int64_t>(price) * amount > m.pocket) {
    out.send(Link::World, kBuy, -2, {});
    return;
  }
  const int place = bagAdd(out, item, amount);
  if (place < 0) {
    out.send(Link::World, kBuy, -3, {});
    return;
  }
  // Money is taken only after bagAdd has found a place, so a failed buy costs nothing.
  m.pocket -= price * amount;
  out.note("items: bought " + std::to_string(amount) + " of " + std::to_string(item));
  sendEntries(out, kUpdate, {place});
  sendGold(out);
  out.send(Link::World, kBuy, 0, {});
}

// The argument is (place << 16) | amount. The checks run in order: -1 for a bad or empty place, -3
// when locked, -2 when the amount is 0 or exceeds the stack.
void onSell(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const int code = static_cast<int>(static_cast<uint32_t>(in.arg) >> 16);
  const int32_t amount = in.arg & 0xFFFF;
  RunState::Items& m = model(out);
  if (!valid(code) || m.bag[code].id == -1) {
    out.send(Link::World, kSell, -1, {});
    return;
  }
  ItemSlotSpec& s = m.bag[code];
  if (s.locked) {
    out.send(Link::World, kSell, -3, {});
    return;
  }
  if (amount <= 0 || amount > s.amount) {
    out.send(Link::World, kSell, -2, {});
    return;
  }
  // The slot's own price is used unless the open shop lists the item. The seller gets half,
  // rounded down per unit: a unit price of 15 pays 7 per unit, so 21 for 3 units.
  int32_t price = s.price;
  if (const WorldShop* shop = openShop(out))
    for (const auto& [item, unit] : shop->goods)
      if (static_cast<int32_t>(item) == s.id) price = unit;
  m.pocket += price / 2 * amount;
  s.amount -= amount;
  if (s.amount <= 0) s = ItemSlotSpec{};
  out.note("items: sold " + std::to_string(amount) + " of place " + std::to_string(code));
  sendEntries(out, kUpdate, {code});
  sendGold(out);
  out.send(Link::World, kSell, 0, {});
}

}  // namespace

// These three wrappers expose the model, the entry reply and the gold reply to other responders.
RunState::Items& itemsModel(Replies& out) { return model(out); }
void sendItemEntries(Replies& out, uint32_t id, const std::vector<int>& codes) { sendEntries(out, id, codes); }
void sendItemGold(Replies& out) { sendGold(out); }

// Searches only the first 24 places, unlike itemsAdd. It returns the place used, or -1 with
// nothing added.
int bagAdd(Replies& out, uint32_t item, int32_t amount) {
  const int place = placeFor(model(out), item, 24);
  if (place >= 0) putOn(out, place, item, amount);
  return place;
}

namespace {

const ResponderRegistration kListReg("game", kList, onList);
const ResponderRegistration kDropReg("game", kDrop, onDrop);
const ResponderRegistration kMoveReg("game", kMove, onMove);
const ResponderRegistration kUseReg("game", kUse, onUse);
const ResponderRegistration kTakeOffReg("game", kTakeOff, onTakeOff);
const ResponderRegistration kDetailsReg("game", kDetails, onDetails);
const ResponderRegistration kSplitReg("game", kSplit, onSplit);
const ResponderRegistration kLockReg("game", kLock, onLock);
const ResponderRegistration kTalkReg("game", kTalk, onTalk);
const ResponderRegistration kBuyReg("game", kBuy, onBuy);
const ResponderRegistration kSellReg("game", kSell, onSell);

}  // namespace

}  // namespace testserver

namespace testserver {

// Chooses the same owner that model picks, without loading the model.
uint32_t itemsOwner(Replies& out) {
  const WorldItems& w = out.world().items;
  if (!w.gold.empty()) return w.gold.front().character;
  return w.bag.empty() ? 0 : w.bag.front().character;
}

// Same as bagAdd but searches all 96 places.
int itemsAdd(Replies& out, uint32_t item, int32_t amount) {
  const int place = placeFor(model(out), item, kPlaces);
  if (place >= 0) putOn(out, place, item, amount);
  return place;
}

}  // namespace testserver
