/*
 * Title requests: listing, wearing and taking off a title.
 */
#include "base/net/net_link.h"
#include "base/requests/requests.h"

int req_title_list() { return net_send_world(0xe0002, 0, nullptr, 0); }

// The int16_t cast sign-extends: id 0xFFFF is sent as -1.
int req_title_set(uint16_t title_id) { return net_send_world(0xe0004, static_cast<int16_t>(title_id), nullptr, 0); }

int req_title_clear() { return net_send_world(0xe0005, 0, nullptr, 0); }
