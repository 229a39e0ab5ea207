// The world-message handlers of the game screen interface that the client's dispatcher calls.
#pragma once
#include <cstdint>

// Sets the leaving flag and leave mode 2, so that the game main task ends the program, and
// disconnects both server links: net_disconnect_all's result. Also used by the system menu.
int32_t game_leave_quit();  // 0x190005
