// The pending action's playback. Actions play without animation yet: the pending action is
// finished at once and reported done.
#pragma once
#include <cstdint>

struct BITMAP16;

// Plays the pending action, if any: the log line, its actor and target reset from their server
// copies, 0xc0007, and a taunt now and then when a monster of slots 10-19 acted.
void battle_play_action(BITMAP16* target);
// The battle log line of an action kind (actor and target are slots, -1 none); pet changes, the
// capture and unknown kinds write none here.
void battle_log_action(int32_t kind, int32_t actor, int32_t target);
// Shows a pet change; immediate skips its shake (a second change that came while one waits).
void battle_act_change_pet(int32_t immediate);
