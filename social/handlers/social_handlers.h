// The world-message handlers of the social features: the chat server address, friends, the guild,
// quests, notices, lines and the small game-screen messages.
#pragma once
#include "base/net/net_msg_list.h"

NET_MSG_DECLARE(social)
