// The base's own world-message handlers: login, skills and the ranking records.
#pragma once
#include "base/net/net_msg_list.h"

NET_MSG_DECLARE(base)
