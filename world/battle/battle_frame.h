// The battle's frame work: entering and leaving the battle screen, the first-round wait and the
// finish frame. The entry and the leave run as the battle's task (battle_task.h).
#pragma once
#include <cstdint>

#include "world/battle/battle_task.h"

struct BITMAP16;

// Called once when the battle starts: graphics, music, camera, transition, first-round wait and
// the battle-ready message. Starts the battle's task; the transition's picture waits for the HUD.
void battle_enter();
// Called after the server ended the battle: graphics freed, the wait for the own map character,
// the way back to the map, 0xc0010. Starts the battle's task like the entry.
void battle_leave();
// Without a player unit the wait is skipped; it ends at round state 1, at its deadline, when both
// commands are ready, at a leave mode or when the player's unit is loaded. One frame of 40 ms a
// turn, the seconds left over the battle.
BattleTask battle_first_round_wait();
// One frame of the finished battle with the player's action count.
void battle_draw_finish_frame();

// The replay speed factor the battle's time steps and drawn frames go by: speed_divisor while a
// replay runs, else 1.
uint32_t battle_speed_factor();

void battle_draw_frame(BITMAP16* target);
void battle_draw_command_text();
void battle_update_command_countdown();
