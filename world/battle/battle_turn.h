// The battle state record: which fight units are the player's and its pet's, the command
// countdowns, the pending action, the camera target, the danger and praise levels, whose command
// is being chosen, auto fight and the battle log line. The HUD, the command keys and auto fight
// read and write it too.
#pragma once
#include <cstdint>

constexpr int32_t BATTLE_LOG_LINE_SIZE = 256;

// Per side (0 player, 1 pet): start, limit and pause time of the countdown and its fill.
struct BATTLE_COUNTDOWN {
  uint8_t running = 0;
  uint32_t start[2] = {};
  uint32_t limit[2] = {3000, 3000};
  uint32_t pause[2] = {};
  int32_t percent[2] = {};
};

struct BATTLE_TURN {
  int32_t player_slot = -1;  // the player's fight unit (0..19), -1 none (an onlooker)
  int32_t pet_slot = -1;     // player slot + 1, -1 none
  BATTLE_COUNTDOWN countdown;
  // The action that waits for battle_play_action.
  uint8_t action_pending = 0;
  int8_t action_kind = 0;
  uint32_t action_actor = 0, action_target = 0;
  uint8_t action_extra = 0;
  uint8_t action_playing = 0;  // 1 while battle_play_action plays one (a new one may be pending)
  uint32_t action_start = 0;   // frame time when the current action began
  // The camera moves one step a frame toward the target while follow is on.
  uint8_t camera_follow = 0;
  int32_t camera_target_x = 800, camera_target_y = 450, camera_target_view = 100;
  int32_t ground_effect = -1;  // effect slot of an area skill's ground effect
  int32_t danger_level = 0;
  uint8_t danger_flag = 0;
  int32_t action_count = 0;  // the player's unit's actions this battle
  uint8_t praise_flag = 0;
  int32_t praise_level = 0;
  uint8_t player_turn = 0;  // 1: the clicks and keys command the player; 0: the pet
  uint8_t auto_fight = 0;   // the command phase repeats the last commands
  uint8_t last_target_slot[2] = {};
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

// How long the automatic fight runs once started (Alt+Q, or the battle panel's button), in ms.
constexpr uint32_t BATTLE_AUTO_FIGHT_MS = 600000;

// The pet's unit may take its own command: on the player's side, in use, not held by a status.
bool battle_own_pet_free();

// The player's own fight unit is in the fight (its slot valid and in use).
bool battle_player_unit_present();

// Formats the battle log line, cut on a character boundary.
void battle_log_linef(const char* format, ...) __attribute__((format(printf, 1, 2)));

void battle_turn_reset();
