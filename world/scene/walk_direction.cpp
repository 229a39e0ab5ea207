/*
 * Picks one of eight directions from one point toward another, and works out how many pixels a
 * walker moves this frame. A target within t pixels on one axis counts as straight along the
 * other. The step scales the frame's milliseconds by the walk speed. It is multiplied by the speed
 * setting when replaying; otherwise the speed picks the frames that gain one extra pixel.
 */
#include "world/scene/walk_direction.h"

#include <cstdlib>

#include "base/game/frame_input.h"
#include "base/game/frame_step.h"
#include "base/game/replay_state.h"
#include "base/handover/replay_controls.h"

int32_t walk_direction(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t t) {
  if (t < 1) t = 1;
  if (x0 == x1 && y0 == y1) return -2;
  // With t = 7, (0, 0) to (5, 100) has |dx| = 5 ≤ 7, so the direction is down.
  if (std::abs(x1 - x0) <= t) return y0 <= y1 ? SCENE_DIR_DOWN : SCENE_DIR_UP;
  if (std::abs(y1 - y0) <= t) return x0 > x1 ? SCENE_DIR_LEFT : SCENE_DIR_RIGHT;
  if (x0 > x1 && y0 > y1) return SCENE_DIR_UP_LEFT;
  if (x0 < x1 && y0 > y1) return SCENE_DIR_UP_RIGHT;
  if (x0 <= x1) return SCENE_DIR_DOWN_RIGHT;
  return SCENE_DIR_DOWN_LEFT;
}

int32_t walk_step_length_for(uint32_t frame_ms, bool replaying, int32_t speed, uint64_t frame_counter) {
  int32_t step = static_cast<int32_t>(frame_ms * WALK_PIXELS_PER_SECOND * 0.001);
  if (replaying) return step * (speed > 0 ? speed : 1);
  if (speed > 0) {
    // Speed 3 gives period 5: an extra pixel on 4 frames of 5. Speeds 8..15 give period 1: never.
    // Above 15 the period is 0: every frame.
    const int32_t period = 15 / speed;
    if (period <= 0 || frame_counter % static_cast<uint64_t>(period) != 0) ++step;
  }
  return step;
}

// The step covers the frame's length, not the clock's reading (which would move a walker
// thousands of pixels a frame).
int32_t walk_step_length() {
  return walk_step_length_for(frame_input.frame_ms, replaying != 0, speed_divisor.load(), frame_counter());
}
