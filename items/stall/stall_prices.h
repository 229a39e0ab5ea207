// The own stall's item prices and run state, shared by the bag, the item moves and the stall's
// set-up window: the price of each slot of bag page 0 with the count of priced slots (item moves
// and drops keep them in step), and whether the own stall is open.
#pragma once
#include <cstdint>

#include "ui/item_words.h"

struct STALL_PRICES {
  int32_t price[24];
  int32_t count;
};
extern STALL_PRICES stall_prices;
extern uint8_t stall_own_open;
// stall_set_window_hidden, the set-up window hidden while the stall runs: ui/item_words.h.

// Clears the price of a page-0 slot that has one, lowering the count.
void stall_price_clear(int32_t slot);
