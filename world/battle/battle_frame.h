// The battle's frame work: entering and leaving the battle screen, the first-round wait, the
// finish frame, and the frame step every battle loop runs.
#pragma once
#include <cstdint>

struct BITMAP16;

// Called once when the battle starts: graphics, music, camera, transition, first-round wait and
// the battle-ready message.
void battle_enter();
// Called after the server ended the battle: graphics freed, the way back to the map, 0xc0010.
void battle_leave();
// Without a player unit the wait is skipped; it ends at round state 1, at its deadline, when both
// commands are ready, at a leave mode or when the player's unit is loaded.
void battle_first_round_wait();
// One frame of the finished battle with the player's action count.
void battle_draw_finish_frame();

// The replay speed factor the battle's time steps and drawn frames go by: speed_divisor while a
// replay runs, else 1.
uint32_t battle_speed_factor();

using BattleOverlay = void (*)(BITMAP16* target);
// One battle frame of frame_ms (divided by the speed factor while replaying): the battle, the
// bubbles, the overlay, the HUD, the command text, the window lists and the HUD input, presented
// when the frame counter says so. True when a debug switch cuts the running action short.
bool battle_frame_step(uint32_t frame_ms, BattleOverlay overlay);

void battle_draw_frame(BITMAP16* target);
void battle_draw_command_text();
void battle_update_command_countdown();
