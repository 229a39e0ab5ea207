/*
 * Sends the player's or the pet's chosen battle command once a round. The side's current command
 * is serialized with BATTLE_COMMAND_WALK and sent under the given world message id, then kept as
 * the sent copy, the last command and the last target slot for later rounds.
 */
#include "world/battle/battle_requests.h"

#include "base/net/net_link.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

namespace {

int send_command(int32_t who, uint32_t id) {
  BATTLE_COMMAND_SIDE& side = battle_commands.side[who];
  if (side.sent || !side.ready) return 0;
  const BATTLE_COMMAND command = side.current;
  plat::ByteWriter w;
  plat::writeFields(w, command, BATTLE_COMMAND_WALK);
  const int result = net_send_world(id, 0, w.data().data(), static_cast<uint32_t>(w.size()));
  // Sent is set whatever net_send_world returned.
  side.sent = 1;
  side.sent_copy = command;
  const int32_t target_slot = command.target != 0 ? battle_find_unit(command.target) : -1;
  // A command with no target, or one whose id matches no unit, stores slot 0.
  battle_turn.last_target_slot[who] = static_cast<uint8_t>(target_slot >= 0 ? target_slot : 0);
  side.last = command;
  battle_commands.last_stored = 1;
  return result;
}

}  // namespace

int req_battle_command() { return send_command(BATTLE_WHO_PLAYER, 0xc0005); }
int req_battle_pet_command() { return send_command(BATTLE_WHO_PET, 0xc000a); }
