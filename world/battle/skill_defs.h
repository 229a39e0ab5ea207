// The skill definitions as the battle and the skill windows read them: the side a skill aims at,
// its kind, its MP cost's base and multiplier, and its name (tests may set records).
#pragma once
#include <cstdint>
#include <string>

struct BATTLE_SKILL_DEF {
  int16_t target_side;  // 0: the own side (slots 0..9), else the enemies (slots 10..19)
  int16_t base_mp;
  float mp_multiplier;
  int16_t kind;  // 0 and 1 choose the skill windows' colours
};

// The skill's record; an id outside the table has target word 0, kind 0 and no cost.
BATTLE_SKILL_DEF battle_skill_def(int32_t skill);
// The skill's shown name, empty outside the table.
std::string battle_skill_name(int32_t skill);
// The number of the skill's effect files ("ani\\skl%03d..."), -1 outside the table.
int32_t battle_skill_animation(int32_t skill);
// Tests: gives the skill that record (until the reset).
void battle_skill_def_set(int32_t skill, const BATTLE_SKILL_DEF& def);
// Tests: gives the skill that shown name (until the reset).
void battle_skill_name_set(int32_t skill, const std::string& name);
