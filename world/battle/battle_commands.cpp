#include "world/battle/battle_commands.h"

#include "core/reset/module_resets.h"

BATTLE_COMMANDS battle_commands;

void battle_commands_reset() {
  battle_commands = BATTLE_COMMANDS{};
  for (BATTLE_COMMAND_SIDE& s : battle_commands.side) {
    s.current = BATTLE_COMMAND{BATTLE_CODE_NONE, 0, 0, BATTLE_ARGUMENT_NONE};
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

static const ModuleReset k_reset("battle commands", battle_commands_reset);
