// The art of the item windows: their rectangles and backgrounds are frames of
// "system\mapmenu.mda" (a frame's own place and size are the window's rectangle), their buttons
// commands of "system\mapbutton.mda". Without the art the windows keep their default places.
#pragma once
#include <cstdint>

#include "base/windows/window_contract.h"

// The frames of the item windows.
constexpr int32_t ITEM_FRAME_BAG = 60;
constexpr int32_t ITEM_FRAME_AMOUNT = 61;
constexpr int32_t ITEM_FRAME_ITEM_WINDOW = 62;  // the corner the shop, trade and give windows take
constexpr int32_t ITEM_FRAME_SHOP_BUY = 63;
constexpr int32_t ITEM_FRAME_SHOP_SELL = 64;
constexpr int32_t ITEM_FRAME_LOWER_PANEL = 65;
constexpr int32_t ITEM_FRAME_BUY_TITLE = 66;
constexpr int32_t ITEM_FRAME_SELL_TITLE = 67;
constexpr int32_t ITEM_FRAME_PET_ITEMS = 68;  // the pet item window; with the lower panel the battle item windows
constexpr int32_t ITEM_FRAME_BATTLE_TITLE = 69;
constexpr int32_t ITEM_FRAME_BANK = 70;  // the bank and the second storage
constexpr int32_t ITEM_FRAME_GOLD_DEPOSIT = 71;
constexpr int32_t ITEM_FRAME_GOLD_WITHDRAW = 72;
constexpr int32_t ITEM_FRAME_TRADE = 73;
constexpr int32_t ITEM_FRAME_GIVE = 74;
constexpr int32_t ITEM_FRAME_STALL_SETUP = 75;  // placed 80 px right of its frame
constexpr int32_t ITEM_FRAME_STALL_BROWSE = 76;
// The mail windows: compose, mailbox, mail.
constexpr int32_t ITEM_FRAME_MAIL_COMPOSE = 77;
constexpr int32_t ITEM_FRAME_MAIL_BOX = 78;
constexpr int32_t ITEM_FRAME_MAIL_READ = 79;
constexpr int32_t ITEM_FRAME_MARKET_ORDER = 80;  // the sell-order and buy-order windows
constexpr int32_t ITEM_FRAME_MARKET = 81;
constexpr int32_t ITEM_FRAME_MARKET_ORDERS = 82;
constexpr int32_t ITEM_FRAME_MALL = 83;
constexpr int32_t ITEM_FRAME_GEAR = 84;

// The rectangle of a frame (x1 and y1 exclusive), or the default when the file has no such frame.
WINDOW_RECT item_window_rect(int32_t frame);
// Draws a frame of the window art with its top-left corner at (x, y).
void item_window_draw_frame(int32_t frame, int32_t x, int32_t y);
// Plays "MainCommand<n>" of the button art at (x, y); nothing when the file lacks it.
void item_window_button(int32_t command, int32_t x, int32_t y);
// Draws a window text at (x, y) after the style code "~Z1"; nothing without a screen.
void item_window_text(int32_t x, int32_t y, const char* text);
// Tells the debugger "window open NAME" or "window close NAME".
void item_window_say(bool open, const char* name);
