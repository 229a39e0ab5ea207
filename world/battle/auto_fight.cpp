/*
 * Runs the automatic fight mode once per frame: in battle it picks the player's and pet's
 * commands, and on the map it asks for restores and starts the next fight with the chosen object.
 * AUTO_FIGHT_STATE records which of the two loops last ran, and entering the other one resets the
 * shared timers. Every time test compares frame times through a signed difference, and
 * auto_fight_data.bout counts down the fights before the mode turns itself off.
 */
#include "world/battle/auto_fight.h"

#include "base/game/frame_input.h"
#include "base/requests/requests.h"
#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/state/skill_tables.h"
#include "base/windows/message_box.h"
#include "core/reset/module_resets.h"
#include "engine/skill_level/skill_level.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_sides.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/battle/skill_defs.h"
#include "world/scene/scene_chars.h"

int32_t AUTO_FIGHT_STATE = 0;
AUTO_FIGHT_DATA auto_fight_data{};
AUTO_FIGHT_TIMERS auto_fight_timers{};

namespace {

constexpr uint8_t kCodeSkill = 1;
constexpr uint8_t kCodeEscape = 5;
constexpr uint8_t kCodeHealHp = 7;
constexpr uint8_t kCodeHealMp = 8;
constexpr uint32_t kUnitGone = 0x80000;
constexpr uint32_t kFightRequestBit = 0x80000000u;
constexpr int32_t kSideSize = 10;

// The signed difference keeps working across the wrap of frame time: with time 0xFFFFFFF0 and
// frame time 0x10 the difference is 0x20, so it is reached.
bool reached(uint32_t time) { return static_cast<int32_t>(frame_input.frame_time - time) >= 0; }

// pre packs the HP percent in its low byte and the MP percent above it: 0x3250 gives HP 80 and MP
// 50.
int32_t hp_threshold() { return auto_fight_data.pre & 0xFF; }
int32_t mp_threshold() { return auto_fight_data.pre >> 8; }

// value below the threshold's percent of the maximum; in 64 bits, so that large maxima do not wrap.
bool below(int64_t value, int64_t maximum, int32_t threshold) { return value * 100 < maximum * threshold; }

// The first unit of the side in use (enemies: and not leaving the battle); 0 none.
uint32_t first_target(bool enemies) {
  // Player-side units fill slots 0 to 9, enemies 10 to 19.
  const int32_t from = enemies ? kSideSize : 0;
  for (int32_t s = from; s < from + kSideSize; ++s) {
    const FIGHT_UNIT& u = fight_units[s];
    if (!u.in_use) continue;
    if (enemies && (u.flags & kUnitGone)) continue;
    return u.id;
  }
  return 0;
}

// The MP the skill costs at its level; a level the table lacks costs the base MP.
int64_t skill_cost(uint16_t skill, int32_t level) {
  int32_t level_value = 0;
  skill_level_data_get(skill, level, &level_value, nullptr, nullptr, nullptr, nullptr);
  const BATTLE_SKILL_DEF def = battle_skill_def(skill);
  // The double is truncated toward zero.
  return static_cast<int64_t>(static_cast<double>(level_value) * def.mp_multiplier + def.base_mp);
}

void choose_battle_command() {
  AUTO_FIGHT_TIMERS& t = auto_fight_timers;
  const uint32_t now = frame_input.frame_time;
  if (AUTO_FIGHT_STATE != AUTO_FIGHT_BATTLE) {
    AUTO_FIGHT_STATE = AUTO_FIGHT_BATTLE;
    t.deadline = 0;
    t.next_step = now + AUTO_FIGHT_BATTLE_PACE_MS;
    t.hp_restore = t.mp_restore = 0;
    // Entering battle clears the command, so an escape left from an earlier battle is not
    // repeated.
    battle_commands.side[BATTLE_WHO_PLAYER].current.code = BATTLE_CODE_NONE;
    show_system_message("auto fight state ", 0);
  }
  // One decision per AUTO_FIGHT_BATTLE_PACE_MS.
  if (!reached(t.next_step)) return;
  t.next_step = now + AUTO_FIGHT_BATTLE_PACE_MS;
  const int32_t player = battle_player_unit();
  if (player < 0) return;
  const FIGHT_UNIT& me = fight_units[player];
  BATTLE_COMMAND& command = battle_commands.side[BATTLE_WHO_PLAYER].current;
  // An escape already in the command is chosen again on every step.
  if (command.code == kCodeEscape) {
    t.hp_restore = t.mp_restore = 0;
    battle_command_store(BATTLE_WHO_PLAYER, kCodeEscape, me.id);
    return;
  }
  // A heal still running when its deadline passes ends in escape.
  if ((t.hp_restore || t.mp_restore) && reached(t.deadline)) {
    t.hp_restore = t.mp_restore = 0;
    battle_command_store(BATTLE_WHO_PLAYER, kCodeEscape, me.id);
    return;
  }
  // HP is checked before MP; the deadline is set only when a heal begins, not when it is repeated.
  if (below(me.hp, me.hp_max, hp_threshold())) {
    battle_command_store(BATTLE_WHO_PLAYER, kCodeHealHp, me.id);
    if (!t.hp_restore) {
      t.hp_restore = 1;
      t.deadline = now + AUTO_FIGHT_HEAL_GIVE_UP_MS;
    }
    return;
  }
  if (below(me.mp, me.mp_max, mp_threshold())) {
    battle_command_store(BATTLE_WHO_PLAYER, kCodeHealMp, me.id);
    if (!t.mp_restore) {
      t.mp_restore = 1;
      t.deadline = now + AUTO_FIGHT_HEAL_GIVE_UP_MS;
    }
    return;
  }
  // The quick skill; none (or an id no list holds) is a skill the player does not have.
  const int32_t spell = CHAR_DEFAULT_SPELL;
  const uint16_t skill = static_cast<uint16_t>(spell);
  // The id is range-checked before the list lookup.
  const int32_t known = spell >= 0 && spell < SKILL_NONE ? player_skill_find(skill) : -1;
  if (known < 0) {
    battle_command_store(BATTLE_WHO_PLAYER, kCodeEscape, me.id);
    return;
  }
  // The skill must cost less than MP plus 100: with MP 20 a cost of 120 asks for MP instead.
  if (skill_cost(skill, skill_word_level(skill_tables.player[known])) >= int64_t{me.mp} + 100) {
    battle_command_store(BATTLE_WHO_PLAYER, kCodeHealMp, me.id);
    return;
  }
  // A usable skill ends any heal, so its deadline no longer matters.
  t.hp_restore = t.mp_restore = 0;
  const int32_t pet = battle_pet_unit();
  if (pet >= 0 && below(fight_units[pet].hp, fight_units[pet].hp_max, hp_threshold()))
    battle_command_store(BATTLE_WHO_PET, kCodeHealHp, fight_units[pet].id);
  const uint32_t target = first_target(battle_skill_def(skill).target_side != 0);
  // With no target, no player command is stored this step, though a pet heal may already have
  // been.
  if (target == 0) return;
  battle_command_store(BATTLE_WHO_PLAYER, kCodeSkill, me.id);
  command.target = target;
  command.argument = skill;
  if (pet >= 0) battle_command_store(BATTLE_WHO_PET, BATTLE_CODE_DEFEND, fight_units[pet].id);
}

// The active pet's record, or null without a pet out.
const PET_RECORD* pet_out() {
  const uint16_t i = pet_state.active_index;
  if (i >= PET_COUNT || pet_table[i].id == 0) return nullptr;
  return &pet_table[i];
}

// Asks for a restore once while the value stays below its threshold; the flag clears when it no
// longer is.
void restore(bool low, uint8_t& flag, int (*ask)()) {
  if (!low) {
    flag = 0;
    return;
  }
  if (flag) return;
  ask();
  flag = 1;
  auto_fight_timers.deadline = frame_input.frame_time + AUTO_FIGHT_RESTORE_GIVE_UP_MS;
}

void map_step() {
  AUTO_FIGHT_TIMERS& t = auto_fight_timers;
  const uint32_t now = frame_input.frame_time;
  if (!reached(t.next_step)) return;
  // Pacing comes before the state change, so the first map step also waits for next_step.
  t.next_step = now + AUTO_FIGHT_MAP_PACE_MS;
  if (AUTO_FIGHT_STATE != AUTO_FIGHT_MAP) {
    AUTO_FIGHT_STATE = AUTO_FIGHT_MAP;
    // On arrival the mode first waits AUTO_FIGHT_RESTORE_GIVE_UP_MS before asking for a fight.
    t.deadline = now + AUTO_FIGHT_RESTORE_GIVE_UP_MS;
    t.waiting = 1;
    t.hp_restore = t.mp_restore = t.pet_restore = 0;
  }
  const int32_t hp = static_cast<int32_t>(player_record_u32(PLAYER_AT_HP));
  const int32_t hp_max = static_cast<int32_t>(player_record_u32(PLAYER_AT_HP_MAX));
  const int32_t mp = static_cast<int32_t>(player_record_u32(PLAYER_AT_MP));
  const int32_t mp_max = static_cast<int32_t>(player_record_u32(PLAYER_AT_MP_MAX));
  const bool hp_low = below(hp, hp_max, hp_threshold());
  const bool mp_low = below(mp, mp_max, mp_threshold());
  restore(hp_low, t.hp_restore, req_restore_player_hp);
  restore(mp_low, t.mp_restore, req_restore_player_mp);
  const PET_RECORD* pet = pet_out();
  restore(pet && below(pet->values[PET_VALUE_HP], pet->values[PET_VALUE_HP_MAX], hp_threshold()), t.pet_restore,
          [] { return req_restore_pet_hp(0); });
  // Only the player's own restores hold back a fight; a pending pet restore does not.
  if (!t.hp_restore && !t.mp_restore) {
    if (t.waiting && reached(t.deadline)) t.waiting = 0;
    if (!t.waiting) {
      // Decremented before each request: a bout of 3 sends two fight requests and turns the mode
      // off at the third.
      if (--auto_fight_data.bout <= 0) {
        AUTO_FIGHT_STATE = AUTO_FIGHT_OFF;
        return;
      }
      // The high bit marks the interaction as a fight request.
      req_object_interact(scene_player_id, auto_fight_data.object_id | kFightRequestBit, 0);
      t.waiting = 1;
      t.deadline = now + AUTO_FIGHT_FIGHT_WAIT_MS;
    }
  }
  // A restore still pending at its deadline prints the message; the mode stops only while the
  // player's own HP or MP is still low.
  if ((t.hp_restore || t.mp_restore || t.pet_restore) && reached(t.deadline)) {
    show_system_message("exit auto fight state ", 0);
    if (hp_low || mp_low) AUTO_FIGHT_STATE = AUTO_FIGHT_OFF;
  }
}

}  // namespace

void auto_fight_step() {
  // The battle flag alone chooses the loop; each loop notices on its own when the state changes.
  if (in_battle_flag) {
    choose_battle_command();
  } else {
    map_step();
  }
}

MODULE_RESET("auto fight", [] {
  AUTO_FIGHT_STATE = 0;
  auto_fight_data = AUTO_FIGHT_DATA{};
  auto_fight_timers = AUTO_FIGHT_TIMERS{};
});
