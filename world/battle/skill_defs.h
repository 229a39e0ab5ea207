// The skill definitions as far as the battle's automatic choices read them: the side a skill aims
// at, its base MP cost and its MP multiplier. The definitions file is not read yet: every skill
// has the empty record (aimed at the own side, no cost) until it is; tests set records.
#pragma once
#include <cstdint>

struct BATTLE_SKILL_DEF {
  int16_t target_side;  // 0: the own side (slots 0..9), else the enemies (slots 10..19)
  int16_t base_mp;
  float mp_multiplier;
};

// The skill's record; the empty one for a skill without a definition.
BATTLE_SKILL_DEF battle_skill_def(int32_t skill);
// Tests: gives the skill that record (until the reset).
void battle_skill_def_set(int32_t skill, const BATTLE_SKILL_DEF& def);
