/*
 * Keeps the shared state of an action's playback: a cut flag that BattlePlayWait sets from
 * battle_play_frame and then reads, so every later wait of the action returns at once; a
 * once-per-action hit notice; and the banner x that the overlay draws while it is 0 or more.
 * battle_play_begin clears the cut for each new action, and battle_play_reset also hides the
 * banner and drops the script objects and views. A hit reaches the player through
 * mda_external_flags and battle_hit_take, and battle_show_hit turns it into floating text and the
 * hurt pose.
 */
#include "world/battle/battle_play.h"

#include <cstdio>

#include "core/reset/module_resets.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "plat/platform.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_camera_pan.h"
#include "world/battle/battle_draw.h"
#include "world/battle/battle_float_texts.h"
#include "world/battle/battle_graphics.h"
#include "world/battle/battle_script_objects.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/scene/scene_helpers.h"

int32_t battle_play_banner_x = -1;

namespace {

constexpr uint32_t kHitMs = 100;
constexpr uint32_t kNumberMs = 2000;
constexpr int32_t kNumberRise = 80;
constexpr int32_t kBannerEnd = 400;

bool g_cut = false;
bool g_hit_told = false;  // the action's first hit went to the debugger output

// The module reset leaves g_hit_told as it is; battle_play_begin clears it when the next action
// starts.
MODULE_RESET("battle playback", [] {
  g_cut = false;
  battle_play_banner_x = -1;
});

}  // namespace

void battle_play_begin() {
  g_cut = false;
  g_hit_told = false;
}

void battle_play_reset() {
  battle_play_begin();
  battle_play_banner_x = -1;
  battle_script_objects.clear();
  char_views_release();
}

void battle_play_note_hit() {
  if (g_hit_told) return;
  g_hit_told = true;
  plat::get().debugOut("battle hit");
}

// Once the action is cut, the awaiter never suspends, so the rest of the action runs with no
// frames at all.
bool BattlePlayWait::await_ready() const noexcept { return g_cut; }

void BattlePlayWait::await_suspend(std::coroutine_handle<> h) const noexcept {
  battle_frame(wait_ms, battle_play_overlay).await_suspend(h);
}

bool BattlePlayWait::await_resume() const {
  // The frame step is asked only until it first cuts; after that the flag stays set until
  // battle_play_begin.
  if (!g_cut) g_cut = battle_play_frame(wait_ms);
  return g_cut;
}

bool battle_play_cut() { return g_cut; }

void battle_hit_reset() {
  mda_external_flags.attack = 0;
  // 100 is the whole damage, the share battle_hit_take hands out unless a frame sets another value
  // with its signal.
  mda_external_flags.attack_value = 100;
}

bool battle_hit_take(int32_t* percent) {
  // Only the value 1 counts as a signal, and it is consumed here, so each signal is taken once.
  if (mda_external_flags.attack != 1) return false;
  mda_external_flags.attack = 0;
  *percent = mda_external_flags.attack_value;
  return true;
}

int32_t battle_hit_share(int32_t damage, int32_t percent) {
  // A share from a media file may be any number: the product is taken in 64 bits.
  int64_t v = int64_t{damage} * percent / 100;
  // Example: damage 50 at 30 percent gives 15; damage 3 at 10 percent gives 0, which the next line
  // raises to 1, as it does any negative product.
  if (v > INT32_MAX) v = INT32_MAX;
  return v < 1 ? 1 : static_cast<int32_t>(v);
}

void battle_float_number(int32_t x, int32_t y, int32_t value, uint32_t duration_ms) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  battle_add_float_text(x, y, BATTLE_FONT_BIG, 1, duration_ms, text);
}

void battle_show_hit(int32_t slot, int32_t damage, int32_t percent) {
  battle_play_note_hit();
  FIGHT_UNIT& u = fight_units[slot];
  battle_add_float_text(u.x, u.y, 0, 1, kHitMs, "H");
  battle_float_number(u.x, u.y - kNumberRise, battle_hit_share(damage, percent), kNumberMs);
  u.pose = FIGHT_POSE_HURT;
}

int32_t battle_pose_frames(int32_t slot, uint32_t pose) {
  const int32_t g = fight_pose_group(pose);
  // A pose without a group gives 0 frames, so battle_play_pose's loop never indexes anim_groups
  // with -1.
  if (g < 0) return 0;
  const FIGHT_UNIT& u = fight_units[slot];
  return static_cast<int32_t>(u.anim_groups[g][u.facing % FIGHT_UNIT_FACINGS].frame_count);
}

BattleTask battle_play_pose(int32_t slot, uint32_t pose, uint32_t wait_ms) {
  FIGHT_UNIT& u = fight_units[slot];
  u.pose = pose;
  const int32_t g = fight_pose_group(pose);
  const int32_t frames = battle_pose_frames(slot, pose);
  for (int32_t f = 0; f < frames; ++f) {
    u.anim_groups[g][u.facing % FIGHT_UNIT_FACINGS].frame = static_cast<uint32_t>(f);
    // A cut ends the pose at once, and the frame index stays at the last one set.
    if (co_await battle_play_wait(wait_ms)) co_return;
  }
}

BattleTask battle_banner_slide_in() {
  // The guard hides the banner however the task ends: after the loop, on a cut, or when
  // battle_task_stop destroys it.
  const BattleOnExit hide([] { battle_play_banner_x = -1; });
  // With a step of 80 the loop shows x 0, 80, 160, 240, 320 and 400, which is six frames.
  for (int32_t x = 0; x <= kBannerEnd; x += BATTLE_BANNER_STEP) {
    battle_play_banner_x = x;
    if (co_await battle_play_wait(0)) break;
  }
}

void battle_play_overlay(BITMAP16* target) {
  if (battle_play_banner_x < 0) return;
  // The command's name is spelt so in the banner's calls; media commands match without case.
  battle_media_run(battle_graphics.media[BATTLE_MEDIA_DOUBLE], "MainCOmmand0", battle_play_banner_x, BATTLE_BANNER_Y,
                   target, 0, 0, 0);
}

BattleTask battle_camera_back() {
  // The default is copied by value before the pan, which spans frames, so the target set
  // afterwards is the one the pan moved toward.
  const BATTLE_DEFAULT_CAMERA d = battle_default_camera;
  co_await battle_camera_pan(d.view, d.centre_x, d.centre_y, BATTLE_CAMERA_BACK_FRAMES);
  battle_turn.camera_target_x = d.centre_x;
  battle_turn.camera_target_y = d.centre_y;
  battle_turn.camera_target_view = d.view;
  // Follow is switched on only once the pan has returned.
  battle_turn.camera_follow = 1;
}

BATTLE_PLACE battle_place_of(int32_t slot) {
  const FIGHT_UNIT& u = fight_units[slot];
  return {u.x, u.y, u.facing};
}

void battle_place_restore(int32_t slot, const BATTLE_PLACE& p) {
  FIGHT_UNIT& u = fight_units[slot];
  u.x = p.x;
  u.y = p.y;
  u.facing = p.facing;
}
