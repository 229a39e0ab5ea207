// The dialog's timers: a deadline list on the platform clock's wrapping milliseconds.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace plat::common {

class DialogTimers {
 public:
  // Sets or restarts a timer: first due periodMs (at least 1) after now.
  void set(uint32_t id, uint32_t periodMs, uint32_t now);
  void kill(uint32_t id);
  bool isSet(uint32_t id) const;
  void clear() { timers_.clear(); }
  // The timers due at now, earliest deadline first (then in the order they were set), each
  // moved on to now + its period: a late timer fires once, not once per period missed.
  std::vector<uint32_t> takeDue(uint32_t now);
  // Milliseconds until the next deadline (0 when one is due); none without timers.
  std::optional<uint32_t> untilNext(uint32_t now) const;

 private:
  struct Timer {
    uint32_t id;
    uint32_t period;
    uint32_t deadline;
    uint64_t order;
  };
  // Signed distance, so that the deadlines survive the clock's wrap.
  static int32_t after(uint32_t deadline, uint32_t now) { return static_cast<int32_t>(deadline - now); }
  std::vector<Timer> timers_;
  uint64_t nextOrder_ = 0;
};

}  // namespace plat::common
