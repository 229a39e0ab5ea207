// Profile "game": stalls. The player's own stall is allowed (0x120007), opened when its record is
// whole (0x120001, else -5) and closed (0x120002); the `world stall` holders answer the goods list
// (0x120004), purchases (0x120003, the goods moving in the items model), and the item and pet
// details of their rows (0x120006, 0x120008). Each change is noted in the transcript.
#include <cstring>
#include <string>

#include "plat/bytes.h"
#include "tools/testserver/responders.h"
#include "tools/testserver/responders/items_model.h"

namespace testserver {
namespace {

// Answers the stall requests of the `game` profile on the world link. The player's own stall is
// only checked for a whole record and answered with the items model's owner. Other characters'
// stalls come from the world's stall lines; their remaining units are kept in the run state and
// shared by the goods list, purchases and item details. Buying an item row takes gold from the
// items model and puts the units into the bag, while a pet row only uses up its unit and the gold.
// Pet details answer with a fixed sample record.
constexpr uint32_t kOpen = 0x120001, kClose = 0x120002, kBuy = 0x120003, kGoods = 0x120004, kLeave = 0x120005,
                   kItemDetails = 0x120006, kAllowed = 0x120007, kPetDetails = 0x120008, kUpdate = 0x70002;
// An open request carries a 15-byte name and 12 bytes per good; a buy request carries exactly 8
// bytes.
constexpr size_t kNameSize = 15, kRecordSize = 12, kBuySize = 8;
constexpr uint32_t kPetGoodsBase = 5000;  // the goods word of his pet rows
// A pet row's picture is this base plus the pet's first value.
constexpr uint32_t kPetPictureBase = 10000;

// His stall's units left, items then pets, from the declaration on first use.
std::vector<uint8_t>& unitsOf(Replies& out, const WorldStall& s) {
  // Rebuilt only when its size differs from the stall's row count; otherwise the counts already
  // lowered by purchases are kept. Each pet row starts with one unit.
  std::vector<uint8_t>& units = out.state().trader.stallUnits;
  if (units.size() == s.items.size() + s.pets.size()) return units;
  units.clear();
  for (const WorldStallItem& i : s.items) units.push_back(i.units);
  units.insert(units.end(), s.pets.size(), 1);
  return units;
}

// His bag place's item, -1 none.
int32_t itemAt(Replies& out, uint32_t owner, uint32_t code) {
  // Searches the declared bag lines, not the items model, for the holder's place.
  for (const WorldBagItem& b : out.world().items.bag)
    if (b.character == owner && b.code == code) return static_cast<int32_t>(b.item);
  return -1;
}

void onAllowed(const Incoming& in, Replies& out) {
  if (in.link == Link::World) out.send(Link::World, kAllowed, 0, {});
}

void onOpen(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const int64_t count = in.arg;
  // The arg gives the goods count; 2 goods need exactly 15 + 24 = 39 bytes, and anything else is
  // answered -5.
  if (count < 1 || in.payload.size() != kNameSize + static_cast<size_t>(count) * kRecordSize) {
    out.send(Link::World, kOpen, -5, {});
    return;
  }
  const std::string name(reinterpret_cast<const char*>(in.payload.data()),
                         strnlen(reinterpret_cast<const char*>(in.payload.data()), kNameSize));
  out.note("stall: opened \"" + name + "\" with " + std::to_string(count) + " goods");
  // Success carries the items model's owner id in the arg.
  out.send(Link::World, kOpen, static_cast<int32_t>(itemsOwner(out)), {});
}

void onClose(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  out.note("stall: closed");
  out.send(Link::World, kClose, static_cast<int32_t>(itemsOwner(out)), {});
}

void onGoods(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const uint32_t owner = static_cast<uint32_t>(in.arg);
  const WorldStall* s = out.world().trades.stall(owner);
  // An unknown holder gets a zero count and an empty payload.
  if (!s) {
    out.send(Link::World, kGoods, 0, {});
    return;
  }
  const std::vector<uint8_t>& units = unitsOf(out, *s);
  // The header is the row count byte and 3 zero bytes, followed by item rows and then pet rows.
  std::vector<uint8_t> payload = {static_cast<uint8_t>(units.size()), 0, 0, 0};
  for (size_t i = 0; i < s->items.size(); ++i) {
    const int32_t item = itemAt(out, owner, s->items[i].code);
    // Item rows are numbered by their index and show the icon of the item at that bag place.
    const std::vector<uint8_t> row = stallRowRecord(static_cast<uint32_t>(i),
                                                    static_cast<uint32_t>(out.world().items.icon(static_cast<uint32_t>(item))),
                                                    s->items[i].price, units[i]);
    payload.insert(payload.end(), row.begin(), row.end());
  }
  for (size_t i = 0; i < s->pets.size(); ++i) {
    const std::vector<uint8_t> row =
        stallRowRecord(kPetGoodsBase + static_cast<uint32_t>(i), kPetPictureBase + static_cast<uint32_t>(s->pets[i].first),
                       s->pets[i].second, units[s->items.size() + i]);
    payload.insert(payload.end(), row.begin(), row.end());
  }
  out.send(Link::World, kGoods, static_cast<int32_t>(owner), payload);
}

void onBuy(const Incoming& in, Replies& out) {
  // Only the goods word and the amount byte are read.
  if (in.link != Link::World || in.payload.size() != kBuySize) return;
  const uint32_t owner = static_cast<uint32_t>(in.arg);
  const WorldStall* s = out.world().trades.stall(owner);
  if (!s) {
    // An unknown holder is answered -3.
    out.send(Link::World, kBuy, -3, {});
    return;
  }
  plat::ByteReader r(in.payload.data(), in.payload.size());
  const uint32_t goods = r.u32();
  const uint8_t amount = r.u8();
  std::vector<uint8_t>& units = unitsOf(out, *s);
  RunState::Items& m = itemsModel(out);
  const bool pet = goods >= kPetGoodsBase;
  // Pet goods map past the item rows: goods 5002 at a stall with 3 item rows is entry 5 of the
  // units.
  const size_t row = pet ? s->items.size() + (goods - kPetGoodsBase) : goods;
  // A row out of range, or an amount outside 1 to the units left, is answered -1 with nothing
  // changed.
  if (row >= units.size() || amount < 1 || amount > units[row]) {
    out.send(Link::World, kBuy, -1, {});
    return;
  }
  const int64_t price = pet ? s->pets[goods - kPetGoodsBase].second : s->items[goods].price;
  // The unit price times the amount must not exceed the pocket.
  if (price * amount > m.pocket) {
    out.send(Link::World, kBuy, -1, {});
    return;
  }
  // Units and gold are reduced before the bag is touched.
  units[row] = static_cast<uint8_t>(units[row] - amount);
  m.pocket -= static_cast<int32_t>(price * amount);
  plat::ByteWriter w;
  w.u32(goods);
  w.u8(amount);
  w.zeros(3);
  // Success echoes the goods word and amount, padded to 8 bytes.
  out.send(Link::World, kBuy, 0, w.data());
  std::vector<int> changed;
  if (!pet) {
    const int place = itemsAdd(out, static_cast<uint32_t>(itemAt(out, owner, s->items[goods].code)), amount);
    // Only a place itemsAdd actually returned goes into the update; a pet purchase sends an empty
    // update.
    if (place >= 0) changed.push_back(place);
  }
  out.note("stall: bought " + std::to_string(amount) + " of goods " + std::to_string(goods) + " from " +
           std::to_string(owner));
  sendItemEntries(out, kUpdate, changed);
  sendItemGold(out);
}

void onLeave(const Incoming& in, Replies& out) {
  // Leaving a stall is only noted; no reply is sent.
  if (in.link == Link::World) out.note("stall: left " + std::to_string(in.arg));
}

void onItemDetails(const Incoming& in, Replies& out) {
  if (in.link != Link::World || in.payload.size() != 4) return;
  const uint32_t owner = static_cast<uint32_t>(in.arg);
  const WorldStall* s = out.world().trades.stall(owner);
  // Only the low 16 bits of the word select the row.
  const uint32_t row = plat::ByteReader(in.payload.data(), 4).u32() & 0xFFFF;
  // Pet rows, unknown rows and unknown holders are answered 1.
  if (!s || row >= s->items.size()) {
    out.send(Link::World, kItemDetails, 1, {});
    return;
  }
  ItemSlotSpec slot;
  slot.id = itemAt(out, owner, s->items[row].code);
  // The amount shown is the units left, after purchases.
  slot.amount = unitsOf(out, *s)[row];
  slot.icon = out.world().items.icon(static_cast<uint32_t>(slot.id));
  slot.price = static_cast<int32_t>(s->items[row].price);
  std::vector<uint8_t> payload;
  appendItemEntry(payload, row, slot);
  out.send(Link::World, kItemDetails, 0, payload);
}

void onPetDetails(const Incoming& in, Replies& out) {
  if (in.link != Link::World || in.payload.size() != 4) return;
  const WorldStall* s = out.world().trades.stall(static_cast<uint32_t>(in.arg));
  const uint32_t index = plat::ByteReader(in.payload.data(), 4).u32() & 0xFFFF;
  // The index must fall among the pet rows, after the item rows; otherwise no reply is sent.
  if (!s || index < s->items.size() || index - s->items.size() >= s->pets.size()) return;
  // A sample pet: level 10, attack 30, growth 1.2.
  std::vector<uint8_t> record(kPetInfoSize, 0);
  const char name[] = "Stall Pet";
  std::copy(name, name + sizeof name - 1, record.begin());
  record[15] = 10;
  plat::ByteWriter w;
  for (int32_t v : {80, 80, 20, 20}) w.i32(v);
  w.u32(30);
  w.f32(1.2f);
  std::copy(w.data().begin(), w.data().end(), record.begin() + 20);
  out.send(Link::World, kPetDetails, 0, record);
}

// Each registration ties a stall request id of the `game` profile to its handler.
const ResponderRegistration kAllowedReg("game", kAllowed, onAllowed);
const ResponderRegistration kOpenReg("game", kOpen, onOpen);
const ResponderRegistration kCloseReg("game", kClose, onClose);
const ResponderRegistration kGoodsReg("game", kGoods, onGoods);
const ResponderRegistration kBuyReg("game", kBuy, onBuy);
const ResponderRegistration kLeaveReg("game", kLeave, onLeave);
const ResponderRegistration kItemDetailsReg("game", kItemDetails, onItemDetails);
const ResponderRegistration kPetDetailsReg("game", kPetDetails, onPetDetails);

}  // namespace
}  // namespace testserver
