// The small amount window: how many units a split, a bank move or a storage move takes.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

// The amount modes: what OK does with the amount.
constexpr int32_t AMOUNT_MODE_DEPOSIT = 0;
constexpr int32_t AMOUNT_MODE_WITHDRAW = 1;
constexpr int32_t AMOUNT_MODE_SPLIT = 3;
constexpr int32_t AMOUNT_MODE_TO_STORAGE = 4;
constexpr int32_t AMOUNT_MODE_FROM_STORAGE = 5;

struct AMOUNT_WINDOW {
  uint8_t pending;        // an amount was chosen for the pick
  int32_t chosen;         // at least 1
  int32_t typed;          // the edit box's value as last read
  int32_t reserved_page;  // the bag place whose shown amount the typed amount reduces; -1 none
  int32_t reserved_slot;
  // The places OK acts on: a bag slot and a bank or storage slot.
  int32_t bag_slot;
  int32_t other_slot;
};
extern AMOUNT_WINDOW amount_window;

// Opens (or, when open, closes) the window for the drag's amount mode.
void item_open_amount_window();
// Every close: the field leaves the edit list; but for the toggle's, the pick ends and the amount
// starts afresh as Cancel leaves them (OK has acted by then).
void amount_window_closed(WindowCloseBy by);
