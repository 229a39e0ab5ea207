// The message list's rows that the app itself handles: what the dispatcher does inline, and the
// adapters for the handlers whose call shape is not the handler form.
#pragma once
#include <cstdint>

#include "base/net/net_msg_list.h"
#include "base/net/payload.h"

#define NET_MSG_DECLARE_ADAPTER(id, group, function) NET_MSG_DECLARE_HANDLER(adapt_##function)
#define NET_MSG_DECLARE_INLINE(id, group, kind, handler, effect) NET_MSG_DECLARE_HANDLER(handler)
NET_MSG_LIST(NET_MSG_SKIP, NET_MSG_DECLARE_ADAPTER, NET_MSG_DECLARE_INLINE)
#undef NET_MSG_DECLARE_ADAPTER
#undef NET_MSG_DECLARE_INLINE
