// The programs' signals: SIGPIPE ignored, and SIGTERM, SIGINT and SIGHUP ending the program by its
// normal road, with a last resort for a program that does not end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>

#include "common/common.h"
#include "plat/platform.h"

namespace plat {

namespace {

// The program gets this long to end by its normal road (its logs written); then it ends.
constexpr int kGraceMs = 5000;
// How often the watcher looks for an installed platform to hand the end to.
constexpr int kHandStepMs = 20;

int g_signalPipe[2] = {-1, -1};
std::atomic<void (*)(const char*)> g_noteSink{nullptr};

void onSignal(int sig) {
  const unsigned char byte = static_cast<unsigned char>(sig);
  const int saved = errno;
  [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &byte, 1);
  errno = saved;
}

// Waits up to ms (-1: for ever) for the next signal number on the pipe; 0 when none came.
int nextSignal(int ms) {
  pollfd fd{g_signalPipe[0], POLLIN, 0};
  if (poll(&fd, 1, ms) <= 0) return 0;
  unsigned char byte = 0;
  return read(g_signalPipe[0], &byte, 1) == 1 ? byte : 0;
}

// The first signal asks the program to end by its normal road (status 128 + the signal), handed
// to the platform as soon as one is installed; a second one, or a program that has not ended
// after the grace time (a modal loop that does not pump, a stuck call), ends the process at once.
// Neither counts while an EndHold lives: the grace time starts again after it. Whether one lives
// is asked by the forced end itself, so a hold that begins just before it still counts.
void watch() {
  for (;;) {
    const int sig = nextSignal(-1);
    if (sig == 0) continue;
    const int status = 128 + sig;
    common::endNote(("signal " + std::to_string(sig) + ": ending").c_str());
    const std::string late = "still running " + std::to_string(kGraceMs) + " ms after the signal: ending now";
    bool handed = false, heldNoted = false;
    for (int waited = 0;;) {
      if (!handed && installed()) {
        get().events().requestEnd(status);
        handed = true;
      }
      const bool again = nextSignal(kHandStepMs) != 0;
      waited += kHandStepMs;
      if (again || waited >= kGraceMs) {
        common::endNowUnlessHeld(status, again ? "second signal: ending now" : late.c_str());
        // A hold lives: the end waits for it.
        if (again && !heldNoted) common::endNote("another signal: the end waits for the work in hand");
        heldNoted |= again;
        waited = 0;
      } else if (common::endHeld()) {
        waited = 0;
      }
    }
  }
}

}  // namespace

void ignoreBrokenPipes() { signal(SIGPIPE, SIG_IGN); }

void watchEndSignals() {
  static const bool started = [] {
    if (pipe2(g_signalPipe, O_CLOEXEC) != 0) return false;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // A closed terminal ends the program like SIGTERM; a program started with the hangup ignored
    // (nohup) keeps ignoring it.
    struct sigaction hup {};
    if (sigaction(SIGHUP, nullptr, &hup) == 0 && hup.sa_handler != SIG_IGN) sigaction(SIGHUP, &sa, nullptr);
    std::thread(watch).detach();
    return true;
  }();
  (void)started;
}

void setEndNoteSink(void (*sink)(const char* line)) { g_noteSink.store(sink); }

namespace common {

void endNote(const char* line) {
  std::fprintf(stderr, "%s\n", line);
  if (auto sink = g_noteSink.load()) sink(line);
}

void endNow(int status) {
  if (installed()) get().process().exit(status);
  _exit(status);
}

}  // namespace common

}  // namespace plat
