// The trade window's state that the item containers and the trade messages share: the partner
// (0 = no trade), the tab the window shows (1 = pets) and the value typed into its gold box.
#pragma once
#include <cstdint>

struct TRADE_STATE {
  int32_t partner_id;
  int32_t tab;
  int32_t gold_box_value;
};
extern TRADE_STATE trade_state;

constexpr int32_t TRADE_TAB_PETS = 1;
