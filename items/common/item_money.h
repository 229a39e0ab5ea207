// The player's money as the item replies report it: the money record (pocket gold, bank gold and
// a third value) and the gold- and silver-ingot balances.
#pragma once
#include <cstdint>

struct ITEM_MONEY {
  int32_t pocket;
  int32_t bank;
  int32_t third;
  uint8_t loaded;  // a money record has arrived
  int32_t gold_ingots;
  int32_t silver_ingots;
};
extern ITEM_MONEY item_money;
