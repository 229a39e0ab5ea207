#include "world/battle/battle_timers.h"

#include "world/battle/battle_commands.h"
#include "world/battle/battle_ops.h"

void battle_timers_start() {
  battle_set_command_timer(BATTLE_WHO_PLAYER, BATTLE_TIMER_START);
  battle_set_command_timer(BATTLE_WHO_PET, BATTLE_TIMER_START);
  // Both sides are started before either is resumed, player before pet each time.
  battle_set_command_timer(BATTLE_WHO_PLAYER, BATTLE_TIMER_RESUME);
  battle_set_command_timer(BATTLE_WHO_PET, BATTLE_TIMER_RESUME);
}

void battle_timer_player_resume() { battle_set_command_timer(BATTLE_WHO_PLAYER, BATTLE_TIMER_RESUME); }
