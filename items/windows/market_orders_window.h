// The player's own open orders on the ingot market: a window of the window lists with a buy
// and a sell tab, 11 rows a page and the two totals the server sends.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

void market_orders_toggle();
// Every close says so on the debugger output.
void market_orders_window_closed(WindowCloseBy by);
// One row's time as "month.day hour" of the local time (month 1 to 12).
void market_order_time_text(char (&out)[32], uint32_t seconds);

constexpr int32_t MARKET_ORDERS_ROWS = 11;
constexpr int32_t MARKET_ORDERS_HIT_BUY = 0, MARKET_ORDERS_HIT_SELL = 1, MARKET_ORDERS_HIT_CLOSE = 2,
                  MARKET_ORDERS_HIT_UP = 3, MARKET_ORDERS_HIT_DOWN = 4;
int32_t market_orders_hit(int32_t x, int32_t y);
