// Kinds 2, 3, 4, 7 and 103: the actor casts or uses an item, an effect plays at the target until
// it ends, and each hit signal of the effect shows the damage's share on the target.
#include <cstdio>
#include <string>

#include "world/battle/battle_actions.h"
#include "world/battle/battle_effects.h"
#include "world/battle/battle_float_texts.h"
#include "world/battle/battle_play.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/battle/skill_defs.h"

namespace {

constexpr const char* kItemEffect = "ani\\skl001.mda";
constexpr const char* kCaptureEffect = "system\\catchpet.MDA";
constexpr uint32_t kFullMs = 2000;

bool effect_running(int32_t slot) {
  const BATTLE_EFFECT& e = battle_effects[slot];
  return e.media_id >= 0 && !e.finished;
}

// Plays the effect at the target: up to 101 frames until it ends or is freed (a missing effect
// ends at once). With damage numbers, each hit signal shows the damage's share.
BattleTask effect_at_target(const char* path, int32_t target, bool numbers, int32_t damage) {
  const FIGHT_UNIT& t = fight_units[target];
  const int32_t slot = battle_add_effect(path, t.x, t.y, 0, 1, 0, BATTLE_LAYER_FRONT, "MainCommand0");
  if (slot < 0) co_return;
  battle_hit_reset();
  for (int32_t i = 0; i < BATTLE_EFFECT_WAIT_FRAMES; ++i) {
    if (co_await battle_play_wait(0)) co_return;
    int32_t percent = 100;
    if (battle_hit_take(&percent) && numbers) battle_show_hit(target, damage, percent);
    if (!effect_running(slot)) co_return;
  }
}

// The skill's name in the log line and its effect file; an unknown skill has neither.
std::string skill_effect(const BATTLE_PLAYING& a, int32_t actor) {
  battle_log_linef("~C4%s~C0 used skill~C5%s~C0 attack!!!", fight_units[actor].name,
                   battle_skill_name(a.extra).c_str());
  const int32_t number = battle_skill_animation(a.extra);
  if (number < 0) return {};
  char path[32];
  std::snprintf(path, sizeof path, "ani\\skl%03d.mda", static_cast<int>(number));
  return path;
}

BattleTask skill(const BATTLE_PLAYING& a, bool banner, bool numbers) {
  const int32_t actor = battle_find_unit(a.actor_id);
  const int32_t target = battle_find_unit(a.target_id);
  if (actor < 0 || target < 0) co_return;
  const std::string path = skill_effect(a, actor);
  if (banner) co_await battle_banner_slide_in();
  co_await battle_play_pose(actor, FIGHT_POSE_CAST, 0);
  if (!path.empty()) co_await effect_at_target(path.c_str(), target, numbers, a.data.damage);
  FIGHT_UNIT& u = fight_units[actor];
  if (numbers && a.data.drain > 0) battle_float_number(u.x, u.y - BATTLE_DRAIN_NUMBER_RISE, a.data.drain, BATTLE_DRAIN_NUMBER_MS);
  u.pose = FIGHT_POSE_STAND;
  fight_units[target].pose = FIGHT_POSE_STAND;
  co_await battle_camera_back();
}

}  // namespace

BattleTask battle_act_skill(const BATTLE_PLAYING& a) { co_await skill(a, false, true); }
BattleTask battle_act_skill_charged(const BATTLE_PLAYING& a) { co_await skill(a, true, true); }
BattleTask battle_act_support_skill(const BATTLE_PLAYING& a) { co_await skill(a, false, false); }

BattleTask battle_act_item(const BATTLE_PLAYING& a) {
  const int32_t actor = battle_find_unit(a.actor_id);
  const int32_t target = battle_find_unit(a.target_id);
  if (actor < 0 || target < 0) co_return;
  co_await battle_play_pose(actor, FIGHT_POSE_USE, 0);
  co_await effect_at_target(kItemEffect, target, false, 0);
  const FIGHT_UNIT& t = fight_units[target];
  if (t.hp == t.hp_max) battle_add_float_text(t.x, t.y, 0, 1, kFullMs, "F");
  fight_units[actor].pose = FIGHT_POSE_STAND;
  co_await battle_camera_back();
}

BattleTask battle_act_capture_pet(const BATTLE_PLAYING& a) {
  const int32_t actor = battle_find_unit(a.actor_id);
  const int32_t target = battle_find_unit(a.target_id);
  if (actor < 0 || target < 0) co_return;
  battle_log_linef("~C4%s~C0 captured~C5%s~C0", fight_units[actor].name, fight_units[target].name);
  co_await battle_play_pose(actor, FIGHT_POSE_CAST, 0);
  co_await effect_at_target(kCaptureEffect, target, false, 0);
  fight_units[actor].pose = FIGHT_POSE_STAND;
  co_await battle_camera_back();
}
