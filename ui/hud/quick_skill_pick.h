// What the skill windows have selected for the quick-skill keys: the spell list's selected
// player skill and the pet skill panel's selected skill with the shown pet. The skill windows
// write them; -1 none.
#pragma once
#include <cstdint>

struct QUICK_SKILL_PICK {
  int32_t spell = -1;      // the spell list window's selected skill
  int32_t pet_skill = -1;  // the pet skill panel's selected skill
  int32_t pet_id = 0;      // the pet the panel shows
};
extern QUICK_SKILL_PICK quick_skill_pick;
