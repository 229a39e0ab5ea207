// The skill definitions as the battle reads them: the side a skill aims at, its name and its
// animation number; the MP cost the automatic choices read stays 0 until the definitions carry
// it (tests set records).
#pragma once
#include <cstdint>
#include <string>

struct BATTLE_SKILL_DEF {
  int16_t target_side;  // 0: the own side (slots 0..9), else the enemies (slots 10..19)
  int16_t base_mp;
  float mp_multiplier;
};

// The skill's record; an id outside the table has target word 0 and no cost.
BATTLE_SKILL_DEF battle_skill_def(int32_t skill);
// The skill's shown name, empty outside the table.
std::string battle_skill_name(int32_t skill);
// The number of the skill's effect files ("ani\\skl%03d..."), -1 outside the table.
int32_t battle_skill_animation(int32_t skill);
// Tests: gives the skill that record (until the reset).
void battle_skill_def_set(int32_t skill, const BATTLE_SKILL_DEF& def);
