// Figures on a busy machine: a second process streaming through memory beside the figure, so that
// both sides are measured while other work presses on the caches and the memory bus, and the page
// faults a side takes per run. The streamer is a forked child with no threads, copying between two
// buffers larger than the caches until it is stopped by its pid (it also ends with the program).
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <sched.h>         // platform-test-ok
#include <signal.h>        // platform-test-ok
#include <sys/prctl.h>     // platform-test-ok
#include <sys/resource.h>  // platform-test-ok
#include <sys/wait.h>      // platform-test-ok
#include <unistd.h>        // platform-test-ok

#include "bench/bench_rounds.h"

namespace bench_load {

class MemoryStreamer {
 public:
  // Starts the child on the other processors of the program's set (of the machine when the
  // program is pinned to one), and gives it time to touch its buffers.
  explicit MemoryStreamer(size_t bytes = size_t(64) << 20) {
    std::fflush(stdout);
    const int here = sched_getcpu();
    pid_ = fork();
    if (pid_ == 0) stream(bytes, here);
    if (pid_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  ~MemoryStreamer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  MemoryStreamer(const MemoryStreamer&) = delete;
  MemoryStreamer& operator=(const MemoryStreamer&) = delete;
  bool running() const { return pid_ > 0; }

 private:
  [[noreturn]] static void stream(size_t bytes, int parent_cpu) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) < 2) {
      CPU_ZERO(&set);
      for (long c = 0; c < sysconf(_SC_NPROCESSORS_ONLN) && c < CPU_SETSIZE; ++c) CPU_SET(int(c), &set);
    }
    if (parent_cpu >= 0 && CPU_COUNT(&set) > 1) CPU_CLR(parent_cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
    std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
    for (;;) {
      std::memcpy(b.data(), a.data(), bytes);
      benchmark::ClobberMemory();
      std::memcpy(a.data(), b.data(), bytes);
      benchmark::ClobberMemory();
    }
  }
  pid_t pid_ = -1;
};

// Minor page faults per run of a side, over `runs` runs after one to warm it up.
inline double faults_per_run(const bench_rounds::Work& side, int runs = 4) {
  side();
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  for (int i = 0; i < runs; ++i) side();
  getrusage(RUSAGE_SELF, &after);
  return double(after.ru_minflt - before.ru_minflt) / runs;
}

}  // namespace bench_load
