// Profile "game": the item mall. The goods of the `world mall` lines with the ingot balances; a
// purchase is paid in gold ingots (ids up to 100,000) or silver ingots and lands in the bag.
#include <cmath>
#include <string>

#include "tools/testserver/responders.h"

namespace testserver {
namespace {

// Answers the item mall of the `game` profile on the world link. The goods request sends every
// `world mall` row and then both ingot balances. A purchase checks the row, the amount, the
// balance and the bag before changing anything; the balances live in the market model, built on
// first use, and the bought units go into the items model's bag, whose changed place goes out as
// an item update.
constexpr uint32_t kGoods = 0x70012, kBuy = 0x70013, kUpdate = 0x70002, kGoldIngots = 0x70015,
                   kSilverIngots = 0x70016;
constexpr int32_t kWrongItem = -1, kNoFunds = -2, kBagFull = -3, kTooMany = -6;
constexpr int32_t kMaxAmount = 24;
// Items with ids up to and including this one are paid from gold ingots, higher ids from silver
// ingots.
constexpr uint32_t kGoldIngotIds = 100000;

void onGoods(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const WorldMarket& w = out.world().market;
  std::vector<uint8_t> payload;
  for (const WorldMallRow& r : w.mall) {
    const std::vector<uint8_t> row = mallRowBytes(r);
    payload.insert(payload.end(), row.begin(), row.end());
  }
  out.send(Link::World, kGoods, static_cast<int32_t>(w.mall.size()), payload);
  const RunState::Market& m = marketModel(out);
  out.send(Link::World, kGoldIngots, m.goldIngots, {});
  out.send(Link::World, kSilverIngots, m.silverIngots, {});
}

void refuse(Replies& out, int32_t code, const std::string& what) {
  out.note("mall: " + what + " -> " + std::to_string(code));
  out.send(Link::World, kBuy, code, {});
}

void onBuy(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const uint32_t item = static_cast<uint32_t>(in.arg);
  // The amount is the first payload byte; an empty payload gives 0, which is refused as a wrong
  // item.
  const int32_t amount = in.payload.empty() ? 0 : in.payload[0];
  const std::string what = "bought " + std::to_string(amount) + " of " + std::to_string(item);
  const WorldMallRow* row = nullptr;
  for (const WorldMallRow& r : out.world().market.mall)
    if (r.item == item) row = &r;
  if (!row || amount < 1) return refuse(out, kWrongItem, what);
  if (amount > kMaxAmount) return refuse(out, kTooMany, what);
  RunState::Market& m = marketModel(out);
  const bool gold = item <= kGoldIngotIds;
  // Price times factor is floored per unit before multiplying; price 15 with factor 0.8 gives 12 a
  // unit, 36 for 3.
  const int64_t cost = static_cast<int64_t>(std::floor(row->price * row->factor)) * amount;
  int32_t& balance = gold ? m.goldIngots : m.silverIngots;
  if (balance < cost) return refuse(out, kNoFunds, what);
  // The bag is tried only after funds are confirmed, and the balance drops only once the units are
  // placed.
  const int place = bagAdd(out, item, amount);
  if (place < 0) return refuse(out, kBagFull, what);
  balance -= static_cast<int32_t>(cost);
  sendItemEntries(out, kUpdate, {place});
  out.send(Link::World, gold ? kGoldIngots : kSilverIngots, balance, {});
  out.note("mall: " + what);
  out.send(Link::World, kBuy, 0, {});
}

const ResponderRegistration kGoodsReg("game", kGoods, onGoods);
const ResponderRegistration kBuyReg("game", kBuy, onBuy);

}  // namespace
}  // namespace testserver
