/*
 * Gives the CPU time used by the calling thread in nanoseconds, or 0 when the clock fails.
 */
#include "plat/thread_clock.h"

#include <ctime>

namespace plat {

uint64_t threadCpuNs() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
  return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

}  // namespace plat
