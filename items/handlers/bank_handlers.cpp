// The bank's replies: gold and item results, the bank list and the second storage's list.
// Entries are read whole before anything changes; a trailing part of an entry is ignored.
#include <vector>

#include "base/items/item_containers.h"
#include "base/windows/message_box.h"
#include "items/common/bank_requests.h"
#include "items/containers/item_entry.h"
#include "items/handlers/items_handlers.h"
#include "items/windows/bank_window.h"

namespace {

// Only whole 88-byte entries are read: a 200-byte payload gives 2 entries, and its last 24 bytes
// are dropped.
std::vector<ITEM_ENTRY_MSG> whole_entries(net_msg::Payload payload) {
  const int64_t count = payload.size() / ITEM_ENTRY_SIZE;
  plat::ByteReader r = payload.records(count, ITEM_ENTRY_SIZE);
  std::vector<ITEM_ENTRY_MSG> out;
  for (int64_t i = 0; i < count; ++i) out.push_back(item_entry_read(r));
  return out;
}

// The low 24 bits of a code give the index; the high byte is replaced by the container's base
// code.
constexpr uint32_t INDEX_MASK = 0x00FFFFFFu;

}  // namespace

void bank_on_deposit_gold_result(uint32_t, int32_t result, net_msg::Payload) {
  if (result == -1) show_message_box("Deposit gold error, please contact GM!", 1);
}

void bank_on_withdraw_gold_result(uint32_t, int32_t result, net_msg::Payload) {
  if (result == -1) show_message_box("Withdraw gold error, please contact GM!", 1);
}

// -1 and -2 tell which side is full; other results show nothing.
void bank_on_item_move_result(uint32_t, int32_t result, net_msg::Payload) {
  if (result == -1) show_message_box("Your pocket is full!", 1);
  if (result == -2) show_message_box("You bank is full!", 1);
}

void bank_on_withdraw_item_result(uint32_t, int32_t result, net_msg::Payload) {
  if (result == -1) show_message_box("Withdraw item error, please contact GM!", 1);
}

// Both pages are emptied and filled; only page 0 counts as loaded.
void bank_on_list(uint32_t, int32_t, net_msg::Payload payload) {
  // Entries are read before the pages are emptied, so a read that throws leaves the old bank
  // intact.
  const std::vector<ITEM_ENTRY_MSG> entries = whole_entries(payload);
  ITEM_CONTAINERS& c = item_containers();
  for (BANK_PAGE& page : c.bank) {
    page.loaded = 0;
    page.words[0] = page.words[1] = 0;
    for (ITEM_SLOT& s : page.slots) item_slot_clear_half(s);
  }
  for (ITEM_ENTRY_MSG e : entries) {
    const uint32_t index = e.code & INDEX_MASK;
    // Indexes beyond all bank pages are skipped rather than applied.
    if (index >= static_cast<uint32_t>(ITEM_BANK_PAGES * ITEM_BANK_SLOTS)) continue;
    e.code = ITEM_CODE_BANK + index;
    item_entry_apply(e);
  }
  c.bank[0].loaded = 1;
}

void bank_on_open(uint32_t, int32_t kind, net_msg::Payload payload) {
  const std::vector<ITEM_ENTRY_MSG> entries = whole_entries(payload);
  SECOND_STORAGE& storage = item_containers().storage;
  for (ITEM_SLOT& s : storage.slots) item_slot_clear_half(s);
  // An empty payload counts as loaded at once. Otherwise the storage becomes loaded only when an
  // entry's item has a definition.
  if (payload.empty()) storage.loaded = 1;
  for (ITEM_ENTRY_MSG e : entries) {
    const uint32_t index = e.code & INDEX_MASK;
    if (index >= static_cast<uint32_t>(ITEM_STORAGE_SLOTS)) continue;
    e.code = ITEM_CODE_STORAGE + index;
    item_entry_apply(e);
    if (item_find_def(static_cast<uint32_t>(e.slot.id))) storage.loaded = 1;
  }
  // The kind from the message value becomes the storage kind that item_send_move matches. The
  // window then toggles even when no entry applied.
  bank_storage_kind = kind;
  bank_toggle_storage_window();
}
