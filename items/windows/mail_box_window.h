// The mailbox window: the mail list, six rows a page, a click on a row asks for that mail.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

constexpr int32_t MAIL_BOX_CLOSE = 0, MAIL_BOX_NEW = 1, MAIL_BOX_UP = 2, MAIL_BOX_DOWN = 3, MAIL_BOX_ROW = 10;
constexpr int32_t MAIL_ROW_Y = 62, MAIL_ROW_HEIGHT = 50, MAIL_ROW_X0 = 29, MAIL_ROW_X1 = 229;

// The element under a point relative to the corner: a button, MAIL_BOX_ROW + row, or -1.
int32_t mail_box_hit(int32_t x, int32_t y);
// The last page the list allows: ceil(count / 6) - 1, and 0 for an empty list.
int32_t mail_box_last_page();
// Opens or closes the mailbox.
void mail_box_toggle();
void mail_box_close();
// Every close: no row selected.
void mail_box_window_closed(WindowCloseBy by);
// A click on a row of the shown page: the details forgotten, the row kept and the mail asked for.
void mail_box_click_row(int32_t row);
