// What the action players share: the copy of the action being played, the frame waits that end
// once the frame step cuts the action short, the hit signal, the damage numbers, the double-hit
// banner and the way back to the default camera.
#pragma once
#include <cstdint>

#include "world/battle/battle_state.h"
#include "world/battle/battle_task.h"

// The action as it was when its playback began; actions queued meanwhile do not touch it.
struct BATTLE_PLAYING {
  int8_t kind;
  uint32_t actor_id, target_id;
  uint8_t extra;
  BATTLE_ACTION_DATA data;
};

constexpr uint32_t BATTLE_RUN_FRAME_MS = 60;
constexpr uint32_t BATTLE_STRIKE_FRAME_MS = 50;
constexpr int32_t BATTLE_CAMERA_BACK_FRAMES = 12;
constexpr int32_t BATTLE_EFFECT_WAIT_FRAMES = 101;
constexpr int32_t BATTLE_BANNER_Y = 430;
constexpr int32_t BATTLE_BANNER_STEP = 80;

// A new action's playback: not cut.
void battle_play_begin();
// The battle's entry: nothing of an earlier playback is left (the cut, the banner, an area
// script's objects and views), whatever ended it.
void battle_play_reset();
// co_await: one frame of wait_ms (0: a display frame) with the banner over the battle. True once
// the action is cut short: every later frame of it is skipped (no wait).
struct BattlePlayWait {
  uint32_t wait_ms;
  bool await_ready() const noexcept;
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  bool await_resume() const;
};
inline BattlePlayWait battle_play_wait(uint32_t wait_ms) { return {wait_ms}; }
bool battle_play_cut();

// Before each animation: no hit, the whole damage.
void battle_hit_reset();
// True when a drawn frame signalled a hit since the last call; percent gets its share.
bool battle_hit_take(int32_t* percent);
// Tells the debugger output "battle hit" at the action's first hit (tests picture that frame).
void battle_play_note_hit();
// damage x percent / 100, at least 1.
int32_t battle_hit_share(int32_t damage, int32_t percent);

// "%d" in the big rising font at (x, y).
void battle_float_number(int32_t x, int32_t y, int32_t value, uint32_t duration_ms);
// A drain's number: shown this long, this far above the unit.
constexpr uint32_t BATTLE_DRAIN_NUMBER_MS = 1000;
constexpr int32_t BATTLE_DRAIN_NUMBER_RISE = 50;
// "H" and the share of the damage over the unit, which takes its hurt pose.
void battle_show_hit(int32_t slot, int32_t damage, int32_t percent);

// The frames of the unit's pose for its facing (0 for a pose without frames).
int32_t battle_pose_frames(int32_t slot, uint32_t pose);
// The unit shows the pose, then each of its frames for one frame of wait_ms.
BattleTask battle_play_pose(int32_t slot, uint32_t pose, uint32_t wait_ms);

// The banner's screen x while a player shows it, -1 hidden.
extern int32_t battle_play_banner_x;
// The banner slides in to x 400 in six display frames and is hidden again.
BattleTask battle_banner_slide_in();

// Pans back to the default camera, which the camera then follows.
BattleTask battle_camera_back();
// The unit's place and facing, to put back after an animation.
struct BATTLE_PLACE {
  int32_t x, y;
  uint32_t facing;
};
BATTLE_PLACE battle_place_of(int32_t slot);
void battle_place_restore(int32_t slot, const BATTLE_PLACE& p);

struct BITMAP16;
// What the players draw over the battle frame: the banner while shown.
void battle_play_overlay(BITMAP16* target);
