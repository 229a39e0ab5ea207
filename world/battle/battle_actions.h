// The pending action's playback: battle_play_action plays it as an animation in its own frame
// loop, then answers 0xc0007; one player per action kind.
#pragma once
#include <cstdint>

struct BITMAP16;
struct BATTLE_PLAYING;

// Plays the pending action, if any, on a copy of it and its data (an action queued meanwhile
// stays pending for the next frame): the log line, the kind's player, its units reset from their
// server copies, 0xc0007, a taunt now and then when a monster of slots 10-19 acted, and the
// praise at the player's 10th, 50th, 100th and 120th action.
void battle_play_action(BITMAP16* target);
// The battle log line of an action kind (actor and target are slots, -1 none); pet changes, the
// capture and unknown kinds write none here.
void battle_log_action(int32_t kind, int32_t actor, int32_t target);

// The players. Each does nothing when a unit it needs is gone.
void battle_act_physical_attack(const BATTLE_PLAYING& a);  // kind 0
void battle_act_combo_attack(const BATTLE_PLAYING& a);     // kind 1
void battle_act_skill(const BATTLE_PLAYING& a);            // kind 2
void battle_act_skill_charged(const BATTLE_PLAYING& a);    // kind 3
void battle_act_item(const BATTLE_PLAYING& a);             // kind 4
void battle_act_escape(const BATTLE_PLAYING& a);           // kind 5
void battle_act_support_skill(const BATTLE_PLAYING& a);    // kind 7
void battle_act_area_skill(const BATTLE_PLAYING& a);       // kind 100
void battle_act_area_skill_2(const BATTLE_PLAYING& a);     // kind 101
void battle_act_area_skill_3(const BATTLE_PLAYING& a);     // kind 102
void battle_act_capture_pet(const BATTLE_PLAYING& a);      // kind 103
// Kinds 6 and 8: the pet slot's unit replaced by the action's new pet. The played action's copy;
// immediate skips the shake.
void battle_act_change_pet_of(const BATTLE_PLAYING& a, int32_t immediate);
// The same for the action just queued (a change that came while another action plays).
void battle_act_change_pet(int32_t immediate);
