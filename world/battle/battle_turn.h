// The battle's words that the HUD, the command keys and auto fight read and write: which fight
// units are the player's and its pet's, whose command is being chosen, the auto-command deadline,
// the battle log line and the two default spells.
#pragma once
#include <cstdint>

constexpr int32_t BATTLE_LOG_LINE_SIZE = 256;

struct BATTLE_TURN {
  int32_t player_slot = -1;  // the player's fight unit (0..19), -1 none
  int32_t pet_slot = -1;     // the player's pet's fight unit, -1 none
  uint8_t player_turn = 0;   // 1: the clicks and keys command the player; 0: the pet
  uint32_t auto_end_time = 0;  // frame time at which the automatic command stops
  char log_line[BATTLE_LOG_LINE_SIZE] = {};
};
extern BATTLE_TURN battle_turn;

// The quick spells of Alt+S and Ctrl+S (skill ids, -1 none); the skills window sets them.
extern int32_t CHAR_DEFAULT_SPELL;
extern int32_t PET_DEFAULT_SPELL;

// The pet's fight unit when it is one on the player's side (both slots in 0..9 or both in
// 10..19), else -1: a slot on the other side names an enemy, never the pet.
int32_t battle_own_pet_slot();

void battle_turn_reset();
