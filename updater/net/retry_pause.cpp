/*
 * Sleeps the due pause in slices, checking for a stop between them, then doubles the next one.
 */
#include "updater/net/retry_pause.h"

#include <algorithm>

#include "plat/platform.h"

namespace updater {

void CRetryPause::Take(const std::function<bool()>& stopped, uint32_t mostMs) {
  plat::IClock& clock = plat::get().clock();
  const uint32_t wait = std::min(next_, mostMs);
  // At least 1 ms, or a zero check interval would never advance the loop.
  const uint32_t slice = std::max<uint32_t>(timing_.fetchStopCheckMs, 1);
  for (uint32_t slept = 0; slept < wait && !stopped(); slept += slice) clock.sleepMs(std::min(slice, wait - slept));
  // Capped by the larger of the two limits, so a maximum set below the first pause never shrinks
  // it.
  next_ = std::min(next_ * 2, std::max(timing_.fetchRetryWaitMaxMs, timing_.fetchRetryWaitMs));
}

}  // namespace updater
