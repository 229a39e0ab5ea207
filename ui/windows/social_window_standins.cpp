// Until the player search, friend info and list routines are built: the calls are recorded.
#include "client/common/seam_calls.h"
#include "ui/windows/social_windows.h"

void tabbed_list_scroll(int32_t direction) { seam_call("tabbed_list_scroll", direction); }
void list_panel_draw_rows(int32_t, int32_t) {}
void player_search_window_open() { seam_call("player_search_window_open"); }
void friend_info_window_open() { seam_call("friend_info_window_open"); }
