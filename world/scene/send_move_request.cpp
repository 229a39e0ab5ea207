/*
 * Fills the move record from the character's id and target and writes it through the field walk.
 * It stamps the send time that paces the waypoint sender and sends the message; the module reset
 * zeroes the stamp.
 */
#include "world/scene/send_move_request.h"

#include <vector>

#include "base/net/net_link.h"
#include "core/reset/module_resets.h"
#include "plat/tier0.h"
#include "world/scene/scene_chars.h"

uint32_t player_walk_request_time = 0;

int send_move_request(int32_t index, uint16_t x, uint16_t y, uint8_t flag) {
  if (index < 0 || index >= scene_chars.count) return -1;
  const MOVE_REQUEST r{scene_chars[index].id, x, y, flag};
  plat::ByteWriter w;
  plat::writeFields(w, r, MOVE_REQUEST_WALK);
  player_walk_request_time = plat::tier0::msTime();
  return net_send_world(MSG_MOVE_REQUEST, static_cast<int32_t>(r.id), w.data().data(), static_cast<uint32_t>(w.size()));
}

MODULE_RESET("move request", [] { player_walk_request_time = 0; });
