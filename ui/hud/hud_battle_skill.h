// A skill command chosen from the keyboard: the side's current command becomes code 1 with the
// skill, and that side is the one commanded. No window opens.
#pragma once
#include <cstdint>

constexpr uint8_t BATTLE_CODE_SKILL = 1;

void battle_command_skill(int32_t who, int32_t skill);
