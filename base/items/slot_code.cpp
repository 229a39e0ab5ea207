/*
 * Turns a slot code into its container, page and slot, with a range check, and turns a place back
 * into a code. The top byte picks the container and the low 24 bits hold the index within it.
 */
#include "base/items/slot_code.h"

bool item_decode_code(uint32_t code, ITEM_PLACE* out) {
  const uint32_t low = code & 0x00FFFFFFu;
  ITEM_PLACE p{ItemContainer::Bag, 0, 0};
  switch (code >> 24) {
    case 0:
      // Bag indexes run 0..95 (4 pages of 24); example: 50 decodes to page 2, slot 2.
      if (low >= static_cast<uint32_t>(ITEM_BAG_PAGES * ITEM_BAG_SLOTS)) return false;
      p = {ItemContainer::Bag, static_cast<int32_t>(low) / ITEM_BAG_SLOTS, static_cast<int32_t>(low) % ITEM_BAG_SLOTS};
      break;
    case 1:
      if (low >= static_cast<uint32_t>(ITEM_EQUIPPED_PLACES)) return false;
      p = {ItemContainer::Equipped, 0, static_cast<int32_t>(low)};
      break;
    case 2:
      // Bank indexes run 0..71 (2 pages of 36); example: 0x02000028 has index 40, which is page 1,
      // slot 4.
      if (low >= static_cast<uint32_t>(ITEM_BANK_PAGES * ITEM_BANK_SLOTS)) return false;
      p = {ItemContainer::Bank, static_cast<int32_t>(low) / ITEM_BANK_SLOTS,
           static_cast<int32_t>(low) % ITEM_BANK_SLOTS};
      break;
    case 3:
      if (low >= static_cast<uint32_t>(ITEM_STORAGE_SLOTS)) return false;
      p = {ItemContainer::Storage, 0, static_cast<int32_t>(low)};
      break;
    // Top bytes 4 and above name no container.
    default: return false;
  }
  // out may be null, which only checks the code.
  if (out) *out = p;
  return true;
}

// Does no range check; example: bank page 1, slot 4 gives 0x02000000 + 36 + 4 = 0x02000028.
uint32_t item_encode_place(const ITEM_PLACE& place) {
  const uint32_t slot = static_cast<uint32_t>(place.slot);
  const uint32_t page = static_cast<uint32_t>(place.page);
  switch (place.container) {
    case ItemContainer::Bag: return page * ITEM_BAG_SLOTS + slot;
    case ItemContainer::Equipped: return ITEM_CODE_EQUIPPED + slot;
    case ItemContainer::Bank: return ITEM_CODE_BANK + page * ITEM_BANK_SLOTS + slot;
    case ItemContainer::Storage: return ITEM_CODE_STORAGE + slot;
  }
  // Reached only for a container value outside the four enumerators.
  return 0;
}
