// F1 to F10: assign the skill selected in the spell list or the pet skill panel to the key's
// slot, or use the slot's skill in battle. The selections are read from the windows themselves.
#include "base/state/pet_table.h"
#include "base/windows/window_slots.h"
#include "ui/hud/hud_battle_skill.h"
#include "ui/hud/hud_input.h"
#include "ui/windows/char/pet_panels.h"
#include "ui/windows/char/pet_view.h"
#include "ui/windows/char/spell_list.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/hud/hud_state.h"

namespace {

void assign(int32_t slot, int32_t owner, int32_t skill) {
  QUICK_SKILL_SLOTS[slot] = QUICK_SKILL_SLOT{owner, static_cast<int16_t>(skill)};
  for (int32_t i = 0; i < QUICK_SKILL_SLOT_COUNT; ++i) {
    if (i != slot && QUICK_SKILL_SLOTS[i].owner == owner && QUICK_SKILL_SLOTS[i].skill == skill) {
      QUICK_SKILL_SLOTS[i] = QUICK_SKILL_SLOT{QUICK_SKILL_OWNER_NONE, QUICK_SKILL_NONE};
    }
  }
}

// The pet of the battle: the active pet, when its unit stands on the player's side.
uint32_t battle_pet_id() {
  const int32_t unit = battle_own_pet_slot();
  if (unit < 0 || !fight_units[unit].in_use) return 0;
  const uint16_t a = pet_state.active_index;
  if (a == PET_NO_INDEX || a >= PET_COUNT) return 0;
  return pet_table[a].id;
}

// The pet whose skills the pet skill panel lists, 0 none.
uint32_t shown_pet_id() {
  const int32_t slot = pet_shown_slot();
  return slot >= 0 ? pet_table[slot].id : 0;
}

}  // namespace

bool hud_quick_slot_key(int32_t slot) {
  if (slot < 0 || slot >= QUICK_SKILL_SLOT_COUNT) return false;
  QUICK_SKILL_SLOT& s = QUICK_SKILL_SLOTS[slot];
  const int32_t spell = SPELL_LIST_SELECTED;
  if (window_slots[WindowKind::SpellList] >= 0 && spell >= 0 &&
      !(s.owner == QUICK_SKILL_OWNER_PLAYER && s.skill == spell)) {
    assign(slot, QUICK_SKILL_OWNER_PLAYER, spell);
    return true;
  }
  if (window_slots[WindowKind::PetSkills] >= 0) {
    const int32_t pet_skill = pet_skill_selected_id();
    const uint32_t pet = shown_pet_id();
    if (pet_skill >= 0 && pet != 0) {
      assign(slot, static_cast<int32_t>(pet), pet_skill);
      return true;
    }
  }
  if (!in_battle_flag || s.owner == QUICK_SKILL_OWNER_NONE || s.skill == QUICK_SKILL_NONE || !battle_player_unit_present()) {
    return false;
  }
  if (s.owner == QUICK_SKILL_OWNER_PLAYER) {
    if (battle_player_has_skill(s.skill) == 0) {
      battle_command_skill(BATTLE_WHO_PLAYER, s.skill);
    } else {
      s.skill = QUICK_SKILL_NONE;
    }
    return true;
  }
  const uint32_t pet = battle_pet_id();
  if (pet == 0 || static_cast<uint32_t>(s.owner) != pet) return false;
  if (battle_pet_has_skill(s.skill) == 0) {
    battle_command_skill(BATTLE_WHO_PET, s.skill);
  } else {
    s = QUICK_SKILL_SLOT{QUICK_SKILL_OWNER_NONE, QUICK_SKILL_NONE};
  }
  return true;
}
