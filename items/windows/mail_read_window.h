// The mail window: the current mail's sender, title, text and attachment, with reply, delete,
// taking out the item or the gold, and refusing a toll mail.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

constexpr int32_t MAIL_READ_CLOSE = 0, MAIL_READ_REPLY = 1, MAIL_READ_DELETE = 2, MAIL_READ_UP = 3, MAIL_READ_DOWN = 4,
                  MAIL_READ_ITEM = 5, MAIL_READ_GOLD = 6;

int32_t mail_read_hit(int32_t x, int32_t y);
// Opens the window for the current mail; an open one is closed first.
void mail_read_reopen();
void mail_read_close();
// Every close: the tip hidden.
void mail_read_window_closed(WindowCloseBy by);
// The controls' actions (the input callback's clicks).
void mail_read_reply();
void mail_read_delete();
void mail_read_take_item();
void mail_read_take_gold();
// The attached item's tooltip text: its definition with the details laid over it when present.
const char* mail_read_item_tip();
