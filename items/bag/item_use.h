// Using and dropping a bag item, with the questions some items ask first.
#pragma once
#include <cstdint>

constexpr int32_t ITEM_USE_BAG = 0;
constexpr int32_t ITEM_USE_BANK = 2;

// Uses the item of a slot (mode 0 the bag's current page, 2 the bank page); true when handled.
bool item_confirm_use(int32_t slot, int32_t mode);
// Asks before dropping the item of a bag slot of the working copy; a locked item is refused.
void item_confirm_drop(int32_t slot);
