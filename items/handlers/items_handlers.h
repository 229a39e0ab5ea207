// The world-message handlers of items and trade: bag and item details, trade, NPC shop and bank,
// mall and ingot market, stalls, mail, gear, prizes and timed states; and the three that the
// dispatcher reaches through an adapter, as they take nothing or only the target from the
// message.
#pragma once
#include <cstdint>

#include "base/net/net_msg_list.h"

NET_MSG_DECLARE(items)

void give_on_open(uint32_t target);  // 0x40012: the argument is the target
void trade_close_window();           // 0x80007
void mail_open_compose_window();     // 0x17000b
