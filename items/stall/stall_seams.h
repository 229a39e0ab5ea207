// What the item Parts need of the own stall before its set-up window is built: the price of
// each slot of bag page 0 with the count of priced slots (item moves and drops keep them in
// step), and whether the own stall is open.
#pragma once
#include <cstdint>

struct STALL_PRICES {
  int32_t price[24];
  int32_t count;
};
extern STALL_PRICES stall_prices;
extern uint8_t stall_own_open;

// Clears the price of a page-0 slot that has one, lowering the count.
void stall_price_clear(int32_t slot);
