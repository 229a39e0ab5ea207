// The social windows the friend list leads to, and the list routines it shares with them.
#pragma once
#include <cstdint>

// Moves the shown friend list by 6 rows: 'H' up, 'P' down.
void tabbed_list_scroll(int32_t direction);
// The 14 rows of the shown friend list from its first visible row, at (x, y).
void list_panel_draw_rows(int32_t x, int32_t y);
void player_search_window_open();
void friend_info_window_open();
