// The macro scripts' state and the events the game raises into it.
#include "social/macro/macro_state.h"

#include <cstdio>
#include <cstring>

#include "base/game/replay_state.h"
#include "base/net/net_link.h"
#include "core/reset/module_resets.h"
#include "plat/bytes.h"
#include "social/macro/macro_media.h"
#include "social/macro/macro_system.h"
#include "world/battle/fight_units.h"

MACRO_STATE macro_state{};

namespace {

constexpr const char* kMainMapFile = "system\\main_map.mda";

void send_mask() {
  plat::ByteWriter w;
  // The 64-bit mask goes out as two 32-bit words, low word first, in one MACRO_MSG_MASK message.
  w.u32(static_cast<uint32_t>(macro_state.mask));
  w.u32(static_cast<uint32_t>(macro_state.mask >> 32));
  net_send_world(MACRO_MSG_MASK, 0, w.data().data(), static_cast<uint32_t>(w.data().size()));
}

void macro_state_clear() {
  macro_state.queue.clear();
  macro_state = MACRO_STATE{};
}

MODULE_RESET("macro state", macro_state_clear);

}  // namespace

void macro_state_init() {
  std::memset(macro_state.flags, 0, sizeof macro_state.flags);
  std::memset(macro_state.results, 0, sizeof macro_state.results);
  for (int32_t& v : macro_state.ints) v = -1;
  macro_state.queue.clear();
  // snprintf cuts the name to fit pending and always terminates it.
  std::snprintf(macro_state.pending, sizeof macro_state.pending, "%s", kMainMapFile);
  macro_state.pending_enabled = 1;
  macro_media_forget();
  macro_bind_system();
}

void macro_raise_event(int32_t event, int32_t value) {
  // Events are ignored until the server's mask message sets enabled, and events outside 0 to 63
  // are always ignored.
  if (!macro_state.enabled || event < 0 || event > 63) return;
  // A zero value only clears the flag: it neither queues nor reports.
  if (value == 0) {
    if (event < MACRO_FLAG_COUNT) macro_state.flags[event] = 0;
    return;
  }
  // Event 63 has no flag and is never queued, only reported.
  if (event < MACRO_FLAG_COUNT) {
    // When the queue is full, the oldest event is dropped to make room.
    if (macro_state.queue.size() >= MACRO_QUEUE_MAX) macro_state.queue.pop_front();
    macro_state.queue.push_back(event);
  }
  const uint64_t bit = 1ull << event;
  // An event already in the mask is queued but neither reported again nor flagged. After
  // macro_state_reset every bit is set, so no flag rises until a new mask arrives.
  if (macro_state.mask & bit) return;
  macro_state.mask |= bit;
  if (event < MACRO_FLAG_COUNT) macro_state.flags[event] = 1;
  send_mask();
}

void macro_state_reset() {
  macro_state.queue.clear();
  macro_state.mask = ~0ull;
  send_mask();
}

void macro_state_on_mask(const uint8_t* payload, uint32_t length) {
  if (!payload || length != 8) return;
  plat::ByteReader r(payload, length);
  const uint64_t low = r.u32("mask low");
  const uint64_t high = r.u32("mask high");
  // low and high are 64-bit, so the shift keeps all of high's 32 bits.
  macro_state.mask = low | high << 32;
  macro_state.enabled = 1;
}

int32_t macro_get_last_taskid(plat::MacroCallContext* ctx) {
  plat::IMacroSystem* sys = macro_bound_system();
  if (!sys) return 1;
  if (macro_state.queue.empty()) {
    sys->pushNumber(ctx, -1);
    return 1;
  }
  const int32_t n = macro_state.queue.back();
  // An entry outside the flag range pushes nothing and stays queued.
  if (n < 0 || n >= MACRO_FLAG_COUNT) return 1;
  if (macro_state.flags[n]) {
    sys->pushNumber(ctx, n);
  } else {
    // A stale entry, whose flag was cleared after it was queued, is removed, so the next call
    // looks at the entry before it.
    macro_state.queue.pop_back();
    sys->pushNumber(ctx, -1);
  }
  return 1;
}

void macro_run_pending_file() {
  if (replaying || in_battle_flag || macro_state.pending[0] == '\0' || !macro_state.pending_enabled) return;
  // The pending file runs with argument 0, and its result is ignored.
  macro_exec_file(macro_state.pending, 0);
}
