// The frame step, in the order its callers rely on.
#include "base/game/frame_step.h"

#include "audio/music_player.h"
#include "base/base_hooks.h"
#include "base/game/frame_input.h"
#include "base/game/game_leave_mode.h"
#include "base/game/replay_state.h"
#include "base/net/net_link.h"
#include "base/record/record.h"
#include "base/sound/music_state.h"
#include "base/state/scene_view.h"
#include "core/reset/module_resets.h"
#include "core/settings/settings.h"
#include "engine/engine_main/engine_main.h"
#include "engine/input/input.h"
#include "engine/system/system.h"
#include "plat/platform.h"
#include "plat/tier0.h"

namespace {

// Counts frame steps: frame_step returns its low 32 bits after incrementing it, and frame_counter
// returns the full value.
uint64_t g_counter = 0;

// Sleeps out the rest of FRAME_PERIOD_MS since the last frame time, then updates the tick fields
// and the frame time; e.g. frame time 1000 and now 1010 sleeps 21 ms.
void pace() {
  FRAME_INPUT& in = frame_input;
  const uint32_t now = plat::tier0::msTime();
  // Unsigned: the first call paces against a frame time of 0 and does not sleep.
  if (now - in.frame_time < FRAME_PERIOD_MS) plat::get().clock().sleepMs(in.frame_time + FRAME_PERIOD_MS - now);
  const uint32_t now2 = plat::tier0::msTime();
  // The previous remainder is added to the ms since the last frame, and the new remainder is that
  // sum mod 7; e.g. remainder 3 and 31 ms give 34 ticks and remainder 6.
  in.elapsed_ticks = static_cast<uint16_t>(in.tick_remainder + now2 - in.frame_time);
  in.tick_remainder = static_cast<uint8_t>(in.elapsed_ticks % 7);
  // While frame_time is still 0 from start or frame_step_reset, frame_ms reports 0.
  in.frame_ms = in.frame_time == 0 ? 0 : now2 - in.frame_time;
  in.frame_time = now2;
}

// When music plays and the setting is on, the music pauses while the main window is minimised and
// runs otherwise; a raised event flag is polled and cleared only while looping.
void keep_music_in_step() {
  if (music_playing == 1 && settings.music == 1) {
    const plat::WindowId window = sys_main_window();
    if (window != plat::kNoWindow && plat::get().windows().isMinimised(window)) {
      music_pause();
    } else {
      music_run();
    }
  }
  if (music_event_flag && music_loop_flag == 1) {
    music_poll_events();
    music_event_flag = 0;
  }
}

// Fills frame_input's mouse, key and modifier fields; the zoomed position is derived again from
// the raw one on every frame.
void sample_input() {
  FRAME_INPUT& in = frame_input;
  // While replaying, the replay step of the previous frame wrote the position.
  if (!replaying) input_get_mouse_pos(&in.raw_mouse_x, &in.raw_mouse_y);
  const int32_t zoom = scene_zoom_level;
  frame_zoom_mouse(zoom, in.raw_mouse_x, in.raw_mouse_y, &in.mouse_x, &in.mouse_y);
  in.event_code = input_get_event_u8();
  in.key_code = input_get_key_code();
  in.scan_code = input_get_scan_code();
  in.alt_down = input_alt_down() ? 1 : 0;
  in.ctrl_down = input_ctrl_down() ? 1 : 0;
}

// While recording or mirroring, a sample is stored only after the first message is recorded, and
// only for a key, a scan code or event codes 242 to 249; otherwise, while replaying, the replay
// advances.
void record_or_replay() {
  const FRAME_INPUT& in = frame_input;
  if (record_state.recording || record_state.mirror) {
    if (!record_state.first_message_recorded) return;
    const bool mouse_event = in.event_code >= 242 && in.event_code <= 249;
    if (in.key_code != 0 || in.scan_code != 0 || mouse_event) record_input_sample();
  } else if (replaying) {
    replay_step();
  }
}

// Polls the links up to FRAME_MAX_POLLS times, FRAME_POLL_PAUSE_MS apart, and stops at the first
// non-zero result or outside a scene; a result of 3 first leaves the game for the login.
void poll_links() {
  for (int i = 0; i < FRAME_MAX_POLLS; ++i) {
    const int r = net_poll_links();
    if (r == 3) game_leave_to_login();
    if (r != 0 || scene_in_scene == 0) return;
    plat::get().clock().sleepMs(FRAME_POLL_PAUSE_MS);
  }
}

}  // namespace

// Level z scales the raw position by (50 - z)/50 and shifts it by 8z and 6z; e.g. z 10 and raw
// (100, 100) give (160, 140). Levels of 0 or below pass the position through.
void frame_zoom_mouse(int32_t z, int32_t raw_x, int32_t raw_y, int32_t* x, int32_t* y) {
  if (z > 0) {
    *x = raw_x * (50 - z) / 50 + 8 * z;
    *y = raw_y * (50 - z) / 50 + 6 * z;
  } else {
    *x = raw_x;
    *y = raw_y;
  }
}

// Messages are pumped before pacing. The own scene index (-2 without the hook) is set before input
// is sampled. Input is sampled before record_or_replay reads it. Link handlers run last, with this
// frame's input in place.
uint32_t frame_step() {
  sys_pump_messages();
  pace();
  frame_input.own_scene_index = base_hooks.scene_char_index ? base_hooks.scene_char_index(frame_input.own_char_id) : -2;
  keep_music_in_step();
  sample_input();
  input_offer_chars();
  input_debug_line();  // what this frame brought, for the debugger and the end-to-end runs
  record_or_replay();
  poll_links();
  return static_cast<uint32_t>(++g_counter);
}

uint64_t frame_counter() { return g_counter; }

// Only the counter and timing fields are cleared; the next frame paces against frame time 0 and
// reports frame_ms 0.
void frame_step_reset() {
  g_counter = 0;
  frame_input.tick_remainder = 0;
  frame_input.frame_time = 0;
  frame_input.frame_ms = 0;
}

MODULE_RESET("frame step", frame_step_reset);
