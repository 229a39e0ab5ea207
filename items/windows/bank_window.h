// The bank window (two pages of 36 slots and the bank gold) and the second storage window (one
// page): picking and putting between them and the bag, the page tabs and the gold buttons.
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

// The layout (relative to the corner), the same for both windows.
constexpr int32_t BANK_SLOT_X = 26, BANK_SLOT_Y = 81, BANK_CELL = 40, BANK_ICON = 32;
constexpr int32_t BANK_CONTROL_CLOSE = 0, BANK_CONTROL_PAGE = 1, BANK_CONTROL_DEPOSIT = 3, BANK_CONTROL_WITHDRAW = 4;
constexpr int32_t BANK_CONTROL_SLOT = 100;

// Toggles the bank window (the NPC's bank command).
void bank_open_window();
// Toggles the second storage window (its list reply).
void bank_toggle_storage_window();
// Every close of either window says so on the debugger output.
void bank_window_closed(WindowCloseBy by);
void storage_window_closed(WindowCloseBy by);
// The control under a point relative to the window, -1 none; the page tabs only in the bank.
int32_t bank_hit(int32_t x, int32_t y, bool bank);
