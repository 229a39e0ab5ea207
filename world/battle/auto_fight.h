// Automatic fighting: the state word the game main task tests each frame, what the server's
// auto-fight messages (0x130007, 0x130009, 0x130010) keep for it, and the step's timers and flags.
#pragma once
#include <cstdint>

constexpr int AUTO_FIGHT_BLOCK_WORDS = 15;

enum AutoFightState : int32_t {
  AUTO_FIGHT_OFF = 0,
  AUTO_FIGHT_ASKED = 1,   // the server started it; the next step takes it up
  AUTO_FIGHT_BATTLE = 2,  // choosing the commands in battle
  AUTO_FIGHT_MAP = 3,     // restoring and asking for fights on the map
};
// Above 0 while the player fights automatically; the game main task then runs auto_fight_step.
extern int32_t AUTO_FIGHT_STATE;

struct AUTO_FIGHT_DATA {
  uint8_t mode;                            // 0x130007 kinds 0 and 1
  uint32_t block[AUTO_FIGHT_BLOCK_WORDS];  // 0x130009
  uint8_t block_valid;
  uint32_t object_id;   // 0x130010: the object to fight
  int32_t bout;         // the bouts left
  uint32_t skill_word;  // bouts in the low half, skill id in the upper half
  uint16_t pre;         // hp (low byte) and mp (high byte) thresholds, %
  int32_t request;      // 1: the next round fights by itself
  uint32_t skill_id;
};
extern AUTO_FIGHT_DATA auto_fight_data;

// The step's clock and what it waits for.
struct AUTO_FIGHT_TIMERS {
  uint32_t next_step;  // frame time from which the next step acts
  uint32_t deadline;   // a restore or the awaited fight is given up from this frame time
  uint8_t hp_restore;  // a restore is asked for (or, in battle, a heal chosen)
  uint8_t mp_restore;
  uint8_t pet_restore;
  uint8_t waiting;  // the next fight is awaited (map)
};
extern AUTO_FIGHT_TIMERS auto_fight_timers;

// Battle: the step's pace; a heal that has not helped by the deadline makes the player escape.
constexpr uint32_t AUTO_FIGHT_BATTLE_PACE_MS = 500;
constexpr uint32_t AUTO_FIGHT_HEAL_GIVE_UP_MS = 30000;
// Map: the step's pace, how long a restore may take, how long a fight is awaited.
constexpr uint32_t AUTO_FIGHT_MAP_PACE_MS = 1000;
constexpr uint32_t AUTO_FIGHT_RESTORE_GIVE_UP_MS = 60000;
constexpr uint32_t AUTO_FIGHT_FIGHT_WAIT_MS = 30000;

// One frame of automatic fighting: in battle the player's and the pet's commands, on the map the
// restores and the request for the next fight.
void auto_fight_step();
