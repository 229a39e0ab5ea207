// Figures that hold ours against an anchor in the same process: the two take turns, round after
// round (which goes first alternates), so that a busy machine slows both alike; each round gives
// the anchor's time over ours (above 1: ours is faster), and the figure is the minimum and the
// median of those ratios. Each figure ends the program's output as one line a script can read:
//   ratio <figure-name> min <m> median <d> target <t>
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench_rounds {

struct Figure {
  std::string name;
  std::function<void()> ours, anchor;  // one pass of the same work each
  double target = 1.0;
  int rounds = 15;
};

struct Result {
  std::string name;
  double min = 0, median = 0, target = 0;
};

inline double secondsOf(const std::function<void()>& work, int passes) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < passes; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Passes of `work` that last at least `seconds` (one warm pass first, not counted).
inline int passesFor(const std::function<void()>& work, double seconds) {
  const double one = std::max(secondsOf(work, 1), 1e-7);
  return std::max(1, static_cast<int>(seconds / one + 0.999));
}

inline Result measure(const Figure& f, double roundSeconds = 0.05) {
  const int ours = passesFor(f.ours, roundSeconds), anchor = passesFor(f.anchor, roundSeconds);
  std::vector<double> ratios, oursTimes, anchorTimes;
  for (int r = 0; r < f.rounds; ++r) {
    double tOurs, tAnchor;
    if (r % 2 == 0) {
      tOurs = secondsOf(f.ours, ours);
      tAnchor = secondsOf(f.anchor, anchor);
    } else {
      tAnchor = secondsOf(f.anchor, anchor);
      tOurs = secondsOf(f.ours, ours);
    }
    ratios.push_back((tAnchor / anchor) / (tOurs / ours));
    oursTimes.push_back(tOurs / ours);
    anchorTimes.push_back(tAnchor / anchor);
  }
  // The times behind the ratios, for a reader who wants them (not for scripts).
  std::sort(oursTimes.begin(), oursTimes.end());
  std::sort(anchorTimes.begin(), anchorTimes.end());
  std::fprintf(stderr, "%s: median pass %.1f us ours, %.1f us anchor\n", f.name.c_str(),
               oursTimes[oursTimes.size() / 2] * 1e6, anchorTimes[anchorTimes.size() / 2] * 1e6);
  std::sort(ratios.begin(), ratios.end());
  const size_t n = ratios.size();
  const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  return Result{f.name, ratios.front(), median, f.target};
}

inline void print(const Result& r) {
  std::printf("ratio %s min %.3f median %.3f target %.2f\n", r.name.c_str(), r.min, r.median, r.target);
}

// A figure that is a time of its own (no anchor): min and median milliseconds of one pass over
// `rounds` rounds, in a line of its own kind:
//   time <figure-name> min <m> median <d> target <t> ms
inline void printTime(const std::string& name, const std::function<void()>& work, double targetMs, int rounds = 9) {
  std::vector<double> ms;
  for (int r = 0; r < rounds; ++r) ms.push_back(secondsOf(work, 1) * 1000);
  std::sort(ms.begin(), ms.end());
  std::printf("time %s min %.3f median %.3f target %.2f ms\n", name.c_str(), ms.front(), ms[ms.size() / 2], targetMs);
  std::fflush(stdout);
}

// Measures every figure in turn, then prints their lines together at the end.
inline void report(const std::vector<Figure>& figures, double roundSeconds = 0.05) {
  std::vector<Result> results;
  for (const Figure& f : figures) {
    results.push_back(measure(f, roundSeconds));
  }
  std::fflush(stdout);
  for (const Result& r : results) print(r);
  std::fflush(stdout);
}

}  // namespace bench_rounds
