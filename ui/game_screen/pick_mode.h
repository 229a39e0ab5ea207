// The target-pick mode that the HUD's buttons and hotkeys start (a party invite, an attack, a
// give, a trade, a new friend) and the targets the picks fill.
#pragma once
#include <cstdint>

enum PickModeKind : int32_t {
  PICK_NONE = -1,
  PICK_PARTY_INVITE = 1,
  PICK_ATTACK = 2,
  PICK_GIVE = 3,
  PICK_TRADE = 4,
  PICK_ADD_FRIEND = 90,
};

// The mode on, -1 none. While it is 0 or more, game_screen_pick_update runs in place of the HUD
// and the windows.
extern int32_t PICK_MODE;
// The character ids the attack and give picks fill for their request and window; 0 none.
extern uint32_t pick_attack_target;
extern uint32_t pick_give_target;
// The partner the trade pick chose, whom the trade request asks; 0 none.
extern uint32_t pick_trade_partner;

// The cursor shape shown while the mode is on; 0 for none and for a value no mode has.
int32_t pick_mode_cursor(int32_t mode);
// Turns the mode on and shows its cursor.
void pick_mode_start(int32_t mode);
// Mode -1 and the plain cursor.
void pick_mode_end();
