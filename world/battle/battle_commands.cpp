#include "world/battle/battle_commands.h"

#include "client/common/seam_calls.h"
#include "core/reset/module_resets.h"

BATTLE_COMMANDS battle_commands;

void battle_commands_reset() {
  battle_commands = BATTLE_COMMANDS{};
  for (BATTLE_COMMAND_SIDE& s : battle_commands.side) {
    s.current = BATTLE_COMMAND{BATTLE_CODE_NONE, 0, 0, BATTLE_ARGUMENT_NONE};
    s.sent_copy = s.current;
    s.last = s.current;
  }
}

void battle_command_store(int32_t side, uint8_t code, uint32_t actor) {
  if (side < 0 || side > 1) return;
  BATTLE_COMMAND& c = battle_commands.side[side].current;
  if (c.code != code) {
    c.target = 0;
    c.argument = BATTLE_ARGUMENT_NONE;
  }
  c.code = code;
  c.actor = actor;
}

void battle_select_command(int32_t who, int32_t code, int32_t open) {
  seam_call("battle_select_command", who, code, open);
}

int32_t battle_player_has_skill(int32_t skill) {
  seam_call("battle_player_has_skill", skill);
  return -2;
}

int32_t battle_pet_has_skill(int32_t skill) {
  seam_call("battle_pet_has_skill", skill);
  return -2;
}

void battle_set_command_timer(int32_t who, int32_t op) { seam_call("battle_set_command_timer", who, op); }

static const ModuleReset k_reset("battle commands", battle_commands_reset);
