// The in-game server switch window: up to ten lines of the server line table with their loads.
// A chosen available line other than the one in use is stored as the reconnect target and the
// world server is asked to let the client switch (0x160001 with 2).
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

constexpr uint32_t MSG_LINE_SWITCH = 0x160001;
constexpr int32_t SERVER_SWITCH_ROWS = 20;
constexpr int32_t SERVER_SWITCH_SHOWN = 10;

struct SERVER_SWITCH_STATE {
  int32_t rows[SERVER_SWITCH_ROWS];  // index into the server line table, -1 empty
  int32_t selected;                  // 0..9, -1 none; kept when OK closes the window
};
extern SERVER_SWITCH_STATE server_switch;

// The control ids after the ten rows.
enum ServerSwitchControl : int32_t { SWITCH_CLOSE = 10, SWITCH_OK = 11, SWITCH_CANCEL = 12 };

// Opens the window, or closes it when it is open.
void server_switch_window_toggle();
// The load icon's command number: 17 below 201, 18 below 501, 19 below 801, else 20.
int32_t server_switch_load_icon(int32_t load);
// The row or control under the point relative to the window, or -1.
int32_t server_switch_hit(int32_t x, int32_t y);
void server_switch_window_draw();
void server_switch_window_input();
// Every close: no line selected.
void server_switch_window_closed(WindowCloseBy by);
