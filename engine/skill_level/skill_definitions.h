// The skill definitions: 140 records of 104 bytes by skill id (placeholder data written by
// tools/skilltab): i16 target word at 0 (0: the own side, slots 0-9; else the other side), i16
// animation number at 2, i16 kind at 4 (0 and 1 choose the skill windows' colours), i16 base MP
// at 6, f32 MP multiplier at 8, the shown name at 12 (NUL-terminated). And the attack skills' ids.
#pragma once
#include <cstdint>

constexpr int32_t SKILL_DEFINITIONS = 140;
constexpr int32_t SKILL_DEFINITION_SIZE = 104;
constexpr int32_t SKILL_DEFINITION_NAME_AT = 12;
constexpr int32_t SKILL_DEFINITION_NAME_SIZE = SKILL_DEFINITION_SIZE - SKILL_DEFINITION_NAME_AT;

extern const uint8_t skill_definition_bytes[SKILL_DEFINITIONS * SKILL_DEFINITION_SIZE];

// The ids 28-35, 44-59, 92-99 and 104-119.
constexpr bool skill_is_attack_skill(int32_t id) {
  return (id >= 28 && id <= 35) || (id >= 44 && id <= 59) || (id >= 92 && id <= 99) || (id >= 104 && id <= 119);
}
