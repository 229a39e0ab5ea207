/*
 * Plays the camera pan as a coroutine that sets one camera view per display frame and awaits
 * battle_play_wait after each, while battle_play_frame decides whether the running action is cut
 * short.
 */
#include "world/battle/battle_camera_pan.h"

#include "base/game/frame_input.h"
#include "base/state/core_state.h"
#include "core/reset/module_resets.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_frame.h"
#include "world/battle/battle_play.h"
#include "world/battle/battle_turn.h"

BattlePlayFrame battle_play_frame = battle_play_frame_default;

namespace {
// 4000 ms of frame time since the action started, after which the default hook cuts the action.
constexpr uint32_t kCutMs = 4000;
MODULE_RESET("battle play frame", [] { battle_play_frame = battle_play_frame_default; });
}  // namespace

bool battle_play_frame_default(uint32_t /*wait_ms*/) {
  // The wrapping 32-bit difference is read as signed, so a frame time that has wrapped past the
  // action start still gives a small positive age.
  return client_debug_switch_set() &&
         static_cast<int32_t>(frame_input.frame_time - battle_turn.action_start) > static_cast<int32_t>(kCutMs);
}

BattleTask battle_camera_pan(int32_t view, int32_t x, int32_t y, int32_t frames) {
  if (frames < 1) co_return;
  const BATTLE_CAMERA start = battle_camera;
  const BATTLE_VIEW& sv = battle_view(start.view);
  const double from_view = start.view;
  // The pan starts from the centre of the current view. Example: going from view 67 to view 87
  // over 10 frames steps 2 a frame, so frame 3 shows view 73.
  const double from_x = start.origin_x + sv.width / 2, from_y = start.origin_y + sv.height / 2;
  const double step_view = (view - from_view) / frames;
  const double step_x = (x - from_x) / frames, step_y = (y - from_y) / frames;
  // Follow is off during the pan so that battle_camera_step, run at the start of each drawn frame,
  // does not pull against the pan.
  battle_turn.camera_follow = 0;
  for (int32_t k = 1; k <= frames; ++k) {
    int32_t v = static_cast<int32_t>(from_view + k * step_view);
    v = v < 0 ? 0 : (v >= BATTLE_VIEWS ? BATTLE_VIEWS - 1 : v);
    int32_t ox = 0, oy = 0;
    battle_view_origin_for(v, static_cast<int32_t>(from_x + k * step_x), static_cast<int32_t>(from_y + k * step_y), &ox,
                           &oy);
    battle_set_view(v, ox, oy);
    if (co_await battle_play_wait(0)) break;  // a cut action skips the rest of its pan
  }
  // Whether the pan finished or was cut, follow then carries the camera on to the goal one step a
  // frame.
  battle_turn.camera_follow = 1;
  battle_turn.camera_target_x = x;
  battle_turn.camera_target_y = y;
  battle_turn.camera_target_view = view;
}
