/*
 * Keeps the current pick mode and the targets picks fill. Starting or ending the mode also sets
 * the cursor it shows, and module reset clears the mode and all targets.
 */
#include "ui/game_screen/pick_mode.h"

#include "base/state/mouse_cursor.h"
#include "core/reset/module_resets.h"

int32_t PICK_MODE = PICK_NONE;
uint32_t pick_attack_target = 0;
uint32_t pick_give_target = 0;
uint32_t pick_trade_partner = 0;

// Each mode has its own cursor; for example PICK_ADD_FRIEND (90) gives 6, and PICK_NONE gives the
// plain cursor 0.
int32_t pick_mode_cursor(int32_t mode) {
  switch (mode) {
    case PICK_PARTY_INVITE: return 2;
    case PICK_ATTACK: return 3;
    case PICK_GIVE: return 4;
    case PICK_TRADE: return 5;
    case PICK_ADD_FRIEND: return 6;
    default: return 0;
  }
}

void pick_mode_start(int32_t mode) {
  PICK_MODE = mode;
  set_mouse_cursor(pick_mode_cursor(mode));
}

// Ending the mode leaves the targets as they are; only the reset clears them.
void pick_mode_end() {
  PICK_MODE = PICK_NONE;
  set_mouse_cursor(0);
}

MODULE_RESET("pick mode", [] {
  PICK_MODE = PICK_NONE;
  pick_attack_target = 0;
  pick_give_target = 0;
  pick_trade_partner = 0;
});
