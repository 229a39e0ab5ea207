// The pending action's playback. Actions play without animation yet: the pending action is
// finished at once and reported done.
#pragma once
#include <cstdint>

struct BITMAP16;

// Plays the pending action, if any: its actor and target are reset from their server copies and
// 0xc0007 goes out.
void battle_play_action(BITMAP16* target);
// Shows a pet change; immediate skips its shake (a second change that came while one waits).
void battle_act_change_pet(int32_t immediate);
