/*
 * Builds and sends the item requests for bag, bank and storage after checking slot ranges and
 * loaded state. Positions go out as slot + page × slots per page. A move or take-off that cannot
 * be sent ends the drag through refuse. Use requests share one 100 ms throttle in g_use, which the
 * module reset clears.
 */
#include "items/common/item_requests.h"

#include <algorithm>

#include "base/game/frame_input.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "base/net/net_link.h"
#include "core/reset/module_resets.h"
#include "items/common/bank_requests.h"
#include "items/stall/stall_prices.h"
#include "plat/bytes.h"

namespace {

struct USE_THROTTLE {
  uint8_t sent;
  uint32_t last;  // frame time of the last use request sent
};
USE_THROTTLE g_use = {0, 0};
MODULE_RESET("item use throttle", [] { g_use = {0, 0}; });

constexpr uint32_t USE_INTERVAL_MS = 100;

int send(uint32_t id, int32_t value, const plat::ByteWriter* w = nullptr) {
  // Without a writer the message carries only its value and no payload.
  return net_send_world(id, value, w ? w->data().data() : nullptr, w ? static_cast<uint32_t>(w->size()) : 0);
}

// Keeps the low 16 bits, so -1 goes out as 0xFFFF.
uint16_t low16(int32_t v) { return static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF); }

// The stall prices follow a bag-to-bag move: kept in step on page 0, cleared when a priced
// page-0 slot leaves it.
void move_stall_prices(int32_t source_page, int32_t source_slot, int32_t target_page, int32_t target_slot) {
  // A move into page 0 from another page clears the target slot's price. Moves between other pages
  // leave the prices alone.
  if (source_page == 0 && target_page == 0) {
    std::swap(stall_prices.price[source_slot], stall_prices.price[target_slot]);
  } else if (source_page == 0) {
    stall_price_clear(source_slot);
  } else if (target_page == 0) {
    stall_price_clear(target_slot);
  }
}

// A request not sent ends the drag, so the pick does not wait for a reply that never comes.
int refuse() {
  item_drag_end();
  return -1;
}

bool bag_slot(int32_t s) { return s >= 0 && s < ITEM_BAG_SLOTS; }
bool bank_slot(int32_t s) { return s >= 0 && s < ITEM_BANK_SLOTS; }
bool storage_slot(int32_t s) { return s >= 0 && s < ITEM_STORAGE_SLOTS; }

}  // namespace

int item_request_list() { return send(MSG_ITEM_LIST, 0); }

int item_request_list_when_needed() {
  return item_containers().pages[item_current_bag_page()].loaded ? -1 : item_request_list();
}

int item_send_drop() {
  const ITEM_CONTAINERS& c = item_containers();
  const ITEM_BAG_PAGE& w = c.working;
  if (!w.loaded || !bag_slot(w.selected)) return -1;
  const ITEM_SLOT& s = w.slots[w.selected];
  if (s.id == -1 || s.amount <= 0) return -1;
  // The position counts from the source page: slot 5 of page 2 goes out as 5 + 2 × 24 = 53.
  return send(MSG_ITEM_DROP, w.selected + c.source_page * ITEM_BAG_SLOTS);
}

// If the last use was sent at 1000, a use at 1099 is throttled and one at 1100 goes out.
bool item_use_throttled() { return g_use.sent && frame_input.frame_time - g_use.last < USE_INTERVAL_MS; }

int item_send_use_value(int32_t value) {
  if (item_use_throttled()) return -1;
  // The throttle is stamped before sending, so a failed send still holds off the next use for 100
  // ms.
  g_use = {1, frame_input.frame_time};
  return send(MSG_ITEM_USE, value);
}

int item_send_use() {
  const ITEM_BAG_PAGE& w = item_containers().working;
  if (!bag_slot(w.selected)) return -1;
  // Use counts from the current bag page, while drop counts from the source page.
  return item_send_use_value(w.selected + bag_page * ITEM_BAG_SLOTS);
}

int item_send_move(int32_t source_slot, int32_t target_slot, int32_t source_kind, int32_t target_kind, int32_t amount) {
  const ITEM_CONTAINERS& c = item_containers();
  if (!c.working.loaded) return refuse();
  // bank_storage_kind is the kind the last storage open reported.
  const int32_t storage = bank_storage_kind;
  int32_t source = 0, target = 0, units = 0;
  if (source_kind == 0 && target_kind == 0) {
    if (!bag_slot(source_slot) || !bag_slot(target_slot)) return refuse();
    source = source_slot + c.source_page * ITEM_BAG_SLOTS;
    target = target_slot + bag_page * ITEM_BAG_SLOTS;
    // The prices move with the items before the request is sent, whatever the server answers.
    move_stall_prices(c.source_page, source_slot, bag_page, target_slot);
  } else if (source_kind == 2 && target_kind == 2) {
    if (!bank_slot(source_slot) || !bank_slot(target_slot)) return refuse();
    source = source_slot + c.bank_second_page * ITEM_BANK_SLOTS;
    target = target_slot + c.bank_page * ITEM_BANK_SLOTS;
  } else if (source_kind == storage && target_kind == storage) {
    source = source_slot;
    target = target_slot;
  } else if (source_kind == storage && target_kind == 0) {
    if (!bag_slot(target_slot)) return refuse();
    source = source_slot;
    target = target_slot + bag_page * ITEM_BAG_SLOTS;
    // Only moves between storage and bag carry an amount; the other moves send 0.
    units = amount;
  } else if (source_kind == 0 && target_kind == storage) {
    if (!bag_slot(source_slot)) return refuse();
    source = source_slot + bag_page * ITEM_BAG_SLOTS;
    target = target_slot;
    units = amount;
  }
  plat::ByteWriter w;
  w.u16(low16(source));
  w.u16(low16(source_kind));
  w.u16(low16(target));
  w.u16(low16(target_kind));
  // The amount must fit one byte: 300 goes out as 255 and -5 as 0.
  w.u8(static_cast<uint8_t>(std::clamp(units, 0, 255)));
  w.u8(0);
  return send(MSG_ITEM_MOVE, 0, &w);
}

int item_send_take_off(int32_t place, int32_t second, int32_t target_slot, int32_t target_kind) {
  const ITEM_CONTAINERS& c = item_containers();
  item_drag.target_kind = target_kind;
  int32_t code = target_slot;
  bool free = true;
  if (target_kind == 0) {
    if (target_slot == -1) {
      // Bag slot -1 goes out as 0xFFFF with no free-slot check.
      code = 0xFFFF;
    } else {
      // Only an empty target (id -1) on the current page passes.
      free = bag_slot(target_slot) && c.pages[bag_page].slots[target_slot].id == -1;
      code = target_slot + bag_page * ITEM_BAG_SLOTS;
    }
  } else if (target_kind == 2) {
    free = bank_slot(target_slot) && c.bank_working.slots[target_slot].id == -1;
    code = target_slot + c.bank_page * ITEM_BANK_SLOTS;
  } else if (target_kind >= 3) {
    // Kinds 3 and up send the storage slot with no page offset.
    free = storage_slot(target_slot) && c.storage.slots[target_slot].id == -1;
  }
  if (!free) return refuse();
  plat::ByteWriter w;
  w.u16(low16(place));
  w.u16(low16(second));
  w.u16(low16(code));
  w.u16(low16(target_kind));
  w.u16(0);
  // The place goes out both as the message value and in the payload.
  return send(MSG_ITEM_TAKE_OFF, place, &w);
}

int item_request_details(int32_t kind, int32_t slot) {
  // An equipped place sends 0x50000 + slot with no page offset, so place 3 goes out as 0x50003.
  if (kind == 5) return send(MSG_ITEM_DETAILS, 0x50000 + slot);
  return send(MSG_ITEM_DETAILS,
              static_cast<int32_t>((static_cast<uint32_t>(kind) << 16) | low16(slot + bag_page * ITEM_BAG_SLOTS)));
}

int item_request_offer_details(int32_t kind, int32_t place) {
  return send(MSG_ITEM_OFFER_DETAILS,
              static_cast<int32_t>((static_cast<uint32_t>(kind) << 16) | low16(place + bag_page * ITEM_BAG_SLOTS)));
}
