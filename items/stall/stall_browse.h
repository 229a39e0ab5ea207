// Another player's stall as its goods list arrived (STALL_GOODS) and the browse window that buys
// from it (kept in the stall-browse slot of WINDOW_SLOTS).
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"
#include "ui/item_words.h"  // stall_browse_owner, the browsed stall's owner

constexpr int32_t STALL_ITEM_ROWS = 24;
constexpr int32_t STALL_PET_ROWS = 14;
constexpr uint32_t STALL_PET_PICTURE_BASE = 10000;

struct STALL_ROW {
  uint32_t goods;
  uint32_t picture;  // an icon index below 10000, else 10000 + the pet's look
  uint32_t price;
  uint8_t units;
};

struct STALL_GOODS {
  STALL_ROW items[STALL_ITEM_ROWS];
  int32_t item_count;
  STALL_ROW pets[STALL_PET_ROWS];
  int32_t pet_count;
  int32_t tab;       // 0 items, 1 pets
  int32_t selected;  // the row of the tab, -1 none
};
extern STALL_GOODS stall_goods;

constexpr int32_t BROWSE_HIT_CLOSE = 0, BROWSE_HIT_BUY = 1, BROWSE_HIT_TAB_ITEMS = 2, BROWSE_HIT_TAB_PETS = 3,
                  BROWSE_HIT_GRID = 100;

// Removes the browse window when open, else opens it with the buy amount box.
void stall_browse_toggle();
// Removes the browse window when open, running its closed function (no request).
void stall_browse_close();
// Every close: the amount field deactivated. Only its close control and a right click tell the
// stall's owner the player left.
void stall_browse_window_closed(WindowCloseBy by);
// The element under a point relative to the window's corner, -1 none.
int32_t stall_browse_hit(int32_t x, int32_t y);
// Whether the pet limit by level lets a player of that level with that many pets buy one more.
bool stall_pet_level_allows(uint32_t level, int32_t pet_count);
