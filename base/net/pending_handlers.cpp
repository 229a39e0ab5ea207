// Placeholders for the world-message handlers not built yet, under their final names. Building
// a handler means deleting its line here and defining the real function in its own folder; the
// table does not change. This list is thus what is still missing.
#include "base/net/pending_handlers.h"

#include "base/net/payload.h"

// X(name): a handler; V(name, id): a handler without arguments, called for that one id.
#define NET_MSG_PENDING(X, V) /* end of the list */

#define NET_MSG_PENDING_DEFINE(name) \
  void name(uint32_t id, int32_t, net_msg::Payload) { net_msg_pending_drop(id, #name); }
#define NET_MSG_PENDING_DEFINE_VOID(name, id) \
  void name() { net_msg_pending_drop(id, #name); }
NET_MSG_PENDING(NET_MSG_PENDING_DEFINE, NET_MSG_PENDING_DEFINE_VOID)

std::vector<const char*> net_msg_pending_names() {
#define NET_MSG_PENDING_NAME(name) #name,
#define NET_MSG_PENDING_NAME_VOID(name, id) #name,
  return {NET_MSG_PENDING(NET_MSG_PENDING_NAME, NET_MSG_PENDING_NAME_VOID)};
}
