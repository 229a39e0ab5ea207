// The item replies that list entries: the whole bag (0x70001), slot updates (0x70002, 0x70011)
// and the equipped items (0x7000a). Every entry is read before anything changes.
#include <vector>

#include "base/items/item_containers.h"
#include "base/sound/hud_sound.h"
#include "base/state/player_state.h"
#include "base/windows/window_slots.h"
#include "items/common/item_owner.h"
#include "items/containers/item_entry.h"
#include "items/handlers/items_handlers.h"

namespace {

std::vector<ITEM_ENTRY_MSG> read_entries(plat::ByteReader r, int64_t count) {
  std::vector<ITEM_ENTRY_MSG> out;
  for (int64_t i = 0; i < count; ++i) out.push_back(item_entry_read(r));
  return out;
}

std::vector<ITEM_ENTRY_MSG> counted_entries(net_msg::Payload payload, int32_t count) {
  return read_entries(payload.records(count, ITEM_ENTRY_SIZE), count);
}

bool bag_code(uint32_t code) { return (code >> 24) == 0; }

}  // namespace

void item_on_list(uint32_t, int32_t, net_msg::Payload payload) {
  const int64_t whole = payload.size() / ITEM_ENTRY_SIZE;
  const std::vector<ITEM_ENTRY_MSG> entries = read_entries(payload.records(whole, ITEM_ENTRY_SIZE), whole);
  item_clear_pages();
  for (const ITEM_ENTRY_MSG& e : entries)
    if (bag_code(e.code)) item_entry_apply(e);  // a page above 3 names no place and is skipped
  if (!player_state.details_valid) return;      // the own record has not arrived
  const int32_t grade = item_owner.bag_grade < 3 ? item_owner.bag_grade : 3;
  for (int32_t page = 0; page <= grade; ++page) item_containers().pages[page].loaded = 1;
}

// Bag entries in full; the others go to the bank page (and its working copy while the bank
// window shows that page), the equipped items or the storage, as their codes say.
void item_on_slots_update(uint32_t, int32_t count, net_msg::Payload payload) {
  const std::vector<ITEM_ENTRY_MSG> entries = counted_entries(payload, count);
  ITEM_CONTAINERS& c = item_containers();
  for (const ITEM_ENTRY_MSG& e : entries) {
    ITEM_PLACE place;
    if (!item_entry_apply(e) || !item_decode_code(e.code, &place)) continue;
    if (place.container == ItemContainer::Bank && place.page == c.bank_page && window_slots[WindowKind::Bank] >= 0) {
      c.bank_working.slots[place.slot] = c.bank[place.page].slots[place.slot];
      c.bank_working.details[place.slot] = c.bank[place.page].details[place.slot];
    }
  }
  hud_play_sound("EFC\\Back044.wav");
}

void item_on_slot_update(uint32_t, int32_t, net_msg::Payload payload) {
  plat::ByteReader r = payload.reader();
  const ITEM_ENTRY_MSG e = item_entry_read(r);
  if (bag_code(e.code)) item_entry_apply(e);
}

void item_on_container_list(uint32_t, int32_t count, net_msg::Payload payload) {
  std::vector<ITEM_ENTRY_MSG> entries = counted_entries(payload, count);
  for (ITEM_ENTRY_MSG& e : entries) {
    const uint32_t index = e.code & 0x00FFFFFFu;
    if (index >= static_cast<uint32_t>(ITEM_EQUIPPED_PLACES)) continue;
    e.code = ITEM_CODE_EQUIPPED + index;
    item_entry_apply(e);
  }
  item_containers().equipped.loaded = 1;
}
