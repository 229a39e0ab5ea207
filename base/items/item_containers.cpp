/*
 * Owns the single container instance and every operation on it. A place decoded from a code picks
 * a slot and its detail copy. Replies write through item_place_store, which logs each change. The
 * windows act on working copies: loading copies the current page in, and committing writes back
 * only the head fields. No function that takes an ITEM_PLACE checks its range, so callers must
 * pass places that item_decode_code accepted.
 */
#include "base/items/item_containers.h"

#include <cstdio>
#include <cstring>

#include "base/items/bag_page.h"
#include "core/reset/module_resets.h"
#include "plat/platform.h"

namespace {

// Reached through item_containers() by reference; every function here reads and writes it
// directly.
ITEM_CONTAINERS g_items;

void empty_offer(ITEM_OFFER_GROUP& g) { g = ITEM_OFFER_GROUP{}; }

// The memset must come first, because the calls after it write the non-zero empty states over
// those zeroes. item_clear_bags also sets the offer codes back to -1 and sets bag_page to 0.
void containers_reset() {
  std::memset(static_cast<void*>(&g_items), 0, sizeof g_items);
  item_clear_bags();
  for (BANK_PAGE& b : g_items.bank)
    for (ITEM_SLOT& s : b.slots) item_slot_clear_half(s);
  for (ITEM_SLOT& s : g_items.bank_working.slots) item_slot_clear_half(s);
  for (ITEM_SLOT& s : g_items.equipped.slots) item_slot_clear_half(s);
  for (ITEM_SLOT& s : g_items.storage.slots) item_slot_clear_half(s);
  item_page_clear(g_items.working);
}
MODULE_RESET("item containers", containers_reset);

// An out-of-range bank_page falls back to page 0: for example, 5 or -1 both give 0.
int32_t current_bank_page() {
  const int32_t p = g_items.bank_page;
  return p >= 0 && p < ITEM_BANK_PAGES ? p : 0;
}

}  // namespace

// Same fallback for the bag: bag_page 4 or -1 gives page 0, so the page indexes below stay in
// range.
int32_t item_current_bag_page() { return bag_page >= 0 && bag_page < ITEM_BAG_PAGES ? bag_page : 0; }

ITEM_CONTAINERS& item_containers() { return g_items; }

// Storage, and any enum value not listed, leave the switch and take the storage slots.
ITEM_SLOT& item_place_slot(const ITEM_PLACE& p) {
  switch (p.container) {
    case ItemContainer::Bag: return g_items.pages[p.page].slots[p.slot];
    case ItemContainer::Equipped: return g_items.equipped.slots[p.slot];
    case ItemContainer::Bank: return g_items.bank[p.page].slots[p.slot];
    case ItemContainer::Storage: break;
  }
  return g_items.storage.slots[p.slot];
}

ITEM_BODY& item_place_detail(const ITEM_PLACE& p) {
  switch (p.container) {
    case ItemContainer::Bag: return g_items.pages[p.page].details[p.slot];
    case ItemContainer::Equipped: return g_items.equipped.details[p.slot];
    case ItemContainer::Bank: return g_items.bank[p.page].details[p.slot];
    case ItemContainer::Storage: break;
  }
  return g_items.storage.details[p.slot];
}

// The memset also zeroes loaded, selected and chosen_amount. The offers are assigned afterwards
// because the memset leaves their codes at 0, while an empty group has codes of -1.
void item_page_clear(ITEM_BAG_PAGE& page) {
  std::memset(static_cast<void*>(&page), 0, sizeof page);
  for (ITEM_SLOT& s : page.slots) item_slot_clear_half(s);
  page.own_trade = ITEM_TRADE_OFFER{};
  page.partner_trade = ITEM_TRADE_OFFER{};
}

// Each page gets item_page_clear and then item_slot_clear_word on every slot. bag_page is left
// alone, unlike in item_clear_bags.
void item_clear_pages() {
  for (ITEM_BAG_PAGE& page : g_items.pages) {
    item_page_clear(page);
    for (ITEM_SLOT& s : page.slots) item_slot_clear_word(s);
  }
  empty_offer(g_items.give);
}

void item_clear_bags() {
  item_clear_pages();
  bag_page = 0;
}

// The store comes before the report, so the debug line shows the new id and amount.
void item_place_store(const ITEM_PLACE& place, const ITEM_SLOT& slot) {
  item_place_slot(place) = slot;
  item_place_report(item_encode_place(place));
}

// A code that does not decode returns without output. A valid code reads the slot back, so the
// line shows whatever that place holds now.
void item_place_report(uint32_t code) {
  ITEM_PLACE place;
  if (!item_decode_code(code, &place)) return;
  const ITEM_SLOT& slot = item_place_slot(place);
  char line[64];
  std::snprintf(line, sizeof line, "item 0x%x %d %d", code, slot.id, slot.amount);
  plat::get().debugOut(line);
}

namespace {
// A loaded page is copied whole; otherwise the copy is zeroed with its slots emptied.
template <class Page>
void load_working(const Page& page, Page& working) {
  // The copy includes the loaded flag. An unloaded page leaves the working copy with loaded 0 and
  // its slots emptied.
  if (page.loaded) {
    working = page;
    return;
  }
  std::memset(static_cast<void*>(&working), 0, sizeof working);
  for (ITEM_SLOT& s : working.slots) item_slot_clear_half(s);
}
}  // namespace

// Both use the clamped page, so an out-of-range bag_page or bank_page loads page 0.
void item_page_load_working() { load_working(g_items.pages[item_current_bag_page()], g_items.working); }
void bank_page_load_working() { load_working(g_items.bank[current_bank_page()], g_items.bank_working); }

// loaded, slots and details of the page keep their values, so slot edits made in the working copy
// are not carried back here.
void item_page_commit_working() {
  ITEM_BAG_PAGE& page = g_items.pages[item_current_bag_page()];
  const ITEM_BAG_PAGE& w = g_items.working;
  page.selected = w.selected;
  page.chosen_amount = w.chosen_amount;
  page.own_trade = w.own_trade;
  page.partner_trade = w.partner_trade;
}

// The slot is serialized with item_slot_write and only its first 20 bytes become the head; the
// detail copy fills the 252-byte body.
ITEM_DEF item_record_of(const ITEM_SLOT& slot, const ITEM_BODY& detail) {
  ITEM_DEF record;
  plat::ByteWriter w;
  item_slot_write(w, slot);
  std::memcpy(record.bytes, w.data().data(), ITEM_HEAD_SIZE);
  item_def_set_body(record, detail);
  return record;
}

bool item_slot_as_def(ITEM_DEF* out, int32_t page, int32_t slot) {
  // The record is zeroed before the range check, so a false return still leaves a defined,
  // all-zero record.
  std::memset(out->bytes, 0, sizeof out->bytes);
  if (page < 0 || page >= ITEM_BAG_PAGES || slot < 0 || slot >= ITEM_BAG_SLOTS) return false;
  *out = item_record_of(g_items.pages[page].slots[slot], g_items.pages[page].details[slot]);
  return true;
}

// Equipped places only get amount 0, and only when loaded; the id stays. Bag places need a loaded
// page, and bank and storage codes change nothing. Example: with amount 5, taking 3 leaves 2,
// while taking 5 or 999 sets amount 0 and id -1.
void item_slot_take(uint32_t code, int32_t amount) {
  ITEM_PLACE p;
  if (!item_decode_code(code, &p)) return;
  if (p.container == ItemContainer::Equipped) {
    if (g_items.equipped.loaded) g_items.equipped.slots[p.slot].amount = 0;
    return;
  }
  if (p.container != ItemContainer::Bag || !g_items.pages[p.page].loaded) return;
  ITEM_SLOT& s = g_items.pages[p.page].slots[p.slot];
  if (s.id == -1) {
    s.amount = 0;
  } else if (amount >= s.amount) {
    s.amount = 0;
    s.id = -1;
  } else {
    s.amount -= amount;
  }
}
