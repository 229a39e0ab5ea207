// The message ids of the battle's world handlers, from the dispatcher's own table: the rows the
// battle fuzz targets pick their messages from.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "base/net/net_msg_table.h"
#include "world/handlers/world_handlers.h"

namespace fuzz_battle_rows {

inline std::vector<uint32_t> ids() {
  static constexpr net_msg::Handler kBattleHandlers[] = {
      battle_on_unit_ready, battle_on_all_ready, battle_on_action, battle_on_round_end, battle_on_command_ack,
      battle_on_status, battle_on_stats, battle_on_spectator_left, battle_on_unit_bytes, battle_on_spectators,
      battle_on_start, battle_on_unit_tag, battle_on_unit_flag,
  };
  std::vector<uint32_t> out;
  for (const NET_MSG_ROW& row : net_msg_table())
    if (std::find(std::begin(kBattleHandlers), std::end(kBattleHandlers), row.handler) != std::end(kBattleHandlers))
      out.push_back(static_cast<uint32_t>(row.id));
  if (out.empty()) std::abort();
  return out;
}

}  // namespace fuzz_battle_rows
