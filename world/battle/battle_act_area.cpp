// Kinds 100, 101 and 102: the area skills. The skill's script is a battle control file whose
// view frames are its steps: each sets the camera, the objects the battle draws with the units
// and an event that shows a share of every target's damage.
#include <algorithm>
#include <cstdio>
#include <new>

#include "base/windows/message_box.h"
#include "plat/crt.h"
#include "world/ani/ani_control.h"
#include "world/battle/battle_actions.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_camera_pan.h"
#include "world/battle/battle_effects.h"
#include "world/battle/battle_play.h"
#include "world/battle/battle_script_objects.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/battle/skill_defs.h"
#include "world/scene/scene_helpers.h"
#include "world/scene/view_frames.h"

namespace {

// A step's values and tables.
enum StepValue { STEP_VIEW = 0, STEP_X = 1, STEP_Y = 2, STEP_EVENT = 3 };
enum StepTable { OBJ_MEDIA = 0, OBJ_COMMAND = 1, OBJ_MODE = 2, OBJ_ZOOM = 3, OBJ_X = 4, OBJ_Y = 5 };

constexpr int32_t kPanFrames = 3;
constexpr int32_t kEvenRise = 80, kOddRise = 40;
constexpr uint32_t kNumberMs = 2000;
constexpr int32_t kGroundFirst = 44, kGroundLast = 59;
constexpr const char* kGroundEffect = "ANI\\effect0.mda";

enum class Numbers { by_step, always_high, none };

// The share of the damage an event shows, in percent; 0 for events that show nothing.
int32_t event_percent(int32_t event) {
  switch (event) {
    case 1: return 100;
    case 5: return 10;
    case 6: return 20;
    case 7: return 40;
    case 8: return 80;
    default: return 0;
  }
}

// The step's camera; its view comes from the file and is held to the table.
void step_camera(const VIEW_FRAME& f) {
  const int32_t view = battle_clamp_view(f.values[STEP_VIEW]);
  int32_t ox = 0, oy = 0;
  battle_view_origin_for(view, f.values[STEP_X], f.values[STEP_Y], &ox, &oy);
  battle_set_view(view, ox, oy);
}

// The step's objects in place of the last step's; false (and none) when they cannot be made.
bool step_objects(const VIEW_FRAME& f) {
  battle_script_objects.clear();
  const size_t n = f.tables[OBJ_MEDIA].size();
  try {
    battle_script_objects.reserve(n);
  } catch (const std::bad_alloc&) {
    show_system_message("Memory error(EXTRA_FRAME_DATA)", 0);
    return false;
  }
  for (size_t j = 0; j < n; ++j) {
    battle_script_objects.push_back({f.tables[OBJ_MEDIA][j], f.tables[OBJ_COMMAND][j],
                                     static_cast<uint32_t>(f.tables[OBJ_MODE][j]), f.tables[OBJ_ZOOM][j],
                                     f.tables[OBJ_X][j], f.tables[OBJ_Y][j]});
  }
  return true;
}

void ground_effect(int32_t skill) {
  if (skill < kGroundFirst || skill > kGroundLast || battle_turn.ground_effect >= 0) return;
  const int32_t x = 900 - plat::crt_rand() % 200;
  const int32_t y = 750 - plat::crt_rand() % 100;
  const int32_t slot = battle_add_effect(kGroundEffect, x, y, 1, 0, 0, BATTLE_LAYER_BACK, "MainCommand0");
  if (slot >= 0) battle_turn.ground_effect = slot;
}

// The targets: from the damage records, or the bare ids of kind 102.
struct Target {
  uint32_t id;
  int32_t damage, drain;
};

int32_t targets_of(const BATTLE_PLAYING& a, Numbers numbers, Target (&out)[BATTLE_LIST_SIZE]) {
  int32_t n = 0;
  if (numbers == Numbers::none) {
    for (int32_t i = 0; i < a.data.id_count && i < BATTLE_LIST_SIZE; ++i) out[n++] = {a.data.target_ids[i], 0, 0};
  } else {
    for (int32_t i = 0; i < a.data.target_count && i < BATTLE_LIST_SIZE; ++i)
      out[n++] = {a.data.targets[i].id, a.data.targets[i].damage, a.data.targets[i].drain};
  }
  return n;
}

void step_event(int32_t event, int32_t step, Numbers numbers, const Target* targets, int32_t count) {
  const int32_t percent = event_percent(event);
  if (percent == 0) return;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t slot = battle_find_unit(targets[i].id);
    if (slot < 0) continue;
    FIGHT_UNIT& u = fight_units[slot];
    u.pose = FIGHT_POSE_HURT;
    if (numbers == Numbers::none) continue;
    battle_play_note_hit();
    const int32_t rise = numbers == Numbers::always_high || step % 2 == 0 ? kEvenRise : kOddRise;
    battle_float_number(u.x, u.y - rise, battle_hit_share(targets[i].damage, percent), kNumberMs);
  }
}

BattleTask area_skill(const BATTLE_PLAYING& a, Numbers numbers, bool pan, bool banner) {
  const int32_t actor = battle_find_unit(a.actor_id);
  if (actor < 0) co_return;
  battle_log_linef("~C4%s~C0 used skill~C5%s~C0 attack!!!", fight_units[actor].name,
                   battle_skill_name(a.extra).c_str());
  co_await battle_play_pose(actor, FIGHT_POSE_CAST, 0);
  fight_units[actor].pose = FIGHT_POSE_STAND;
  const int32_t number = battle_skill_animation(a.extra);
  if (number < 0) co_return;
  char path[32];
  std::snprintf(path, sizeof path, "ani\\skl%03d%c.ani", static_cast<int>(number),
                actor >= FIGHT_SIDE_UNITS ? 'r' : 'l');
  if (ani_check_control_file(path) == -2) {
    char text[64];
    std::snprintf(text, sizeof text, "Unable to launch %s file", path);
    show_system_message(text, 0);
    co_return;
  }
  {
    // The script's objects and views (a failed load's part too) go with it, however the action ends.
    const BattleOnExit release([] {
      battle_script_objects.clear();
      char_views_release();
    });
    if (ani_load_char_view(path) != 0) co_return;
    Target targets[BATTLE_LIST_SIZE];
    const int32_t count = targets_of(a, numbers, targets);
    if (pan && !view_frames.empty()) {
      const VIEW_FRAME& first = view_frames.front();
      co_await battle_camera_pan(battle_clamp_view(first.values[STEP_VIEW]), first.values[STEP_X], first.values[STEP_Y],
                                 kPanFrames);
    }
    if (banner) co_await battle_banner_slide_in();
    // The script moves the camera itself.
    battle_turn.camera_follow = 0;
    for (size_t s = 0; s < view_frames.size() && !battle_play_cut(); ++s) {
      const VIEW_FRAME& f = view_frames[s];
      step_camera(f);
      if (!step_objects(f)) continue;
      if (s == 0) ground_effect(a.extra);
      if (co_await battle_play_wait(0)) break;
      step_event(f.values[STEP_EVENT], static_cast<int32_t>(s), numbers, targets, count);
    }
    int64_t drains = 0;  // twenty values from the server may overflow 32 bits
    for (int32_t i = 0; i < count; ++i) {
      const int32_t slot = battle_find_unit(targets[i].id);
      if (slot >= 0) fight_units[slot].pose = FIGHT_POSE_STAND;
      drains += targets[i].drain;
    }
    const FIGHT_UNIT& u = fight_units[actor];
    if (drains > 0)
      battle_float_number(u.x, u.y - BATTLE_DRAIN_NUMBER_RISE, static_cast<int32_t>(std::min<int64_t>(drains, INT32_MAX)), BATTLE_DRAIN_NUMBER_MS);
  }
  co_await battle_camera_back();
}

}  // namespace

BattleTask battle_act_area_skill(const BATTLE_PLAYING& a) { co_await area_skill(a, Numbers::by_step, false, false); }
BattleTask battle_act_area_skill_2(const BATTLE_PLAYING& a) {
  co_await area_skill(a, Numbers::always_high, true, true);
}
BattleTask battle_act_area_skill_3(const BATTLE_PLAYING& a) { co_await area_skill(a, Numbers::none, true, false); }
