// Runs the battle's task (world/battle/battle_task.h) the way the app's frame runs it, without the
// layers above the world: the frame step, the battle, its bubbles and overlay drawn when the frame
// draws, the command text and the window lists, the task resumed once, the capture, the present
// and the frame's length. World tests and fuzz
// targets use it where an entry, an action or a leave used to hold the caller until it was over.
#pragma once
#include <cstdint>

#include "base/game/frame_step.h"
#include "base/game/record_capture.h"
#include "base/windows/window_manager.h"
#include "engine/draw/draw.h"
#include "engine/input/input.h"
#include "graphics/bitmap/screen_buffers.h"
#include "world/battle/battle_frame.h"
#include "world/battle/battle_task.h"
#include "world/scene/scene_frame.h"

namespace veldra_test {

// Transition pictures go on at once (there is no HUD to put over them here).
inline void battle_pass_pictures() {
  while (battle_waiting() == BATTLE_WAIT_PICTURE) battle_step();
}

// One app frame of the running task.
inline void battle_run_frame() {
  input_set_wait_start();
  const uint32_t n = frame_step();
  const bool draw = battle_frame_draws();
  if (battle_waiting() != BATTLE_WAIT_BARE) {
    window_drag_update();
    if (draw && screen_back) {
      battle_draw_frame(screen_back);
      scene_draw_chat_bubbles(screen_back);
      battle_draw_overlay(screen_back);
    }
    battle_draw_command_text();
    window_lists_run(0);
    window_lists_run(1);
  }
  battle_step();
  battle_pass_pictures();
  record_capture_frame();
  if (n % battle_speed_factor() == 0 && draw_present_slot && screen_back) draw_present_slot(screen_back);
  battle_frame_pace();
  battle_frame_end();
}

// Frames until the task is over (a task that began in this frame waits for the next one).
inline void battle_run_to_end() {
  battle_pass_pictures();
  battle_frame_end();
  while (battle_busy()) battle_run_frame();
}

// The task resumed until it is over with nothing else of a frame run: for tests that record each
// frame through battle_play_frame and keep the frame time still.
inline void battle_resume_to_end() {
  battle_pass_pictures();
  while (battle_busy()) {
    battle_frame_end();
    battle_step();
    battle_pass_pictures();
  }
}

}  // namespace veldra_test
