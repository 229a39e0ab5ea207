// The pending action's playback: battle_play_action starts it as the battle's task, whose frames
// the app's frame loop runs; at its end it answers 0xc0007. One player per action kind.
#pragma once
#include <cstdint>

#include "world/battle/battle_task.h"

struct BITMAP16;
struct BATTLE_PLAYING;

// Starts the pending action, if any and no task runs, on a copy of it and its data (an action queued meanwhile
// stays pending for the next frame): the log line, the kind's player, its units reset from their
// server copies, 0xc0007, a taunt now and then when a monster of slots 10-19 acted, and the
// praise at the player's 10th, 50th, 100th and 120th action.
void battle_play_action(BITMAP16* target);
// The battle log line of an action kind (actor and target are slots, -1 none); pet changes, the
// capture and unknown kinds write none here.
void battle_log_action(int32_t kind, int32_t actor, int32_t target);

// The players. Each does nothing when a unit it needs is gone.
BattleTask battle_act_physical_attack(const BATTLE_PLAYING& a);  // kind 0
BattleTask battle_act_combo_attack(const BATTLE_PLAYING& a);     // kind 1
BattleTask battle_act_skill(const BATTLE_PLAYING& a);            // kind 2
BattleTask battle_act_skill_charged(const BATTLE_PLAYING& a);    // kind 3
BattleTask battle_act_item(const BATTLE_PLAYING& a);             // kind 4
BattleTask battle_act_escape(const BATTLE_PLAYING& a);           // kind 5
BattleTask battle_act_support_skill(const BATTLE_PLAYING& a);    // kind 7
BattleTask battle_act_area_skill(const BATTLE_PLAYING& a);       // kind 100
BattleTask battle_act_area_skill_2(const BATTLE_PLAYING& a);     // kind 101
BattleTask battle_act_area_skill_3(const BATTLE_PLAYING& a);     // kind 102
BattleTask battle_act_capture_pet(const BATTLE_PLAYING& a);      // kind 103
// Kinds 6 and 8: the pet slot's unit shakes and is replaced by the action's new pet. The played
// action's copy.
BattleTask battle_act_change_pet_of(const BATTLE_PLAYING& a);
// The same at once, without the shake, for the action just queued (a change that came while
// another action plays).
void battle_act_change_pet();
