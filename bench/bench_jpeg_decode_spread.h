// The spread of a head-to-head figure's rounds. Each run of either side is timed by the wall
// clock and by its thread's processor time, with the minor page faults it took, and summed per
// batch (the figure's `before` hook opens each batch). A round much slower than the rest then
// shows why: the wall time alone (the processor was taken away), the processor time too (it did
// more work, as when fresh pages are faulted in and cleared), and the faults.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>  // platform-test-ok

#include "bench/bench_rounds.h"

namespace bench_jpeg_spread {

struct Batch {
  bool ours = false;
  int runs = 0;
  double wall = 0, cpu = 0;  // seconds, summed over the runs
  long faults = 0;
};

struct Log {
  std::vector<Batch> batches;
  bool open = false;  // a batch was opened by the hook and not yet given a side
};

inline double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
inline long thread_minor_faults() {
  rusage r{};
  getrusage(RUSAGE_THREAD, &r);
  return r.ru_minflt;
}

// One side's work, logged into the batch the hook opened last.
inline bench_rounds::Work logged(bench_rounds::Work side, bool ours, std::shared_ptr<Log> log) {
  return [side = std::move(side), ours, log] {
    if (log->open || log->batches.empty()) log->batches.push_back(Batch{ours});
    log->open = false;
    Batch& b = log->batches.back();
    const long f0 = thread_minor_faults();
    const double c0 = thread_cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = side();
    b.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    b.cpu += thread_cpu_seconds() - c0;
    b.faults += thread_minor_faults() - f0;
    ++b.runs;
    return ok;
  };
}

// Logs every run of the figure's two sides; the returned log fills as the figure is measured.
inline std::shared_ptr<Log> instrument(bench_rounds::Figure* f) {
  auto log = std::make_shared<Log>();
  f->ours = logged(std::move(f->ours), true, log);
  f->anchor = logged(std::move(f->anchor), false, log);
  auto before = std::move(f->before);
  f->before = [log, before] {
    if (before) before();
    log->open = true;
  };
  return log;
}

inline double at(const std::vector<double>& sorted, double q) {
  return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size() - 1) + 0.5))];
}

// One line after the figure's own: over its rounds (the warm-up batches left out), the ratio of
// the wall times (min, 10th percentile, median, 90th percentile, max) and the median of the
// processor-time ratio; per side, a run's wall and processor milliseconds (median and the worst
// round) and its minor page faults (mean, and the most in one round per run).
inline void print(const std::string& name, const Log& log) {
  std::vector<double> wall, cpu;
  struct Side {
    std::vector<double> wall, cpu;
    double faults = 0, worst_faults = 0;
    int runs = 0;
  } ours, anchor;
  const std::vector<Batch>& b = log.batches;
  for (size_t i = 2; i + 1 < b.size(); i += 2) {
    const Batch& o = b[i].ours ? b[i] : b[i + 1];
    const Batch& a = b[i].ours ? b[i + 1] : b[i];
    if (o.ours == a.ours || !o.runs || !a.runs) return;
    wall.push_back((a.wall / a.runs) / (o.wall / o.runs));
    cpu.push_back((a.cpu / a.runs) / std::max(o.cpu / o.runs, 1e-9));
    for (auto [s, x] : {std::pair{&ours, &o}, std::pair{&anchor, &a}}) {
      s->wall.push_back(x->wall / x->runs * 1e3);
      s->cpu.push_back(x->cpu / x->runs * 1e3);
      s->faults += double(x->faults);
      s->runs += x->runs;
      s->worst_faults = std::max(s->worst_faults, double(x->faults) / x->runs);
    }
  }
  if (wall.empty()) return;
  for (auto* v : {&wall, &cpu, &ours.wall, &ours.cpu, &anchor.wall, &anchor.cpu}) std::sort(v->begin(), v->end());
  std::printf("spread %s rounds %zu ratio %.2f %.2f %.2f %.2f %.2f (min p10 median p90 max) cpu-ratio median %.2f\n",
              name.c_str(), wall.size(), wall.front(), at(wall, 0.1), at(wall, 0.5), at(wall, 0.9), wall.back(),
              at(cpu, 0.5));
  for (const auto& [who, s] : {std::pair{"ours", &ours}, std::pair{"anchor", &anchor}})
    std::printf("  %-6s ms wall %.2f (worst %.2f) cpu %.2f (worst %.2f)  faults per run %.1f (worst round %.1f)\n", who,
                at(s->wall, 0.5), s->wall.back(), at(s->cpu, 0.5), s->cpu.back(), s->faults / std::max(s->runs, 1),
                s->worst_faults);
  std::fflush(stdout);
}

// bench_rounds::run with a spread line after each figure's own.
inline void run(std::vector<bench_rounds::Figure> figures, double batch_seconds = 0.08) {
  std::vector<bench_rounds::Result> results;
  const char* only = std::getenv("VELDRA_BENCH_ONLY");
  for (bench_rounds::Figure& f : figures) {
    if (only && f.name.find(only) == std::string::npos) continue;
    const std::shared_ptr<Log> log = instrument(&f);
    results.push_back(bench_rounds::measure(f, batch_seconds));
    print(f.name, *log);
  }
  std::printf("\n");
  for (const bench_rounds::Result& r : results) bench_rounds::print(r);
}

}  // namespace bench_jpeg_spread
