// Watching the macro events the game raises: macros enabled with every event already reported,
// so raised events are only queued (nothing goes to the server), and the queue read back.
#pragma once
#include <cstdint>
#include <vector>

#include "social/macro/macro_state.h"

inline void macro_events_watch() {
  macro_state.enabled = 1;
  macro_state.mask = ~0ull;
}

// The queued events, oldest first.
inline std::vector<int32_t> macro_queued_events() {
  return std::vector<int32_t>(macro_state.queue.begin(), macro_state.queue.end());
}
