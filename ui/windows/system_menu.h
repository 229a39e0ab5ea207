// The in-game system menu: back to the account screen, quit, close, and the line switch request.
// It stands at a fixed place; its hovered line is window_slots.system_menu_hover.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

constexpr int32_t SYSTEM_MENU_X = 242, SYSTEM_MENU_Y = 186;

enum SystemMenuButton : int32_t { MENU_TO_LOGIN = 0, MENU_QUIT = 1, MENU_CLOSE = 2, MENU_LINE_SWITCH = 3 };

// Opens the menu (leave mode 1 of the game main task, Escape): every window closed first.
void system_menu_window_open();
// The button under the screen point, the later of overlapping ones; -1 none.
int32_t system_menu_hit(int32_t x, int32_t y);
void system_menu_window_draw();
void system_menu_window_input();
// Every close: no hovered line.
void system_menu_closed(WindowCloseBy by);
