/*
 * Restore requests and item use on a pet. The restore messages carry no argument or payload. Item
 * use turns a slot on the current bag page into an index across all pages.
 */
#include "base/items/bag_page.h"
#include "base/net/net_link.h"
#include "base/requests/requests.h"
#include "base/state/player_state.h"
#include "plat/bytes.h"

namespace {

// Slots per bag page: slot 5 on page 2 is sent as 5 + 24 * 2 = 53.
constexpr uint32_t kBagPageSlots = 24;

}  // namespace

int req_restore_player_hp() { return net_send_world(0xd0001, 0, nullptr, 0); }

int req_restore_player_mp() { return net_send_world(0xd0002, 0, nullptr, 0); }

int req_restore_pet_hp(uint32_t) { return net_send_world(0xd0003, 0, nullptr, 0); }

int req_restore_pet_mp(uint32_t) { return net_send_world(0xd0004, 0, nullptr, 0); }

void req_pet_use_item(uint32_t item_id, uint32_t value) {
  // Without the item-use flag nothing is sent.
  if (!player_state.item_use) return;
  plat::ByteWriter w;
  w.u32(value + kBagPageSlots * static_cast<uint32_t>(bag_page));
  net_send_world(0xd0005, static_cast<int32_t>(item_id), w.data().data(), static_cast<uint32_t>(w.size()));
}
