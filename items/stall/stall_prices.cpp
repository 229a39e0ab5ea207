/*
 * Holds the own stall's slot prices and open flag, both zeroed on module reset.
 */
#include "items/stall/stall_prices.h"

#include "core/reset/module_resets.h"

STALL_PRICES stall_prices = {};
uint8_t stall_own_open = 0;

void stall_price_clear(int32_t slot) {
  // Only a priced, in-range slot lowers the count, so the count keeps matching the priced slots.
  if (slot < 0 || slot >= 24 || stall_prices.price[slot] == 0) return;
  stall_prices.price[slot] = 0;
  --stall_prices.count;
}

MODULE_RESET("stall prices", [] {
  stall_prices = STALL_PRICES{};
  stall_own_open = 0;
});
