/*
 * Keeps the mouse-walk state. Stopping clears the flag, restarts the waypoints and stamps the
 * current frame time as the flag's change.
 */
#include "base/state/player_walk.h"

#include "base/game/frame_input.h"
#include "core/reset/module_resets.h"

PLAYER_WALK player_walk{};

void player_walk_stop() {
  player_walk.by_mouse = 0;
  player_walk.changed_time = frame_input.frame_time;
  player_walk.next_waypoint = 0;
}

MODULE_RESET("player walk", [] { player_walk = PLAYER_WALK{}; });
