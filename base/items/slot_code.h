// Slot codes: one 32-bit number names a place in any container. The top byte chooses the
// container: 0 a bag page (page x 24 + slot), 1 the equipped items, 2 a bank page
// (page x 36 + slot), 3 the second storage. Every code is decoded and checked here once.
#pragma once
#include <cstdint>

constexpr int32_t ITEM_BAG_PAGES = 4;
constexpr int32_t ITEM_BAG_SLOTS = 24;
constexpr int32_t ITEM_EQUIPPED_PLACES = 7;
constexpr int32_t ITEM_BANK_PAGES = 2;
constexpr int32_t ITEM_BANK_SLOTS = 36;
constexpr int32_t ITEM_STORAGE_SLOTS = 36;

constexpr uint32_t ITEM_CODE_EQUIPPED = 0x01000000;
constexpr uint32_t ITEM_CODE_BANK = 0x02000000;
constexpr uint32_t ITEM_CODE_STORAGE = 0x03000000;

enum class ItemContainer : uint8_t { Bag, Equipped, Bank, Storage };

struct ITEM_PLACE {
  ItemContainer container;
  int32_t page;  // bag 0-3, bank 0-1, else 0
  int32_t slot;  // within the page (or the equipped places, or the storage)
};

// False for a code that names no place (an unknown top byte, a page or slot out of range).
bool item_decode_code(uint32_t code, ITEM_PLACE* out);
uint32_t item_encode_place(const ITEM_PLACE& place);
