// The macro scripts' state: the event flags, the mask reported to the server, the event queue,
// the result slots and integer variables, and the file run every frame.
#pragma once
#include <cstdint>
#include <deque>

#include "plat/macrosystem.h"

constexpr int32_t MACRO_FLAG_COUNT = 63;  // events 0..62; event 63 has a mask bit only
constexpr int32_t MACRO_RESULT_COUNT = 32;
constexpr int32_t MACRO_INT_COUNT = 100;
constexpr size_t MACRO_QUEUE_MAX = 1024;  // the oldest is dropped beyond it
constexpr size_t MACRO_PENDING_NAME_SIZE = 255;
constexpr uint32_t MACRO_MSG_MASK = 0x130006;

struct MACRO_STATE {
  uint8_t flags[MACRO_FLAG_COUNT];
  uint64_t mask;    // bit n: event n already reported
  uint8_t enabled;  // set by the server's mask message
  std::deque<int32_t> queue;
  int32_t results[MACRO_RESULT_COUNT];
  int32_t ints[MACRO_INT_COUNT];
  char pending[MACRO_PENDING_NAME_SIZE];
  uint8_t pending_enabled;
};
extern MACRO_STATE macro_state;

// Each start of the game's main task: flags and results 0, integers -1, the queue emptied, the
// pending file "system\main_map.mda" enabled, the host functions' cached files forgotten, then
// macro_bind_system. The mask and the enabled byte stay.
void macro_state_init();
// The help panel's reset: queue emptied, every mask bit set and sent; events stay silent until
// the server sends a new mask.
void macro_state_reset();
// The server's mask message: exactly 8 bytes (low word first) set the mask and enable macros;
// anything else changes nothing.
void macro_state_on_mask(const uint8_t* payload, uint32_t length);
// Host function "macro_get_last_taskid": -1 for an empty queue; else the newest queued event n
// while flag n is set (kept queued), -1 once per stale entry (removed), nothing for n = 63.
int32_t macro_get_last_taskid(plat::MacroCallContext* ctx);
// Every frame from the HUD: runs the pending file unless replaying or in battle.
void macro_run_pending_file();

// Runs a macro command the server sent (message 0x40004) with its result word and payload.
void macro_run_server_command(int32_t result, const uint8_t* payload, uint32_t length);
