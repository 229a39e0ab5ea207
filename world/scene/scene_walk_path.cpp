// The scene's waypoint array and the per-frame waypoint sender.
#include "world/scene/scene_walk_path.h"

#include <cstdlib>

#include "core/reset/module_resets.h"
#include "plat/tier0.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_frame.h"
#include "world/scene/send_move_request.h"
#include "world/world_probes.h"

WAYPOINT_ARRAY scene_waypoints;

namespace {

int send_waypoint(int32_t player, int32_t index) {
  WAYPOINT& w = scene_waypoints.data[index];
  w.sent = 1;
  return send_move_request(player, w.x, w.y, 1);
}

// The waypoint that goes out next: SCENE_WAYPOINT_LEAD places after the last sent one, or the last
// waypoint when fewer remain. With none sent the count starts at the route's first point (index
// 0), so the sender and scene_walk_start_route pick the same one.
int32_t next_to_send(int32_t anchor) {
  const int32_t next = (anchor >= 0 ? anchor : 0) + SCENE_WAYPOINT_LEAD;
  const int32_t last = scene_waypoints.count - 1;
  return next < last ? next : last;
}

}  // namespace

int scene_walk_start_route() {
  const int32_t player = scene_player_slot();
  if (player < 0 || scene_waypoints.count <= 0) return -1;
  return send_waypoint(player, next_to_send(-1));
}

void scene_walk_route_clear() { scene_waypoints.count = 0; }

void scene_walk_send_next_waypoint() {
  if (world_probes.scene_walk_send_next_waypoint) world_probes.scene_walk_send_next_waypoint();
  const int32_t n = scene_waypoints.count;
  if (n <= 0 || scene_waypoints.data[n - 1].sent) return;
  if (plat::tier0::msTime() - player_walk_request_time < SCENE_WAYPOINT_PACE_MS) return;
  const int32_t player = scene_player_slot();
  if (player < 0) return;
  int32_t anchor = n - 1;
  while (anchor >= 0 && !scene_waypoints.data[anchor].sent) --anchor;
  const int32_t ax = anchor >= 0 ? scene_waypoints.data[anchor].x : 0;
  const int32_t ay = anchor >= 0 ? scene_waypoints.data[anchor].y : 0;
  const SCENE_CHAR& p = scene_chars[player];
  if (std::abs(int32_t{p.x} - ax) > SCENE_WAYPOINT_REACH || std::abs(int32_t{p.y} - ay) > SCENE_WAYPOINT_REACH) return;
  send_waypoint(player, next_to_send(anchor));
}

MODULE_RESET("scene waypoints", [] { scene_waypoints.free(); });
