#include "base/state/core_state.h"

#include "base/record/record.h"
#include "base/state/debug_flags.h"
#include "core/reset/module_resets.h"

SERVER_CLOCK server_clock = {};
uint32_t position_message_count = 0;
int8_t player_posture = 0;
// Word 0 is the found id: none (-1) until the first reply, so that nothing shows before a search.
uint32_t player_search_result[7] = {0xFFFFFFFFu};

bool client_debug_switch_set() { return debug_flags[DEBUG_FLAG_MODE] || record_state.hold || record_state.capture; }

MODULE_RESET("core handler state", [] {
  server_clock = {};
  position_message_count = 0;
  player_posture = 0;
  for (uint32_t& w : player_search_result) w = 0;
  player_search_result[0] = 0xFFFFFFFFu;
});
