// The ingot market's three modal windows that the server's macro commands open: the sell-order
// and buy-order windows (units and unit price) and the market window (the best offers and bids,
// traded against with a number of units). Each is a handler in the game screen's modal slot.
#pragma once
#include <cstddef>
#include <cstdint>

class CAmountEdit;

// The boxes: units (the shared amount box) and unit price.
CAmountEdit& market_units_box();
CAmountEdit& market_price_box();

// What the macro commands do: place the boxes and install the handler.
void market_open_sell_window();
void market_open_buy_window();
void market_open_window();
void market_sell_window_run();
void market_buy_window_run();
void market_window_run();

// The questions the confirm boxes ask, whole (the box shows what fits).
constexpr size_t MARKET_QUESTION_SIZE = 256;
void market_order_question(char (&out)[MARKET_QUESTION_SIZE], int32_t units, int32_t price, int64_t total,
                           double charge, int64_t left_units, int64_t left_gold);
void market_trade_question(char (&out)[MARKET_QUESTION_SIZE], int32_t units, int32_t price, int64_t total,
                           int64_t left_units, int64_t left_gold);

// The market window's controls under a point relative to its corner.
constexpr int32_t MARKET_HIT_TRADE = 0, MARKET_HIT_CLOSE = 1, MARKET_HIT_ORDERS = 2, MARKET_HIT_OFFER_UP = 3,
                  MARKET_HIT_OFFER_DOWN = 4, MARKET_HIT_BID_UP = 5, MARKET_HIT_BID_DOWN = 6, MARKET_HIT_CROSS = 7,
                  MARKET_HIT_OFFER_ROW = 10, MARKET_HIT_BID_ROW = 20;
int32_t market_hit(int32_t x, int32_t y);
// The order windows' controls.
constexpr int32_t MARKET_ORDER_HIT_CLOSE = 0, MARKET_ORDER_HIT_CONFIRM = 1, MARKET_ORDER_HIT_CANCEL = 2;
int32_t market_order_hit(int32_t x, int32_t y);
