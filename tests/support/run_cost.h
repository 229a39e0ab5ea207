// What a step costs, as the cheaper of two runs of it: its thread's CPU time and the wall time. A
// stall that is not the step's own (a virtual processor the host took away still counts as the
// thread's time, and so does a page fault that waits for the kernel to reclaim memory) hits one
// run, not both; a step that is slow by itself, such as a run its deadline does not end, is slow
// both times.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "plat/thread_clock.h"

namespace veldra_test {

struct RunCost {
  uint64_t cpuNs;
  std::chrono::milliseconds wall;
};

template <class Run>
RunCost cheaperOfTwo(Run&& run) {
  RunCost best{UINT64_MAX, std::chrono::milliseconds::max()};
  for (int i = 0; i < 2; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const uint64_t cpu = plat::threadCpuNs();
    run();
    best.cpuNs = std::min(best.cpuNs, plat::threadCpuNs() - cpu);
    best.wall = std::min(best.wall, std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - start));
  }
  return best;
}

}  // namespace veldra_test
