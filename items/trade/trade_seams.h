// What the item containers need of the trade window before it is built: the partner (0 = no
// trade), the tab the window shows (1 = pets) and the value typed into its gold box.
#pragma once
#include <cstdint>

struct TRADE_SEAMS {
  int32_t partner_id;
  int32_t tab;
  int32_t gold_box_value;
};
extern TRADE_SEAMS trade_seams;

constexpr int32_t TRADE_TAB_PETS = 1;
