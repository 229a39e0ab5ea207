// The player's timed states that the experience group starts, renews and ends.
#include "base/game/frame_input.h"
#include "base/items/timed_state.h"
#include "items/handlers/items_handlers.h"

namespace {

// Stores the duration in milliseconds from the current frame time, so 90 seconds become 90000 ms.
void start(uint32_t kind, uint32_t seconds) { timed_state_set(kind, frame_input.frame_time, seconds * 1000u); }

// Repeats the removal while any entry of the kind is still found, so duplicates go too.
void remove_all(uint32_t kind) {
  while (timed_state_find(kind) >= 0) timed_state_remove(kind);
}

}  // namespace

// Zero seconds ends every kind-1 state; any other value starts or renews it.
void timed_on_kind1(uint32_t, int32_t seconds, net_msg::Payload) {
  if (seconds != 0) {
    start(1, static_cast<uint32_t>(seconds));
  } else {
    remove_all(1);
  }
}

// The high 16 bits are the kind and the low 16 bits the seconds: 0x00020258 starts kind 2 for 600
// seconds. Kind 1 with zero seconds ends kinds 2 and 3, and any other kind is ignored.
void timed_on_kind23(uint32_t, int32_t arg, net_msg::Payload) {
  const uint32_t kind = static_cast<uint32_t>(arg) >> 16;
  const uint32_t seconds = static_cast<uint32_t>(arg) & 0xFFFF;
  if (kind == 1 && seconds == 0) {
    remove_all(2);
    remove_all(3);
  } else if (kind == 2 || kind == 3) {
    start(kind, seconds);
  }
}

// Bit 31 chooses start or end, bits 16..30 the kind and the low 16 bits the seconds: 0x80050078
// starts kind 5 for 120 seconds, while 0x00050000 ends every kind-5 state.
void timed_on_kind(uint32_t, int32_t arg, net_msg::Payload) {
  const uint32_t word = static_cast<uint32_t>(arg);
  const uint32_t kind = (word >> 16) & 0x7FFF;
  if (word & 0x80000000u) {
    start(kind, word & 0xFFFF);
  } else {
    remove_all(kind);
  }
}
