// The world-message handlers of the game screen interface: characters, the party and auto-fight.
#pragma once
#include <cstdint>

#include "base/net/net_msg_list.h"

NET_MSG_DECLARE(ui)

// Sets the leaving flag and leave mode 2, so that the game main task ends the program, and
// disconnects both server links: net_disconnect_all's result. Also used by the system menu.
int32_t game_leave_quit();  // 0x190005
