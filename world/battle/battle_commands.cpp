/*
 * Keeps the player's and the pet's command records through a turn. battle_select_command writes
 * codes, and the auto command rebuilds both records from the last ones. battle_validate_command
 * corrects targets and arguments against the units and tables, and battle_command_complete decides
 * when a record is whole. Each frame battle_update_command_countdown requests a ready record,
 * clears its sent byte once it differs from the sent copy, and fills the countdown percent.
 * battle_compose_hint turns a record into two hint lines, and the world_probes hooks, when set,
 * see calls first.
 */
#include "world/battle/battle_commands.h"

#include <cstdio>
#include <string>

#include "base/common/text_field.h"
#include "base/game/frame_input.h"
#include "base/game/replay_state.h"
#include "base/handover/replay_controls.h"
#include "base/items/item_containers.h"
#include "base/requests/requests.h"
#include "base/state/pet_table.h"
#include "base/state/skill_tables.h"
#include "base/windows/window_kinds.h"
#include "core/reset/module_resets.h"
#include "world/battle/battle_frame.h"
#include "world/battle/battle_menus.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_requests.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/battle/skill_defs.h"
#include "world/world_probes.h"

BATTLE_COMMANDS battle_commands;
char battle_hint_lines[BATTLE_HINT_LINES][BATTLE_HINT_LINE_SIZE];

namespace {

// The auto command's code. A player record that holds it is emptied before any new selection is
// applied.
constexpr uint8_t kAuto = 9;

// Target 0 is the empty target, so only a nonzero id found among the units counts.
bool unit_in_use(uint32_t id) { return id != 0 && battle_find_unit(id) >= 0; }

// The pet record named by a command's argument, null for none (14 or more is no pet).
const PET_RECORD* pet_of(uint16_t argument) {
  if (argument >= PET_COUNT) return nullptr;
  const PET_RECORD& p = pet_table[argument];
  return p.id != 0 ? &p : nullptr;
}

// Valid codes are 0..12 minus those the side lacks: the player has no 6 or 12, and the pet has no
// 5, 10 or 11. Codes above 12, BATTLE_CODE_NONE among them, never pass, which also keeps the
// kLines index in range.
bool has_code(int32_t who, uint8_t code) {
  if (code > 12) return false;
  if (who == BATTLE_WHO_PLAYER) return code != 6 && code != 12;
  return code != 5 && code != 10 && code != 11;
}

}  // namespace

// Every record starts as the empty record because a zeroed record would read as code 0, an attack,
// with target 0.
void battle_commands_reset() {
  battle_commands = BATTLE_COMMANDS{};
  for (BATTLE_COMMAND_SIDE& s : battle_commands.side) {
    s.current = BATTLE_COMMAND{BATTLE_CODE_NONE, 0, 0, BATTLE_ARGUMENT_NONE};
    s.sent_copy = s.current;
    s.last = s.current;
  }
}

// A side outside 0..1 is ignored.
void battle_command_forget_sent(int32_t side) {
  if (side < 0 || side > 1) return;
  BATTLE_COMMAND_SIDE& s = battle_commands.side[side];
  s.sent_copy = BATTLE_COMMAND{BATTLE_CODE_NONE, 0, 0, BATTLE_ARGUMENT_NONE};
  s.sent = 0;
}

// Example: storing code 2 over a record holding code 1 with a skill argument drops both the target
// and the argument, so a bag slot must be chosen anew. Storing the same code again keeps them and
// only refreshes the actor.
void battle_command_store(int32_t side, uint8_t code, uint32_t actor) {
  if (side < 0 || side > 1) return;
  BATTLE_COMMAND& c = battle_commands.side[side].current;
  if (c.code != code) {
    c.target = 0;
    c.argument = BATTLE_ARGUMENT_NONE;
  }
  c.code = code;
  c.actor = actor;
}

// Codes 0 and 3 need a live target. Codes 1 and 2 also need an argument. Code 6 needs a pet
// present in the table, code 10 needs only an argument, and code 11 needs a target at slot
// FIGHT_SIDE_UNITS or above. Any other code the side owns needs nothing more.
bool battle_command_complete(int32_t who, const BATTLE_COMMAND& c) {
  if (!has_code(who, c.code)) return false;
  switch (c.code) {
    case 0:
    case 3: return unit_in_use(c.target);
    case 1:
    case 2: return c.argument != BATTLE_ARGUMENT_NONE && unit_in_use(c.target);
    case 6: return pet_of(c.argument) != nullptr;
    case 10: return c.argument != BATTLE_ARGUMENT_NONE;
    case 11: {
      // A missing or empty target gives -1, which fails the test.
      const int32_t slot = c.target != 0 ? battle_find_unit(c.target) : -1;
      return slot >= FIGHT_SIDE_UNITS;
    }
    default: return true;
  }
}

// Corrects the fields in place and needs both pointers. The slot is looked up once, from the
// target as it came in.
void battle_validate_command(int32_t who, uint8_t code, uint32_t own_id, uint32_t* target, uint16_t* argument) {
  if (!target || !argument) return;
  const int32_t slot = *target != 0 ? battle_find_unit(*target) : -1;
  switch (code) {
    case 0:
      // An attack never targets its own unit. An empty or vanished target falls back to
      // battle_first_live_unit_id, which is given 1 when the player sits below slot
      // FIGHT_SIDE_UNITS and 0 otherwise.
      if (*target == own_id) *target = 0;
      if (!unit_in_use(*target)) {
        const int32_t player = battle_turn.player_slot;
        *target = battle_first_live_unit_id(player >= 0 && player < FIGHT_SIDE_UNITS ? 1 : 0);
      }
      break;
    case 1:
      if (*argument != BATTLE_ARGUMENT_NONE) {
        // A skill id that the side's list doesn't hold empties both the argument and the target,
        // so the skill must be picked again.
        const bool known = who == BATTLE_WHO_PLAYER ? battle_player_skill_index(*argument) >= 0
                                                    : battle_pet_skill_index(*argument) >= 0;
        if (!known) {
          *argument = BATTLE_ARGUMENT_NONE;
          *target = 0;
        }
      }
      if (slot < 0) {
        *target = 0;
      } else if (*argument != BATTLE_ARGUMENT_NONE) {
        // A skill whose target_side is 0 accepts only slots below FIGHT_SIDE_UNITS, and any other
        // value accepts only slots at or above it. A target in the wrong half is cleared.
        const bool own_side = battle_skill_def(*argument).target_side == 0;
        if (own_side ? slot >= FIGHT_SIDE_UNITS : slot < FIGHT_SIDE_UNITS) *target = 0;
      }
      break;
    case 2:
      if (*argument != BATTLE_ARGUMENT_NONE) {
        const int32_t player = battle_turn.player_slot;
        // The usable bag slots grow with the player unit's rank, ITEM_BAG_SLOTS x (rank + 1).
        // Example with pages of 20 slots and rank 1: arguments 0..39 pass, and argument 25 is page
        // 1 index 5, which must hold an item with an amount of at least 1.
        const int32_t rank = battle_slot_in_use(player) ? fight_unit_rank_pages(fight_units[player]) : 0;
        const int32_t usable = ITEM_BAG_SLOTS * (rank + 1);
        bool ok = *argument < usable;
        if (ok) {
          const ITEM_SLOT& s = item_containers().pages[*argument / ITEM_BAG_SLOTS].slots[*argument % ITEM_BAG_SLOTS];
          ok = s.id >= 0 && s.amount >= 1;
        }
        if (!ok) *argument = BATTLE_ARGUMENT_NONE;
      }
      if (slot < 0) *target = 0;
      break;
    case 3:
      // Protect needs an existing unit other than its own.
      if (slot < 0 || *target == own_id) *target = 0;
      break;
    case 6:
    case 10:
      // An argument that names no present pet is emptied.
      if (*argument != BATTLE_ARGUMENT_NONE && !pet_of(*argument)) *argument = BATTLE_ARGUMENT_NONE;
      break;
    case 11:
      // Capture keeps only targets at slot FIGHT_SIDE_UNITS or above; -1, meaning not found, is
      // cleared too.
      if (slot < FIGHT_SIDE_UNITS) *target = 0;
      break;
    default: break;
  }
}

// If the player's unit isn't in use, nothing happens beyond the probe. A pet slot that is not in
// use turns pet selections into no-ops.
void battle_select_command(int32_t who, int32_t code, int32_t open) {
  if (world_probes.battle_select_command) world_probes.battle_select_command(who, code, open);
  const int32_t player = battle_turn.player_slot;
  if (!battle_slot_in_use(player)) return;
  BATTLE_COMMAND_SIDE& me = battle_commands.side[BATTLE_WHO_PLAYER];
  BATTLE_COMMAND_SIDE& pet = battle_commands.side[BATTLE_WHO_PET];
  const int32_t pet_slot = battle_own_pet_slot();
  const bool pet_in_use = battle_slot_in_use(pet_slot);
  const uint8_t c = static_cast<uint8_t>(code);
  // A record left holding the auto code is emptied first: both sides lose readiness, get their
  // actors back and the turn returns to the player. Choosing auto again stops there.
  if (me.current.code == kAuto) {
    me.ready = pet.ready = 0;
    me.current.actor = fight_units[player].id;
    if (pet_in_use) pet.current.actor = fight_units[pet_slot].id;
    battle_turn.player_turn = 1;
    me.current.code = pet.current.code = BATTLE_CODE_NONE;
    if (c == kAuto) return;
  }
  // A pet selection clears readiness, stores the code and closes the player's menus. It then
  // toggles the pet's window for the code: skills for 1, items for 2 only with open set, and the
  // creature window for 6. For any other code it closes the pet menus. Finally it hands the turn
  // marker to the pet.
  if (who == BATTLE_WHO_PET) {
    if (!pet_in_use) return;
    pet.ready = 0;
    battle_command_store(BATTLE_WHO_PET, c, fight_units[pet_slot].id);
    battle_close_player_menus();
    if (c == 1) {
      window_kind_toggle(WindowKind::PetBattleSkills);
    } else if (c == 2) {
      if (open) window_kind_toggle(WindowKind::BattlePetItems);
    } else if (c == 6) {
      // Change Pet is carried out by the player's unit, so the actor is rewritten after the store.
      pet.current.actor = fight_units[player].id;
      window_kind_toggle(WindowKind::CreatureInfo);
    } else {
      battle_close_pet_menus();
    }
    battle_turn.player_turn = 0;
    return;
  }
  // A player selection mirrors the pet's: it stores the code, closes the pet menus, opens skills
  // for 1, items for 2 when open is set and the creature window for 10, and marks the player's
  // turn.
  if (c != kAuto) {
    me.ready = 0;
    battle_command_store(BATTLE_WHO_PLAYER, c, fight_units[player].id);
    battle_close_pet_menus();
    if (c == 1) {
      window_kind_toggle(WindowKind::BattleSkills);
    } else if (c == 2) {
      if (open) window_kind_toggle(WindowKind::BattleItems);
    } else if (c == 10) {
      window_kind_toggle(WindowKind::CreatureInfo);
    } else {
      battle_close_player_menus();
    }
    battle_turn.player_turn = 1;
    return;
  }
  // Auto: repeat the last commands, else attack the first enemy slot.
  battle_turn.auto_fight = 1;
  const uint32_t slot10 = fight_units[FIGHT_SIDE_UNITS].in_use ? fight_units[FIGHT_SIDE_UNITS].id : 0;
  // The last command comes back whole. Its target stays only if the remembered slot still holds
  // that unit. Otherwise the target becomes the unit in slot FIGHT_SIDE_UNITS when the remembered
  // slot was at or above it, or else the side's own unit. An empty slot FIGHT_SIDE_UNITS gives
  // target 0.
  auto rebuild = [&](BATTLE_COMMAND_SIDE& s, int32_t who_side, uint32_t own) {
    const int32_t last_slot = battle_turn.last_target_slot[who_side];
    s.current = s.last;
    if (battle_slot_in_use(last_slot) && fight_units[last_slot].id == s.last.target) {
      s.current.target = s.last.target;
    } else if (last_slot >= FIGHT_SIDE_UNITS) {
      s.current.target = slot10;
    } else {
      s.current.target = own;
    }
    s.ready = 1;
  };
  // Both records are marked ready at once, so the countdown requests them on its next frame.
  if (battle_commands.last_stored) {
    rebuild(me, BATTLE_WHO_PLAYER, fight_units[player].id);
    if (pet_in_use) rebuild(pet, BATTLE_WHO_PET, fight_units[pet_slot].id);
    return;
  }
  // With no stored last commands, the player attacks the unit in slot FIGHT_SIDE_UNITS, or target
  // 0 when that slot is empty. The pet gets code 0 without a new target.
  me.current.code = 0;
  me.current.actor = fight_units[player].id;
  me.current.target = slot10;
  me.ready = 1;
  if (pet_in_use) {
    pet.current.code = 0;
    pet.current.actor = fight_units[pet_slot].id;
    pet.ready = 1;
  }
}

// START and RESTART stamp only the given side, while PAUSE stamps both. RESUME moves both starts
// forward by their paused time times battle_speed_factor. PAUSE while stopped and RESUME while
// running do nothing.
void battle_set_command_timer(int32_t who, int32_t op) {
  if (world_probes.battle_set_command_timer) world_probes.battle_set_command_timer(who, op);
  if (who < 0 || who > 1) return;
  BATTLE_COUNTDOWN& c = battle_turn.countdown;
  // Unsigned, so differences from the stamps wrap modulo 2^32 and stay right across a frame_time
  // wrap.
  const uint32_t now = frame_input.frame_time;
  switch (op) {
    case BATTLE_TIMER_START:
      c.running = 1;
      c.start[who] = c.pause[who] = now;
      break;
    case BATTLE_TIMER_PAUSE:
      if (!c.running) break;
      c.running = 0;
      c.pause[0] = c.pause[1] = now;
      break;
    case BATTLE_TIMER_RESUME:
      if (c.running) break;
      for (int32_t s = 0; s < 2; ++s) c.start[s] += (now - c.pause[s]) * battle_speed_factor();
      c.running = 1;
      break;
    case BATTLE_TIMER_RESTART: c.start[who] = c.pause[who] = now; break;
    default: break;
  }
}

void battle_check_player_command_sent() {
  BATTLE_COMMAND_SIDE& s = battle_commands.side[BATTLE_WHO_PLAYER];
  // Any change of code, actor, target or argument after sending makes the record count as not sent
  // this round.
  if (!battle_command_equal(s.current, s.sent_copy)) s.sent = 0;
}

void battle_check_pet_command_sent() {
  BATTLE_COMMAND_SIDE& s = battle_commands.side[BATTLE_WHO_PET];
  if (!battle_command_equal(s.current, s.sent_copy)) s.sent = 0;
}

bool battle_command_equal(const BATTLE_COMMAND& a, const BATTLE_COMMAND& b) {
  return a.code == b.code && a.actor == b.actor && a.target == b.target && a.argument == b.argument;
}

// Example: 3000 of 30000 gives 10, and a limit of 0 or elapsed past the limit gives 100. The
// product is taken in 64 bits because elapsed x 100 can exceed 32 bits.
int32_t battle_countdown_fill(uint32_t elapsed, uint32_t limit) {
  if (limit == 0 || elapsed > limit) return 100;
  const uint64_t p = uint64_t{elapsed} * 100 / limit;
  return p > 100 ? 100 : static_cast<int32_t>(p);
}

void battle_update_command_countdown() {
  if (world_probes.battle_update_command_countdown) world_probes.battle_update_command_countdown();
  BATTLE_COUNTDOWN& c = battle_turn.countdown;
  // Only a running countdown with the player's unit in use is updated.
  if (!c.running || !battle_slot_in_use(battle_turn.player_slot)) return;
  const uint32_t now = frame_input.frame_time;
  const uint32_t elapsed = (now - c.start[0]) * battle_speed_factor();
  // A record that stays ready calls the request function on every frame. The sent check and the
  // percent follow in that order.
  if (battle_commands.side[BATTLE_WHO_PLAYER].ready) req_battle_command();
  battle_check_player_command_sent();
  c.percent[0] = battle_countdown_fill(elapsed, c.limit[0]);
  // The pet's half runs only while the pet's slot is in use, and it uses its own start stamp and
  // limit.
  if (battle_slot_in_use(battle_own_pet_slot())) {
    const uint32_t pet_elapsed = (now - c.start[1]) * battle_speed_factor();
    if (battle_commands.side[BATTLE_WHO_PET].ready) req_battle_pet_command();
    battle_check_pet_command_sent();
    c.percent[1] = battle_countdown_fill(pet_elapsed, c.limit[1]);
  }
}

int32_t battle_player_skill_index(int32_t id) {
  if (id < 0) return -1;
  for (int32_t i = 0; i < PLAYER_SKILLS; ++i) {
    // Entries are read as signed 16-bit ids, so negative ones count as empty. The first slot
    // holding the id wins.
    const int16_t entry = static_cast<int16_t>(skill_word_id(skill_tables.player[i]));
    if (entry >= 0 && entry == id) return i;
  }
  return -1;
}

int32_t battle_pet_skill_index(int32_t id) {
  if (id < 0) return -1;
  for (int32_t i = 0; i < PET_SKILLS; ++i)
    if (skill_tables.pet[i] != SKILL_NONE && skill_tables.pet[i] == id) return i;
  return -1;
}

int32_t battle_player_has_skill(int32_t id) {
  if (world_probes.battle_player_has_skill) world_probes.battle_player_has_skill(id);
  // The probe only observes. The result is 0 for a known skill and -2 otherwise.
  return battle_player_skill_index(id) >= 0 ? 0 : -2;
}
int32_t battle_pet_has_skill(int32_t id) {
  if (world_probes.battle_pet_has_skill) world_probes.battle_pet_has_skill(id);
  return battle_pet_skill_index(id) >= 0 ? 0 : -2;
}

// The command line is empty for a code the side lacks, uses the skill's name for code 1 and uses
// the fixed text otherwise. The target line names the pet for codes 6 and 10, the target unit for
// the rest, and stays empty when neither is found.
void battle_compose_hint(int32_t who, const BATTLE_COMMAND& c, char (&command_line)[BATTLE_HINT_LINE_SIZE],
                         char (&target_line)[BATTLE_HINT_LINE_SIZE]) {
  // Indexed by code. Entry 1 is null because code 1 takes the skill's name instead.
  static const char* const kLines[13] = {
      "Use~C5 Physical~C0 Attack",
      nullptr,
      "Use~C5 Item~C0",
      "Use~C5 Protect~C0 command",
      "Use~C5 Defend~C0 command",
      "Use~C5 Escape~C0 command",
      "Use~C5 Change Pet~C0",
      "Use~C5 Heal~C1 HP~C0",
      "Use~C5 Heal~C2 Mana~C0",
      "Use~C5 Auto~C0 Attack",
      "Use~C5 Change Pet~C0",
      "Use~C5 Capture~C0 command",
      "Use~C5 Escape~C0 command",
  };
  // Larger than a hint field, so fitting the text into BATTLE_HINT_LINE_SIZE is left to
  // text_field_set.
  char line[BATTLE_HINT_LINE_SIZE * 4] = {};
  if (has_code(who, c.code)) {
    if (c.code == 1) {
      std::snprintf(line, sizeof line, "Use~C5%s~C0", battle_skill_name(c.argument).c_str());
    } else {
      std::snprintf(line, sizeof line, "%s", kLines[c.code]);
    }
  }
  text_field_set(command_line, line);
  std::string name;
  if (c.code == 6 || c.code == 10) {
    if (const PET_RECORD* p = pet_of(c.argument)) name = std::string(text_field_view(p->name));
  } else if (const int32_t slot = c.target != 0 ? battle_find_unit(c.target) : -1; slot >= 0) {
    name = fight_units[slot].name;
  }
  // The buffer is emptied so that a missing name leaves an empty target line.
  line[0] = '\0';
  if (!name.empty()) std::snprintf(line, sizeof line, "Target~C5%s~C0", name.c_str());
  text_field_set(target_line, line);
}

MODULE_RESET("battle commands", [] {
  // On reset both records are emptied and all four hint lines are cleared.
  battle_commands_reset();
  for (auto& l : battle_hint_lines) l[0] = '\0';
});
