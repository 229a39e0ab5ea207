// The player's walk by mouse on the map: the walk-by-mouse flag, the move throttle and the sign
// shown at the clicked point.
#pragma once
#include <cstdint>

struct PLAYER_WALK {
  uint8_t by_mouse;        // the left button is walking: moving over the ground re-targets
  uint32_t changed_time;   // frame time of the flag's last change
  int32_t next_waypoint;   // the waypoint walk's next index to send
  uint32_t throttle_time;  // the next walk request may be made from this frame time on
};
extern PLAYER_WALK player_walk;

// The least time between two walk requests of the mouse.
constexpr uint32_t PLAYER_WALK_THROTTLE_MS = 250;

// Clears the walk-by-mouse flag, stamps its time and sets the next waypoint index to 0.
void player_walk_stop();
