#include "ui/hud/hud_battle_skill.h"

#include "world/battle/battle_commands.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_turn.h"

void battle_command_skill(int32_t who, int32_t skill) {
  if (who != BATTLE_WHO_PLAYER && who != BATTLE_WHO_PET) return;
  BATTLE_COMMAND& c = battle_commands.side[who].current;
  // A new code forgets the target chosen for the old one.
  if (c.code != BATTLE_CODE_SKILL) c.target = 0;
  c.code = BATTLE_CODE_SKILL;
  c.argument = static_cast<uint16_t>(skill);
  battle_turn.player_turn = who == BATTLE_WHO_PLAYER ? 1 : 0;
}
