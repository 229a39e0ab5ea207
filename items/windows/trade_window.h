// The player trade: the request, the trade window over the bag page's two offer groups, and the
// close that the server's confirm and cancel and the close-all of the game screen share. The
// partner, the tab and the gold typed into the gold box are trade_state's words.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

// The window's elements (relative to its corner) as its hit test reports them.
constexpr int32_t TRADE_HIT_CLOSE = 0, TRADE_HIT_CONFIRM = 1, TRADE_HIT_TAB_ITEMS = 2, TRADE_HIT_TAB_PETS = 3;
constexpr int32_t TRADE_HIT_GRID = 100, TRADE_HIT_OWN = 200, TRADE_HIT_TOGGLE = 300, TRADE_HIT_PARTNER = 500;
// Own entries from 100 are pets; partner entries from 10000 are pets of look (entry - 10000).
constexpr int32_t TRADE_OWN_PET_BASE = 100;
constexpr int32_t TRADE_PARTNER_PET_BASE = 10000;

// Asks the picked player for a trade (0x80001): not over the stall set-up window or a modal box.
void trade_request_start();
// Opens the window with both offers empty: 0, or -2 when it is open already.
int32_t trade_open_window();
// While the window is open, the gold box's limit is the gold balance (the balance may come after
// the open, with the item list the open asks for).
void trade_gold_limit_follow();
// The element under a point relative to the window's corner, -1 none.
int32_t trade_hit(int32_t x, int32_t y);
// The trade gold box's value.
int32_t trade_gold_box_value();
// Every close of the window: the gold field leaves the edit list. The partnership and the server's
// trade end only by trade_close_window (the server's answer, the close-all's cancel).
void trade_window_closed(WindowCloseBy by);
