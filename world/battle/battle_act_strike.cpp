// Kinds 0 and 1: the actor runs to the target, strikes once per hit (each followed by the
// target's counter when it has one), runs back, and the value shown afterwards floats above it.
#include <algorithm>
#include <cstdio>

#include "plat/crt.h"
#include "world/battle/battle_actions.h"
#include "world/battle/battle_float_texts.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_play.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

namespace {

constexpr int32_t kReach = 80;
constexpr int32_t kKnockBack = 50;
constexpr int32_t kMissDrop = 50;
constexpr int32_t kPathPoints = 5;
constexpr uint32_t kMissMs = 2000;
constexpr uint32_t kShownMs = 1000;
constexpr int32_t kShownRise = 50;

// One strike of striker on victim with a random attack animation: each hit signal floats the
// damage's share (or "M" for no damage) and knocks the victim back. A guard stands between.
BattleTask strike(int32_t striker, int32_t victim, int32_t damage, int32_t knock, int32_t guard) {
  FIGHT_UNIT& s = fight_units[striker];
  FIGHT_UNIT& v = fight_units[victim];
  s.facing = s.x > v.x ? 1 : 0;
  const uint32_t pose = FIGHT_POSE_ATTACK1 + static_cast<uint32_t>(plat::crt_rand() % 3);
  s.pose = pose;
  const int32_t group = fight_pose_group(pose);
  const int32_t frames = battle_pose_frames(striker, pose);
  battle_hit_reset();
  for (int32_t f = 0; f < frames; ++f) {
    s.anim_groups[group][s.facing % FIGHT_UNIT_FACINGS].frame = static_cast<uint32_t>(f);
    if (guard >= 0) {
      FIGHT_UNIT& g = fight_units[guard];
      g.x = (s.x + v.x) / 2;
      g.y = (s.y + v.y) / 2;
      g.pose = FIGHT_POSE_HURT;
      g.facing = v.facing;
    }
    if (co_await battle_play_wait(BATTLE_STRIKE_FRAME_MS)) co_return;
    int32_t percent = 100;
    if (!battle_hit_take(&percent)) continue;
    if (damage < 1) {
      battle_play_note_hit();
      battle_add_float_text(v.x, v.y - kMissDrop, BATTLE_FONT_BIG, 1, kMissMs, "M");
      v.x += knock;
      v.y += kMissDrop;
    } else {
      battle_show_hit(victim, damage, percent);
      v.x += knock;
    }
  }
}

void stand_at(int32_t slot, const BATTLE_PLACE& p) {
  battle_place_restore(slot, p);
  fight_units[slot].pose = FIGHT_POSE_STAND;
}

// The run to the target and back: five points, 60 ms each; the banner steps along on the way in.
BattleTask run(int32_t slot, const int32_t (&xs)[kPathPoints], const int32_t (&ys)[kPathPoints], bool back,
               bool banner) {
  const BattleOnExit hide([] { battle_play_banner_x = -1; });
  FIGHT_UNIT& u = fight_units[slot];
  u.pose = FIGHT_POSE_RUN;
  for (int32_t i = 0; i < kPathPoints; ++i) {
    const int32_t k = back ? kPathPoints - 1 - i : i;
    u.x = xs[k];
    u.y = ys[k];
    if (banner) battle_play_banner_x = i * BATTLE_BANNER_STEP;
    if (co_await battle_play_wait(BATTLE_RUN_FRAME_MS)) break;
  }
}

BattleTask attack(const BATTLE_PLAYING& a, const BATTLE_HIT* hits, int32_t count, bool banner) {
  const int32_t actor = battle_find_unit(a.actor_id);
  const int32_t target = battle_find_unit(a.target_id);
  if (actor < 0 || target < 0) co_return;
  const int32_t guard = a.data.guard_id != 0 && a.data.guard_id != a.actor_id ? battle_find_unit(a.data.guard_id) : -1;
  const BATTLE_PLACE actor_home = battle_place_of(actor), target_home = battle_place_of(target);
  const BATTLE_PLACE guard_home = guard >= 0 ? battle_place_of(guard) : BATTLE_PLACE{};

  // The actor stops in front of the target, on the target's side of the field.
  const bool target_right = target < FIGHT_SIDE_UNITS;
  const int32_t end_x = target_home.x + (target_right ? -kReach : kReach);
  const int32_t end_y = target_home.y + 1;
  const int32_t knock = target_right ? kKnockBack : -kKnockBack;
  int32_t xs[kPathPoints], ys[kPathPoints];
  xs[0] = actor_home.x, ys[0] = actor_home.y;
  xs[4] = end_x, ys[4] = end_y;
  xs[2] = (xs[0] + xs[4]) / 2, ys[2] = (ys[0] + ys[4]) / 2;
  xs[1] = (xs[0] + xs[2]) / 2, ys[1] = (ys[0] + ys[2]) / 2;
  xs[3] = (xs[2] + xs[4]) / 2, ys[3] = (ys[2] + ys[4]) / 2;

  battle_turn.camera_target_x = end_x;
  battle_turn.camera_target_y = end_y;
  battle_turn.camera_follow = 1;
  co_await run(actor, xs, ys, false, banner);

  const BATTLE_PLACE at_target{end_x, end_y, 0};
  for (int32_t h = 0; h < count && !battle_play_cut(); ++h) {
    co_await strike(actor, target, hits[h].damage, knock, guard);
    stand_at(target, target_home);
    if (hits[h].counter > 0 && !battle_play_cut()) {
      // The counter is struck in place; the actor is knocked the other way.
      co_await strike(target, actor, hits[h].counter, -knock, -1);
      stand_at(target, target_home);
      fight_units[actor].x = at_target.x;
      fight_units[actor].y = at_target.y;
    }
  }
  // The server's values may add up beyond 32 bits.
  int64_t sum = 0;
  for (int32_t h = 0; h < count; ++h) sum += hits[h].shown;
  const int32_t shown = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
  if (guard >= 0) stand_at(guard, guard_home);

  FIGHT_UNIT& u = fight_units[actor];
  u.facing = actor_home.x < u.x ? 1 : 0;
  co_await run(actor, xs, ys, true, false);
  if (shown > 0) battle_float_number(u.x, u.y - kShownRise, shown, kShownMs);
  stand_at(actor, actor_home);
  stand_at(target, target_home);
  co_await battle_camera_back();
  if (guard >= 0) battle_reset_unit_after_action(guard);
}

}  // namespace

BattleTask battle_act_physical_attack(const BATTLE_PLAYING& a) {
  // One strike: the first hit, or no damage when the message carried none.
  const BATTLE_HIT none{};
  co_await attack(a, a.data.hit_count > 0 ? &a.data.hits[0] : &none, 1, false);
}

BattleTask battle_act_combo_attack(const BATTLE_PLAYING& a) {
  co_await attack(a, a.data.hits, a.data.hit_count < BATTLE_LIST_SIZE ? a.data.hit_count : BATTLE_LIST_SIZE, true);
}
