/*
 * Object and quest requests; interacting stops the player's walk before sending.
 */
#include "base/net/net_link.h"
#include "base/requests/requests.h"
#include "base/state/player_walk.h"
#include "base/windows/interaction_target.h"
#include "plat/bytes.h"

int req_object_interact(uint32_t, uint32_t object_id, uint32_t value) {
  player_walk_stop();
  plat::ByteWriter w;
  w.u32(value);
  // The object id travels as the message argument and the value as one 32-bit payload field.
  const int result = net_send_world(0x40002, static_cast<int32_t>(object_id), w.data().data(),
                                    static_cast<uint32_t>(w.size()));
  // Set after sending, whatever the send returned.
  interaction_target_id = object_id;
  return result;
}

int req_quest_list() { return net_send_world(0x40005, 0, nullptr, 0); }
