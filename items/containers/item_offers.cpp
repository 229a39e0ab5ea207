#include "items/containers/item_offers.h"

#include <algorithm>

#include "base/items/item_containers.h"
#include "base/net/net_link.h"
#include "items/trade/trade_state.h"
#include "plat/bytes.h"

namespace {

constexpr uint32_t MSG_TRADE_CANCEL = 0x80003;
constexpr uint32_t MSG_TRADE_OFFER = 0x80004;
constexpr uint32_t MSG_TRADE_WITHDRAW = 0x80006;
constexpr int32_t TRADE_PET_BASE = 100;

// Puts `code` into the group: more of it when present (add_all: the whole cap), else into the
// first free place.
void offer_add(ITEM_OFFER_GROUP& g, int32_t code, int32_t cap, bool add_all) {
  for (int i = 0; i < 3; ++i) {
    if (g.code[i] != code) continue;
    g.amount[i] = add_all ? cap : std::min(g.amount[i] + 1, cap);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    if (g.code[i] != -1) continue;
    g.code[i] = code;
    g.amount[i] = add_all ? cap : 1;
    return;
  }
}

void offer_take(ITEM_OFFER_GROUP& g, int32_t index, int32_t amount) {
  if (index < 0 || index > 2 || g.code[index] == -1) return;
  g.amount[index] -= amount;
  if (g.amount[index] > 0) return;
  g.code[index] = -1;
  g.amount[index] = 0;
}

// The selected slot and its amount, false when none is selected.
bool selected(int32_t* slot, int32_t* amount) {
  const ITEM_BAG_PAGE& w = item_containers().working;
  if (w.selected < 0 || w.selected >= ITEM_BAG_SLOTS) return false;
  *slot = w.selected;
  *amount = w.slots[w.selected].amount;
  return true;
}

// The give group takes the selected slot with its page: a page turned before the next pick or
// before Give leaves it as picked.
void give_add(bool add_all) {
  int32_t slot, amount;
  if (selected(&slot, &amount)) {
    offer_add(item_containers().give, slot + item_current_bag_page() * ITEM_BAG_SLOTS, amount, add_all);
  }
}

}  // namespace

void give_offer_add_one() { give_add(false); }
void give_offer_add_all() { give_add(true); }
void give_offer_take(int32_t index, int32_t amount) { offer_take(item_containers().give, index, amount); }

void trade_offer_add_one() {
  int32_t slot, amount;
  if (!selected(&slot, &amount)) return;
  // A pet is one thing: it is offered once.
  if (trade_state.tab == TRADE_TAB_PETS)
    offer_add(item_containers().working.own_trade.group, TRADE_PET_BASE + slot, 1, false);
  else offer_add(item_containers().working.own_trade.group, slot, amount, false);
}

void trade_offer_add_all() {
  int32_t slot, amount;
  if (selected(&slot, &amount)) offer_add(item_containers().working.own_trade.group, slot, amount, true);
}

void trade_offer_take(int32_t index, int32_t amount) {
  offer_take(item_containers().working.own_trade.group, index, amount);
}

void offer_cut(ITEM_OFFER_GROUP& g, int32_t index, const ITEM_SLOT& place) {
  if (index < 0 || index > 2 || g.code[index] == -1) return;
  const int32_t count = place.id == -1 ? 0 : std::max(place.amount, 0);
  if (g.amount[index] > count) offer_take(g, index, g.amount[index] - count);
}

void trade_send_cancel() {
  if (trade_state.partner_id != 0) net_send_world(MSG_TRADE_CANCEL, 0, nullptr, 0);
}

void trade_send_offer() {
  const ITEM_CONTAINERS& c = item_containers();
  if (!c.working.own_trade.placed) {
    net_send_world(MSG_TRADE_WITHDRAW, 0, nullptr, 0);
    return;
  }
  const ITEM_OFFER_GROUP& g = c.working.own_trade.group;
  plat::ByteWriter w;
  for (int32_t code : g.code)
    w.i32(static_cast<int32_t>(static_cast<uint32_t>(code) + static_cast<uint32_t>(c.source_page) * ITEM_BAG_SLOTS));
  for (int32_t amount : g.amount) w.i32(amount);
  w.i32(trade_state.gold_box_value);
  net_send_world(MSG_TRADE_OFFER, 0, w.data().data(), static_cast<uint32_t>(w.size()));
}
