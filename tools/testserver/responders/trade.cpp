// Profile "game": the scripted second player's trade and the give requests. He answers a trade
// request as his `world trade` line says (his offer half a second after accepting, or at once
// after the client placed its own with `confirm`), and once both offers are placed the confirm
// exchanges the items and the gold in the items model; a give is taken or refused by the target's
// `world give` line. Every change is told with the item replies and noted in the transcript.
#include <string>

#include "plat/bytes.h"
#include "tools/testserver/responders.h"
#include "tools/testserver/responders/items_model.h"

namespace testserver {
namespace {

// Message ids of the trade window and of the give request. kUpdate is the item-entry reply that
// carries every place a trade or a give changed.
constexpr uint32_t kAsk = 0x80001, kCancel = 0x80003, kPlace = 0x80004, kPartnerOffer = 0x80005,
                   kWithdraw = 0x80006, kConfirm = 0x80007, kGive = 0x70007, kUpdate = 0x70002;
// The time between accepting a request and the trader's offer, checked by offerTick. Under
// `confirm` the offer can go out sooner, as soon as the client places.
constexpr uint64_t kOfferDelayMs = 500;
// Bag places run from 0 to 95. takeOffered skips codes outside that range, which is the same range
// the script's `world bag` line accepts.
constexpr int kPlaces = 96;

// Returns the single trader kept in the run state. With id 0, or with the id already loaded, the
// kept state is reused, so placements survive between messages. Any other id, or a first call,
// resets the state and copies every world bag line of that character, each with its item's icon.
// When id is 0 and nothing is loaded, the trader comes from the trade declared under 0.
RunState::Trader& trader(Replies& out, uint32_t id) {
  RunState::Trader& t = out.state().trader;
  if (t.loaded && (id == 0 || t.id == id)) return t;
  t = RunState::Trader{};
  t.loaded = true;
  const WorldTrade* declared = out.world().trades.trade(id);
  t.id = id != 0 ? id : (declared ? declared->trader : 0);
  for (const WorldBagItem& b : out.world().items.bag) {
    if (b.character != t.id) continue;
    ItemSlotSpec& s = t.bag[b.code];
    s.id = static_cast<int32_t>(b.item);
    s.amount = b.amount;
    s.icon = out.world().items.icon(b.item);
  }
  return t;
}

// His offer as 0x80005: the offered items' icons and amounts and his gold.
void sendHisOffer(Replies& out, RunState::Trader& t) {
  // With no declared trade, nothing is sent and the flags stay as they are, so offerTick tries
  // again on later ticks.
  const WorldTrade* w = out.world().trades.trade(t.id);
  if (!w) return;
  // Unused places among the three go out as code -1 with amount 0, and offers past the third are
  // dropped. The codes sent are the items' icons from the trader's copied bag, not bag places.
  int32_t codes[3] = {-1, -1, -1}, amounts[3] = {0, 0, 0};
  for (size_t i = 0; i < w->offer.size() && i < 3; ++i) {
    const ItemSlotSpec& s = t.bag[w->offer[i].first];
    codes[i] = s.icon;
    amounts[i] = w->offer[i].second;
  }
  out.send(Link::World, kPartnerOffer, 0, offerRecord(codes, amounts, w->gold));
  // Marking him placed lets confirm go through. Clearing offerDue keeps offerTick from sending the
  // offer a second time.
  t.traderPlaced = true;
  t.offerDue = false;
  out.note("trade: " + std::to_string(t.id) + " placed his offer");
}

// The argument is the asked character's id. An id of 0, or an id with no `world trade` line, is
// refused with -1 and leaves the state unchanged.
void onAsk(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const uint32_t id = static_cast<uint32_t>(in.arg);
  if (!out.world().trades.trade(id) || id == 0) {
    out.send(Link::World, kAsk, -1, {});
    return;
  }
  RunState::Trader& t = trader(out, id);
  // A new request starts both sides unplaced, even when the same trader's state is reused.
  t.clientPlaced = t.traderPlaced = false;
  out.send(Link::World, kAsk, 0, {});
  t.offerDue = true;
  // For example, a request accepted at 1000 ms makes the offer due at 1500 ms, unless the client
  // places first under `confirm`.
  t.offerAtMs = out.nowMs() + kOfferDelayMs;
}

// The offer goes out only once its time has come and only while he has not placed yet. A cancel
// clears offerDue, which stops it.
void offerTick(Replies& out) {
  RunState::Trader& t = out.state().trader;
  if (t.loaded && t.offerDue && out.nowMs() >= t.offerAtMs && !t.traderPlaced) sendHisOffer(out, t);
}

// Offers of any other size are ignored without a reply. The raw bytes are kept for onConfirm,
// which reads the places, the amounts and the gold from them.
void onPlace(const Incoming& in, Replies& out) {
  if (in.link != Link::World || in.payload.size() != kOfferSize) return;
  RunState::Trader& t = trader(out, 0);
  t.clientOffer.assign(in.payload.begin(), in.payload.end());
  t.clientPlaced = true;
  out.send(Link::World, kPlace, 0, {});
  const WorldTrade* w = out.world().trades.trade(t.id);
  // Under `confirm` the trader answers the client's placement at once instead of waiting for
  // offerTick.
  if (w && w->confirm && !t.traderPlaced) sendHisOffer(out, t);
}

void onWithdraw(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  // Withdrawing clears only the client's side, so confirm is refused until the client places
  // again. The reply's argument is the value of itemsOwner.
  trader(out, 0).clientPlaced = false;
  out.send(Link::World, kWithdraw, static_cast<int32_t>(itemsOwner(out)), {});
}

// Every flag is cleared, but the loaded trader and his bag are kept, so a later call with id 0
// still refers to him.
void onCancel(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  RunState::Trader& t = trader(out, 0);
  t.clientPlaced = t.traderPlaced = t.offerDue = false;
  out.note("trade: cancelled");
  out.send(Link::World, kCancel, 0, {});
}

// Takes the client's offered places out of the bag: the changed codes.
std::vector<int> takeOffered(Replies& out, std::span<const uint8_t> offer) {
  // The offer holds three 32-bit places and then three 32-bit amounts. A place outside 0..95, a
  // non-positive amount or an empty place (id -1) is skipped. For example, a place holding 10 and
  // offered with 4 keeps 6; offered with 12, it becomes a default slot. A place named twice is
  // taken twice and listed twice.
  RunState::Items& m = itemsModel(out);
  plat::ByteReader r(offer.data(), offer.size());
  int32_t codes[3], amounts[3];
  for (int32_t& c : codes) c = r.i32();
  for (int32_t& a : amounts) a = r.i32();
  std::vector<int> changed;
  for (int i = 0; i < 3; ++i) {
    if (codes[i] < 0 || codes[i] >= kPlaces || amounts[i] <= 0 || m.bag[codes[i]].id == -1) continue;
    ItemSlotSpec& s = m.bag[codes[i]];
    s.amount -= amounts[i];
    if (s.amount <= 0) s = ItemSlotSpec{};
    changed.push_back(codes[i]);
  }
  return changed;
}

void onConfirm(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  RunState::Trader& t = trader(out, 0);
  // Does nothing until both sides have placed and a full-size offer is kept.
  if (!t.clientPlaced || !t.traderPlaced || t.clientOffer.size() != kOfferSize) return;
  const WorldTrade* w = out.world().trades.trade(t.id);
  RunState::Items& m = itemsModel(out);
  std::vector<int> changed = takeOffered(out, t.clientOffer);
  plat::ByteReader r(t.clientOffer.data(), t.clientOffer.size());
  // Skips the three places and three amounts (24 bytes) to reach the client's gold, which is taken
  // from its pocket. When no trade is declared for t.id, only this client side changes.
  r.skip(24);
  m.pocket -= r.i32();
  if (w) {
    // Each offered item still in the trader's copied bag is added to the client's model. Its place
    // is listed only when itemsAdd gives one that is not negative, and the copy loses the amount
    // either way.
    for (const auto& [code, amount] : w->offer) {
      ItemSlotSpec& his = t.bag[code];
      if (his.id == -1) continue;
      const int place = itemsAdd(out, static_cast<uint32_t>(his.id), amount);
      if (place >= 0) changed.push_back(place);
      his.amount -= amount;
      if (his.amount <= 0) his = ItemSlotSpec{};
    }
    m.pocket += w->gold;
  }
  out.note("trade: exchanged with " + std::to_string(t.id));
  // The item entries go out first, then the gold, then the confirm reply.
  sendItemEntries(out, kUpdate, changed);
  sendItemGold(out);
  out.send(Link::World, kConfirm, 0, {});
  // With both sides cleared, a repeated confirm does nothing until each side places again.
  t.clientPlaced = t.traderPlaced = false;
}

void onGive(const Incoming& in, Replies& out) {
  if (in.link != Link::World || in.payload.size() != kOfferSize) return;
  // The argument is the target's id. With no `world give` line for it, or one that refuses, the
  // reply carries -2 and nothing is taken.
  const WorldGive* g = out.world().trades.give(static_cast<uint32_t>(in.arg));
  if (!g || !g->accept) {
    out.send(Link::World, kGive, -2, {});
    return;
  }
  // An accepted give takes the places and the gold as a trade does. No kGive reply follows, only
  // the item entries and the gold.
  const std::vector<int> changed = takeOffered(out, in.payload);
  plat::ByteReader r(in.payload.data(), in.payload.size());
  r.skip(24);
  itemsModel(out).pocket -= r.i32();
  out.note("give: to " + std::to_string(in.arg));
  sendItemEntries(out, kUpdate, changed);
  sendItemGold(out);
}

// Each registration binds one message id of profile "game" to its handler. The tick registration
// drives the delayed offer.
const ResponderRegistration kAskReg("game", kAsk, onAsk);
const ResponderRegistration kPlaceReg("game", kPlace, onPlace);
const ResponderRegistration kWithdrawReg("game", kWithdraw, onWithdraw);
const ResponderRegistration kCancelReg("game", kCancel, onCancel);
const ResponderRegistration kConfirmReg("game", kConfirm, onConfirm);
const ResponderRegistration kGiveReg("game", kGive, onGive);
const TickRegistration kOfferTick("game", offerTick);

}  // namespace
}  // namespace testserver
