/*
 * Character requests: the pending point allocation and the character details.
 */
#include "base/net/net_link.h"
#include "base/requests/requests.h"
#include "base/state/player_state.h"

int req_allocate_points() {
  player_state.stat_refresh = 0;
  // The whole pending array is the payload; the refresh flag is cleared before sending.
  return net_send_world(0x50002, 0, player_state.pending, sizeof player_state.pending);
}

int req_char_details() { return net_send_world(0x50005, 0, nullptr, 0); }
