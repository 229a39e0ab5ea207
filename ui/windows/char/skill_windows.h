// The battle skill windows of the character and of the pet: the skill list with MP costs, a click
// taking the skill as the current command's argument and a right click making it the default
// spell. Their toggles are in ui/window_control/battle_window_toggles.h.
#pragma once
#include <cstdint>

constexpr int32_t SKILL_WINDOW_ROWS = 20;
constexpr int32_t PET_SKILL_WINDOW_ROWS = 8;

// The MP a character skill costs at level L: trunc(level value of (skill, L) x multiplier + base
// MP); a level without a record counts its level value as 0.
int32_t skill_mp_cost(int32_t skill, int32_t level);
// The MP a pet skill costs: its base MP.
int32_t pet_skill_mp_cost(int32_t skill);
// The row (0..rows - 1) under the point relative to the window, or -1.
int32_t skill_window_row_at(int32_t x, int32_t y, int32_t rows);
// The first function key (1..10) whose quick slot holds the skill for that owner, 0 none.
int32_t skill_bound_key(int32_t skill, int32_t owner);
// The basic attack the tooltip shows: the record's own value when trunc(factor) is 100, else
// trunc(basic attack x factor).
int32_t skill_basic_attack_shown(int32_t basic_attack, float factor);

void skill_window_draw();
void skill_window_input();
void pet_skill_window_draw();
void pet_skill_window_input();
