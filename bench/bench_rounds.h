// Head-to-head figures: ours and an anchor timed in the same process, interleaved over rounds so
// that a busy machine slows both alike. Each round times a batch of ours and a batch of the anchor
// (which goes first alternates) and takes the ratio anchor time / our time: above 1, ours is
// faster. The closing lines, one per figure, are for scripts:
//   ratio <figure-name> min <m> median <d> target <t>
// VELDRA_BENCH_ROUNDS sets the number of rounds (default 9, or the figure's own); VELDRA_BENCH_ONLY=
// <text> runs only the figures whose names hold that text.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <sys/wait.h>  // platform-test-ok
#include <unistd.h>  // platform-test-ok

namespace bench_rounds {

// One unit of work: a callable that returns false on failure, or nothing.
struct Work {
  std::function<bool()> fn;
  template <class F>
    requires std::is_invocable_v<F&>
  Work(F f) {  // NOLINT: converting on purpose
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>)
      fn = [f]() mutable { f(); return true; };
    else
      fn = [f]() mutable { return bool(f()); };
  }
  bool operator()() const { return fn(); }
};

struct Figure {
  std::string name;  // no spaces: scripts split the closing lines on them
  Work ours, anchor;
  double target = 1.0;
  int rounds = 0;  // 0: VELDRA_BENCH_ROUNDS, or 9
  // Untimed, before every batch of either side: clears what a run left (its output files), so
  // that no side pays inside its time for what the previous round left behind.
  std::function<void()> before;
  Figure(std::string n, double t, Work o, Work a) : name(std::move(n)), ours(std::move(o)), anchor(std::move(a)), target(t) {}
  Figure(std::string n, Work o, Work a, double t = 1.0, int r = 0)
      : name(std::move(n)), ours(std::move(o)), anchor(std::move(a)), target(t), rounds(r) {}
};

struct Result {
  std::string name;
  double min = 0, median = 0, target = 0;
  bool ok = false;
};

inline int rounds_from_env(int fallback = 9) {
  const char* v = std::getenv("VELDRA_BENCH_ROUNDS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : fallback;
}

// Seconds for n runs of fn; negative when a run failed.
inline double time_batch(const Work& fn, int n) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i)
    if (!fn()) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs one figure: a warm-up run of each side sizes the batches to about batch_seconds.
inline Result measure(const Figure& f, double batch_seconds = 0.05) {
  const int rounds = f.rounds > 0 ? f.rounds : rounds_from_env();
  Result r{f.name, 0, 0, f.target, false};
  const auto timed = [&](const Work& side, int n) {
    if (f.before) f.before();
    return time_batch(side, n);
  };
  const double w_ours = timed(f.ours, 1), w_anchor = timed(f.anchor, 1);
  if (w_ours < 0 || w_anchor < 0) return r;
  const auto batch = [&](double one) { return std::max(1, int(batch_seconds / std::max(one, 1e-7))); };
  const int n_ours = batch(w_ours), n_anchor = batch(w_anchor);
  std::vector<double> ratios;
  double best_ours = 1e30, best_anchor = 1e30;
  for (int k = 0; k < rounds; ++k) {
    double t_ours, t_anchor;
    if (k % 2 == 0) {
      t_ours = timed(f.ours, n_ours);
      t_anchor = timed(f.anchor, n_anchor);
    } else {
      t_anchor = timed(f.anchor, n_anchor);
      t_ours = timed(f.ours, n_ours);
    }
    if (t_ours <= 0 || t_anchor <= 0) return r;
    t_ours /= n_ours;
    t_anchor /= n_anchor;
    best_ours = std::min(best_ours, t_ours);
    best_anchor = std::min(best_anchor, t_anchor);
    ratios.push_back(t_anchor / t_ours);
  }
  std::sort(ratios.begin(), ratios.end());
  r.min = ratios.front();
  r.median = ratios.size() % 2 ? ratios[ratios.size() / 2]
                               : (ratios[ratios.size() / 2 - 1] + ratios[ratios.size() / 2]) / 2;
  r.ok = true;
  // the ratio of the best times moves least on a busy machine
  std::printf("%-48s ours %9.3f ms  anchor %9.3f ms  (best of %d rounds)  best-time ratio %.2f  median ratio %.2f\n",
              f.name.c_str(), best_ours * 1e3, best_anchor * 1e3, rounds, best_anchor / best_ours, r.median);
  std::fflush(stdout);
  return r;
}

// One closing line; a figure that failed says "failed".
inline void print(const Result& r) {
  if (r.ok)
    std::printf("ratio %s min %.3f median %.3f target %.2f\n", r.name.c_str(), r.min, r.median, r.target);
  else
    std::printf("ratio %s failed target %.2f\n", r.name.c_str(), r.target);
  std::fflush(stdout);
}

// Runs every figure, then prints their closing lines together at the end.
inline void run(const std::vector<Figure>& figures, double batch_seconds = 0.08) {
  std::vector<Result> results;
  const char* only = std::getenv("VELDRA_BENCH_ONLY");
  for (const Figure& f : figures)
    if (!only || f.name.find(only) != std::string::npos) results.push_back(measure(f, batch_seconds));
  std::printf("\n");
  for (const Result& r : results) print(r);
}

// A figure that is a time of its own (no anchor): min and median milliseconds of one pass over
// `rounds` rounds, in a line of its own kind:
//   time <figure-name> min <m> median <d> target <t> ms
inline void print_time(const std::string& name, const Work& work, double target_ms, int rounds = 9) {
  std::vector<double> ms;
  for (int k = 0; k < rounds; ++k) ms.push_back(time_batch(work, 1) * 1000);
  std::sort(ms.begin(), ms.end());
  std::printf("time %s min %.3f median %.3f target %.2f ms\n", name.c_str(), ms.front(), ms[ms.size() / 2], target_ms);
  std::fflush(stdout);
}

// A bare flag of the program, taken out of argv.
inline bool take_switch(int* argc, char** argv, const char* name) {
  for (int i = 1; i < *argc; ++i) {
    if (std::strcmp(argv[i], name) != 0) continue;
    for (int k = i; k + 1 < *argc; ++k) argv[k] = argv[k + 1];
    --*argc;
    return true;
  }
  return false;
}

// The flags every figure program takes: --ratios-only (only the figures), --no-ratios (none of
// them), --digest (a digest of our output per case, for checking that a change keeps it).
struct Flags {
  bool ratios_only, no_ratios, digest;
};
inline Flags take_flags(int* argc, char** argv) {
  Flags f{};
  f.ratios_only = take_switch(argc, argv, "--ratios-only");
  f.no_ratios = take_switch(argc, argv, "--no-ratios");
  f.digest = take_switch(argc, argv, "--digest");
  return f;
}

// An anchor that reads a process-wide switch once (libjpeg-turbo's SIMD) keeps its default in the
// parent: the program's rows run in a forked child, the figures in the parent after it. True in
// the child; in the parent false, with the child's exit status in *status.
inline bool rows_in_child(int* status) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child <= 0) return true;  // the child, or no fork: the rows run here
  int st = 0;
  waitpid(child, &st, 0);
  *status = WIFEXITED(st) ? WEXITSTATUS(st) : 1;
  return false;
}

}  // namespace bench_rounds
