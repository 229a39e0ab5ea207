/*
 * Runs one battle frame. It draws the field, the chat bubbles and an optional overlay into
 * screen_back, then runs the HUD, the windows and record capture, presents the frame and waits for
 * the rest of the frame time. A replay speed factor d draws only every d-th step and divides the
 * wait by d.
 */
#include "base/game/frame_input.h"
#include "base/game/frame_step.h"
#include "base/game/record_capture.h"
#include "base/game/replay_state.h"
#include "base/handover/replay_controls.h"
#include "base/state/core_state.h"
#include "base/windows/window_manager.h"
#include "engine/draw/draw.h"
#include "engine/input/input.h"
#include "graphics/bitmap/screen_buffers.h"
#include "world/battle/battle_frame.h"
#include "world/battle/battle_turn.h"
#include "world/scene/scene_frame.h"
#include "world/world_hooks.h"

namespace {

constexpr uint32_t kCutMs = 4000;

}  // namespace

uint32_t battle_speed_factor() {
  const int32_t d = replaying ? speed_divisor.load() : 1;
  // A divisor of 0 or less is treated as 1, so the modulus and the division below never see zero.
  return d > 0 ? static_cast<uint32_t>(d) : 1u;
}

bool battle_frame_step(uint32_t frame_ms, BattleOverlay overlay) {
  input_set_wait_start();
  const uint32_t d = battle_speed_factor();
  // With d = 3, only steps whose frame_step value is a multiple of 3 are drawn.
  const bool draw = frame_step() % d == 0;
  // Set only with the debug switch, once more than 4 s have passed since the action started; only
  // returned to the caller.
  const bool cut = client_debug_switch_set() &&
                   static_cast<int32_t>(frame_input.frame_time - battle_turn.action_start) >
                       static_cast<int32_t>(kCutMs);
  window_drag_update();
  if (draw && screen_back) {
    battle_draw_frame(screen_back);
    scene_draw_chat_bubbles(screen_back);
    if (overlay) overlay(screen_back);
  }
  // The HUD, the windows, input and record capture run on every step, including steps that are not
  // drawn.
  if (world_hooks.draw_hud) world_hooks.draw_hud(screen_back);
  battle_draw_command_text();
  window_lists_run(0);
  window_lists_run(1);
  if (world_hooks.run_hud_input) world_hooks.run_hud_input();
  record_capture_frame();
  if (draw && draw_present_slot && screen_back) draw_present_slot(screen_back);
  // With d = 2, a 40 ms frame waits 20 ms.
  input_wait_since_start(frame_ms / d);
  return cut;
}
