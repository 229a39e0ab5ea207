// The NPC shop's buy and sell windows: modal handlers (draw and input in one) that the server's
// macro commands install in the game screen's modal slot.
#pragma once
#include <cstdint>

// The two windows' layout (relative to the corner).
constexpr int32_t SHOP_BUY_WIDTH = 286, SHOP_SELL_WIDTH = 289, SHOP_HEIGHT = 357;
constexpr int32_t SHOP_CELL_X = 26, SHOP_CELL_Y = 56, SHOP_CELL = 40, SHOP_ICON = 32;
constexpr int32_t SHOP_HIT_CLOSE = 0, SHOP_HIT_ACTION = 1, SHOP_HIT_CELL = 100;

struct SHOP_WINDOW {
  int32_t last_clicked;  // -1 none
  int32_t x, y;          // the corner, kept across openings
};
struct SHOP_WINDOWS {
  SHOP_WINDOW buy, sell;
  uint8_t place_at_open;  // the next frame takes the corner from the item window's rectangle
  uint8_t dragging;
  int32_t grab_x, grab_y;
  int32_t list_page;       // the page whose list the sell window asked for, -1 none
  uint32_t list_asked_at;  // when
};
extern SHOP_WINDOWS shop_windows;

// What the server's shop commands do: the buy window (the goods cleared, the amount box set up)
// and the sell window; each asks for the bag when its page is not loaded.
void shop_open_buy_window();
void shop_open_sell_window();
void shop_buy_window_run();
void shop_sell_window_run();

// 0xa0001: (selected goods row << 16) | amount, the amount at most 65,535.
int shop_send_buy();
// 0xa0002: ((slot + current page x 24) << 16) | amount, the amount at most 65,535.
int shop_send_sell(int32_t slot, int32_t amount);

// The element under a point relative to the corner: close, action, 100 + cell, or -1.
int32_t shop_hit(int32_t x, int32_t y);
