// The world-message handlers of the map scene, the battle, pets, experience and titles.
#pragma once
#include "base/net/net_msg_list.h"

NET_MSG_DECLARE(world)
