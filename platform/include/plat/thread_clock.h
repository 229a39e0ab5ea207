// The CPU time the calling thread has used: what a time limit on the thread's own work measures,
// so that time spent preempted by other threads or processes does not count against it.
#pragma once
#include <cstdint>

namespace plat {
// Nanoseconds of CPU time of the calling thread since it started (0 when the clock cannot be read).
uint64_t threadCpuNs();
}  // namespace plat
