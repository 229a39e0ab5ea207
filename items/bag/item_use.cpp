/*
 * Handles using and dropping the item in a bag slot or bank slot. item_confirm_use checks the
 * throttle, the slot range and which storage windows are open, then takes one of three paths: it
 * sends a bank use value, sends a bag use value straight away, or, for a fixed list of item ids,
 * opens a confirm box whose yes-action sends that value. g_used_slot keeps the last bag slot sent
 * down either bag path, and the module reset sets it back to -1. item_confirm_drop asks through
 * the same confirm box and answers a locked item with a system message instead.
 */
#include "items/bag/item_use.h"

#include <cstdio>

#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "base/windows/confirm_box.h"
#include "base/windows/message_box.h"
#include "base/windows/window_slots.h"
#include "core/reset/module_resets.h"
#include "items/common/item_requests.h"
#include "items/handlers/item_text.h"

namespace {

int32_t g_used_slot = -1;
MODULE_RESET("item use", [] { g_used_slot = -1; });

// Items that ask before they are used.
bool asks_first(int32_t id) {
  // A linear search over sixteen ids; any id not listed is used without a question.
  static constexpr int32_t k_ids[] = {49175, 49176, 49177, 49179, 83027,  83028,  83029,  83031,
                                      84004, 84005, 84029, 84030, 180002, 180003, 180024, 180025};
  for (int32_t i : k_ids)
    if (i == id) return true;
  return false;
}

}  // namespace

bool item_confirm_use(int32_t slot, int32_t mode) {
  if (item_use_throttled()) return false;
  const ITEM_CONTAINERS& c = item_containers();
  // The bank mode is checked against ITEM_BANK_SLOTS and every other mode against ITEM_BAG_SLOTS,
  // so an out-of-range slot never reaches the slot array.
  if (slot < 0 || slot >= (mode == ITEM_USE_BANK ? ITEM_BANK_SLOTS : ITEM_BAG_SLOTS)) return false;
  const bool both_banks = window_slots[WindowKind::Bank] >= 0 && window_slots[WindowKind::SecondStorage] >= 0;
  const int32_t id = c.working.slots[slot].id;
  // While both the bank and the second storage window are open, a bag slot may only be used when
  // its item is gear.
  if (both_banks && mode == ITEM_USE_BAG && !item_is_gear(static_cast<uint32_t>(id))) return false;
  // Before the working copy is loaded the call counts as handled but sends nothing.
  if (!c.working.loaded) return true;
  if (mode == ITEM_USE_BANK) {
    // The bank value is ITEM_CODE_BANK plus the slot's index across all bank pages; for example,
    // slot 3 on bank page 1 gives ITEM_CODE_BANK + 3 + ITEM_BANK_SLOTS.
    item_send_use_value(
        static_cast<int32_t>(ITEM_CODE_BANK + static_cast<uint32_t>(slot + c.bank_page * ITEM_BANK_SLOTS)));
    return true;
  }
  item_drag.target_kind = DRAG_TARGET_EQUIP;
  g_used_slot = slot;
  // The bag's index across pages; for example, slot 2 on page 1 gives 2 + ITEM_BAG_SLOTS.
  const int32_t value = slot + bag_page * ITEM_BAG_SLOTS;
  if (!asks_first(id)) {
    item_send_use_value(value);
    return true;
  }
  const ITEM_DEF* def = item_find_def(static_cast<uint32_t>(id));
  // With no definition for the id, nothing is asked and nothing is sent.
  if (!def) return true;
  char question[CONFIRM_QUESTION_MAX + 1];
  // snprintf cuts a long item name so the question fits CONFIRM_QUESTION_MAX characters.
  std::snprintf(question, sizeof question, "Are you sure to use #G%s#N?",
                std::string(item_body_text(item_def_body(*def), ItemText::Name)).c_str());
  confirm_box_open(
      question, [value] { item_send_use_value(value); }, nullptr);
  return true;
}

void item_confirm_drop(int32_t slot) {
  if (slot < 0 || slot >= ITEM_BAG_SLOTS) return;
  const ITEM_SLOT& s = item_containers().working.slots[slot];
  // An empty slot (id -1) or one with no units is ignored without a message.
  if (s.id == -1 || s.amount < 1) return;
  if (s.locked) {
    show_system_message(ITEM_TEXT_LOCKED, 0);
    return;
  }
  confirm_box_open(
      "Are you sure to drop?#83", [] { item_send_drop(); }, nullptr);
}
