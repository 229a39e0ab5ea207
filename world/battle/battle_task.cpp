// The battle's running task: started by the entry, an action or the leave, resumed once a frame by
// the app's frame loop.
#include "world/battle/battle_task.h"

#include <utility>

#include "base/game/frame_step.h"
#include "base/game/replay_state.h"
#include "base/handover/replay_controls.h"
#include "core/reset/module_resets.h"
#include "engine/input/input.h"
#include "world/battle/battle_actions.h"
#include "world/battle/battle_frame.h"

namespace {

struct BattleRun {
  BattleTask task;
  std::coroutine_handle<> waiting;  // the innermost coroutine of the task, where it waits
  BattleWait wait = BATTLE_WAIT_NONE;
  uint32_t frame_ms = 0;
  BattleOverlay overlay = nullptr;
  bool this_frame = false;  // it began waiting in this frame: the next one resumes it
  // The frame being run: the length the task asked for it, paced at its end.
  BattleWait pace_kind = BATTLE_WAIT_NONE;
  uint32_t pace_ms = 0;
};
BattleRun g_run;

MODULE_RESET("battle task", [] { battle_task_stop(); });

// Runs the task from where it waits until it waits again or ends; an exception it ended with
// comes out here.
void run_from(std::coroutine_handle<> at) {
  g_run.waiting = {};
  g_run.wait = BATTLE_WAIT_NONE;
  g_run.overlay = nullptr;
  at.resume();
  if (!g_run.task.done()) return;
  const std::exception_ptr error = g_run.task.take_error();
  g_run.task.reset();
  if (error) std::rethrow_exception(error);
}

}  // namespace

void BattleFrameAwait::await_suspend(std::coroutine_handle<> h) const noexcept {
  g_run.waiting = h;
  g_run.wait = kind;
  g_run.frame_ms = frame_ms;
  g_run.overlay = overlay;
  g_run.this_frame = kind != BATTLE_WAIT_PICTURE;
}

uint32_t battle_speed_factor() {
  const int32_t d = replaying ? speed_divisor.load() : 1;
  return d > 0 ? static_cast<uint32_t>(d) : 1u;
}

void battle_task_start(BattleTask task) {
  if (battle_busy() || task.done()) return;
  g_run.task = std::move(task);
  run_from(g_run.task.handle());
}

bool battle_busy() { return !g_run.task.done(); }

BattleWait battle_waiting() { return g_run.wait; }

void battle_step() {
  if (!battle_busy()) {
    battle_play_action(nullptr);
    return;
  }
  if (!g_run.waiting || g_run.this_frame) return;
  g_run.pace_kind = g_run.wait;
  g_run.pace_ms = g_run.frame_ms;
  run_from(g_run.waiting);
}

void battle_task_stop() {
  // The task leaves the run before its frames are destroyed: their clean-up sees none running.
  BattleRun stopped = std::exchange(g_run, BattleRun{});
  stopped.task.reset();
}

bool battle_frame_draws() { return !battle_busy() || frame_counter() % battle_speed_factor() == 0; }

void battle_draw_overlay(BITMAP16* target) {
  if (g_run.wait == BATTLE_WAIT_FRAME && g_run.overlay && target) g_run.overlay(target);
}

void battle_frame_pace() {
  if (g_run.pace_kind == BATTLE_WAIT_FRAME) input_wait_since_start(g_run.pace_ms / battle_speed_factor());
  if (g_run.pace_kind == BATTLE_WAIT_BARE) input_wait_since_start(g_run.pace_ms);
}

void battle_frame_end() {
  g_run.pace_kind = BATTLE_WAIT_NONE;
  g_run.this_frame = false;
}
