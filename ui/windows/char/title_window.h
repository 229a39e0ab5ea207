// The title window: the titles the player owns (the title table), the current title in the first
// title box, and the wear and take-off requests. Its toggle, title_window_toggle, is in
// ui/window_control/window_toggles.h; the first visible row lives here, the selection in the table.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

// The first visible row (0 after a reset).
extern int32_t title_list_top;

// The control ids of the input table; rows come after them.
enum TitleControl : int32_t { TITLE_CLOSE = 0, TITLE_UP = 1, TITLE_DOWN = 2, TITLE_WEAR = 3, TITLE_TAKE_OFF = 4 };

// Where the description box of height h stands for the mouse at (mx, my): its top-left corner.
void title_tip_place(int32_t mx, int32_t my, int32_t h, int32_t* x, int32_t* y);
// Every close: the title box deactivated.
void title_window_closed(WindowCloseBy by);
void title_window_draw();
void title_window_input();
