// The own stall: the pet prices beside the item prices of stall_prices, the tab, the stall name
// and the openings, the set-up window (kept in the own-stall slot of WINDOW_SLOTS) and the
// request that opens the stall.
#pragma once
#include <cstdint>

#include "base/state/pet_table.h"
#include "base/windows/window_kinds.h"

constexpr int32_t STALL_NAME_SIZE = 20;
constexpr int32_t STALL_NAME_USED = 15;
constexpr int32_t STALL_TAB_PETS = 1;

struct OWN_STALL {
  int32_t pet_price[PET_COUNT];
  int32_t tab;
  int32_t selected;  // the selected cell of the tab shown
  char name[STALL_NAME_SIZE];
  uint32_t openings;
};
extern OWN_STALL own_stall;

constexpr int32_t STALL_HIT_CLOSE = 0, STALL_HIT_OPEN = 1, STALL_HIT_PRICE = 2, STALL_HIT_TAB_ITEMS = 3,
                  STALL_HIT_TAB_PETS = 4, STALL_HIT_GRID = 100;

// Toggles the set-up window; refused (chat line) while the own character is busy or not standing.
void stall_open_setup_window();
// 0x120001 with the priced count, the 15-byte name and one record per priced entry. False, with
// "goods number error", when the entries found fall short of the count.
bool stall_goods_send();
// The name box's text cut to the stall name's 15 bytes, never inside a character.
void stall_name_from_box(char (&out)[STALL_NAME_SIZE]);
// The element under a point relative to the window's corner, -1 none.
int32_t stall_setup_hit(int32_t x, int32_t y);
// Every close: the name and price fields deactivated. Only its close control tells the server the
// stall is closed.
void stall_setup_window_closed(WindowCloseBy by);
