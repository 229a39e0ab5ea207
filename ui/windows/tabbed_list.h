// The friend list window's tabbed list: paging the current tab and drawing 14 rows of a tab's
// display list (social/friends: one list of 100 rows per tab with its first shown row and count).
#pragma once
#include <cstdint>

// The current tab, 0 to 2 (friends, guests, blocked): the friend list window's tab word.
extern int32_t tabbed_list_tab;

constexpr int32_t TABBED_LIST_ROWS = 14;

// 'H' pages the current tab up by 6 rows, not below 0; 'P' down by 6 when the tab holds 6 rows
// or more, not past count - 6; other keys do nothing.
void tabbed_list_scroll(int32_t key);
// 14 rows of the tab at (x, y), 21 apart, from its first shown row; rows past 99 and free rows
// stay blank. The selection (friend_selected) counts the shown rows from 0.
void list_panel_draw_rows(int32_t x, int32_t y, int32_t tab);
