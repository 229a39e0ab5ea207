// The pause after a failed try of a fetch, and after each failed connection a try makes: the
// first is Timing::fetchRetryWaitMs, each further one twice the last up to
// Timing::fetchRetryWaitMaxMs, so a server that fails at once, in whatever way, is never asked
// again at once.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>

#include "updater/engine/timing.h"

namespace updater {

class CRetryPause {
 public:
  explicit CRetryPause(const Timing& timing) : timing_(timing), next_(timing.fetchRetryWaitMs) {}

  // Sleeps the pause that is due, cut to `mostMs`, looking at `stopped` every
  // Timing::fetchStopCheckMs and ending once it says so; the next pause is twice as long.
  void Take(const std::function<bool()>& stopped, uint32_t mostMs = std::numeric_limits<uint32_t>::max());
  // After progress: the next pause is the first again.
  void Reset() { next_ = timing_.fetchRetryWaitMs; }

 private:
  Timing timing_;
  uint32_t next_;
};

}  // namespace updater
