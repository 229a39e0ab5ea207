// Profile "game": the ingot market. The lists and own orders of the `world market` and `world
// order` lines; a trade against a row or a new order is checked against the items model's gold
// and the ingot balance, changes both (0x70015, 0x70006), and the lists go out again.
#include <algorithm>
#include <string>

#include "plat/bytes.h"
#include "tools/testserver/responders.h"

namespace testserver {

RunState::Market& marketModel(Replies& out) {
  RunState::Market& m = out.state().market;
  if (m.loaded) return m;
  m.loaded = true;
  const WorldMarket& w = out.world().market;
  m.goldIngots = w.goldIngots;
  m.silverIngots = w.silverIngots;
  m.offers = w.offers;
  m.bids = w.bids;
  m.orders = w.orders;
  m.nextOrder = 1000;
  for (const auto* list : {&m.offers, &m.bids})
    for (const WorldMarketRow& r : *list) m.nextOrder = std::max(m.nextOrder, r.order + 1);
  return m;
}

namespace {

constexpr uint32_t kOffers = 0x180001, kBids = 0x180002, kTrade = 0x180003, kOrder = 0x180004, kOwnOrders = 0x190006,
                   kGoldIngots = 0x70015;
constexpr int32_t kOk = 0, kNoGold = 1, kNoIngots = 2, kNoTrade = 3, kTooFew = 4, kFull = 6;
constexpr size_t kMaxOrders = 10;
constexpr uint32_t kOrderEpoch = 1710428400;  // 2024-03-14 15:00 UTC, the first order's time

void sendLists(Replies& out) {
  const RunState::Market& m = marketModel(out);
  for (const auto& [id, list] : {std::pair{kOffers, &m.offers}, std::pair{kBids, &m.bids}}) {
    std::vector<uint8_t> payload;
    for (const WorldMarketRow& r : *list) {
      const std::vector<uint8_t> row = marketRowBytes(r);
      payload.insert(payload.end(), row.begin(), row.end());
    }
    out.send(Link::World, id, static_cast<int32_t>(list->size()), payload);
  }
}

void sendBalances(Replies& out) {
  out.send(Link::World, kGoldIngots, marketModel(out).goldIngots, {});
  sendItemGold(out);
}

void result(Replies& out, uint32_t id, int32_t code, const std::string& what) {
  out.note("market: " + what + " -> " + std::to_string(code));
  out.send(Link::World, id, code, {});
}

// The trade record: the row's order id, the units and the row's side at bit 14.
void onTrade(const Incoming& in, Replies& out) {
  if (in.link != Link::World || in.payload.size() < 8) return;
  plat::ByteReader r(in.payload.data(), in.payload.size());
  const uint32_t order = r.u32(), word = r.u32();
  const int32_t units = static_cast<int32_t>(word & 0x3FFFu);
  const bool againstBid = (word >> 14) & 1u;
  RunState::Market& m = marketModel(out);
  RunState::Items& items = itemsModel(out);
  std::vector<WorldMarketRow>& list = againstBid ? m.bids : m.offers;
  auto row = std::find_if(list.begin(), list.end(), [order](const WorldMarketRow& x) { return x.order == order; });
  const std::string what = "trade " + std::to_string(units) + " of " + std::to_string(order);
  if (row == list.end()) return result(out, kTrade, kNoTrade, what);
  if (units < 1 || units > row->units) return result(out, kTrade, kTooFew, what);
  const int64_t gold = static_cast<int64_t>(row->price) * units * 10000;
  if (againstBid) {
    if (m.goldIngots < units * 100) return result(out, kTrade, kNoIngots, what);
    m.goldIngots -= units * 100;
    items.pocket += static_cast<int32_t>(gold);
  } else {
    if (items.pocket < gold) return result(out, kTrade, kNoGold, what);
    items.pocket -= static_cast<int32_t>(gold);
    m.goldIngots += units * 100;
  }
  row->units -= units;
  if (row->units == 0) list.erase(row);
  sendBalances(out);
  sendLists(out);
  result(out, kTrade, kOk, what);
}

// The order word: units, unit price, bit 31 a buy order. A sell order sets aside the ingots and
// the 1% charge, a buy order the gold and the charge.
void onOrder(const Incoming& in, Replies& out) {
  if (in.link != Link::World || in.payload.size() < 4) return;
  plat::ByteReader r(in.payload.data(), in.payload.size());
  const uint32_t word = r.u32();
  const int32_t units = static_cast<int32_t>(word & 0x3FFFu), price = static_cast<int32_t>((word >> 14) & 0x1FFFFu);
  const bool buy = (word & 0x80000000u) != 0;
  RunState::Market& m = marketModel(out);
  RunState::Items& items = itemsModel(out);
  const std::string what = std::string(buy ? "buy" : "sell") + " order " + std::to_string(units) + " at " +
                           std::to_string(price);
  const int64_t total = static_cast<int64_t>(units) * price * 10000;
  const int64_t charge = total / 100;
  if (units < 1 || price < 1) return result(out, kOrder, kTooFew, what);
  if (m.orders.size() >= kMaxOrders) return result(out, kOrder, kFull, what);
  if (buy) {
    if (items.pocket < total + charge) return result(out, kOrder, kNoGold, what);
    items.pocket -= static_cast<int32_t>(total + charge);
  } else {
    if (m.goldIngots < units * 100) return result(out, kOrder, kNoIngots, what);
    if (items.pocket < charge) return result(out, kOrder, kNoGold, what);
    m.goldIngots -= units * 100;
    items.pocket -= static_cast<int32_t>(charge);
  }
  const uint32_t self = out.world().market.ingotsOf;
  m.orders.push_back({self, buy, units, price, kOrderEpoch + static_cast<uint32_t>(m.orders.size()) * 3600});
  (buy ? m.bids : m.offers).push_back({m.nextOrder++, units, price, buy});
  sendBalances(out);
  sendLists(out);
  result(out, kOrder, kOk, what);
}

// n orders, then the record whose third word holds the totals: the units of the sell orders
// (high half) and of the buy orders (low half).
void onOwnOrders(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const RunState::Market& m = marketModel(out);
  std::vector<uint8_t> payload;
  uint32_t sells = 0, buys = 0;
  for (const WorldOrder& o : m.orders) {
    const std::vector<uint8_t> rec =
        orderBytes(o.buy ? 0x01 : 0x02, o.units, o.price, o.time);
    payload.insert(payload.end(), rec.begin(), rec.end());
    (o.buy ? buys : sells) += static_cast<uint32_t>(o.units);
  }
  plat::ByteWriter w;
  w.zeros(8);
  w.u32(((sells & 0xFFFFu) << 16) | (buys & 0xFFFFu));
  payload.insert(payload.end(), w.data().begin(), w.data().end());
  out.note("market: " + std::to_string(m.orders.size()) + " own orders");
  out.send(Link::World, kOwnOrders, 0, payload);
}

const ResponderRegistration kTradeReg("game", kTrade, onTrade);
const ResponderRegistration kOrderReg("game", kOrder, onOrder);
const ResponderRegistration kOwnOrdersReg("game", kOwnOrders, onOwnOrders);

}  // namespace
}  // namespace testserver
