// The world dispatcher's handlers: each row of the message list gets the function of the layer
// that handles it.
#include <array>

#include "base/handlers/client_handlers.h"
#include "base/net/net_msg_list.h"
#include "base/net/net_msg_table.h"
#include "client/net_msg/net_msg_rows.h"
#include "client/wiring/game_wiring.h"
#include "items/handlers/items_handlers.h"
#include "social/handlers/social_handlers.h"
#include "ui/handlers/ui_handlers.h"
#include "world/handlers/world_handlers.h"

namespace {

#define NET_MSG_HANDLER_OF(id, group, owner, handler) handler,
#define NET_MSG_ADAPTER_OF(id, group, function) adapt_##function,
#define NET_MSG_INLINE_OF(id, group, kind, handler, effect) handler,
constexpr std::array<net_msg::Handler, NET_MSG_TABLE_SIZE> kHandlers = {
    NET_MSG_LIST(NET_MSG_HANDLER_OF, NET_MSG_ADAPTER_OF, NET_MSG_INLINE_OF)};
#undef NET_MSG_HANDLER_OF
#undef NET_MSG_ADAPTER_OF
#undef NET_MSG_INLINE_OF

}  // namespace

void wire_net_tables() { net_msg_install_handlers(kHandlers); }
