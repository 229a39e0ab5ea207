/*
 * One request: the periodic ping, sent with no argument or payload.
 */
#include "base/net/net_link.h"
#include "base/requests/requests.h"

int req_periodic_ping() { return net_send_world(0x90001, 0, nullptr, 0); }
