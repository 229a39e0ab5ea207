// The ends that come from outside the program: SIGTERM or SIGINT, and the X display going away.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <thread>

#include "plat/winmsg.h"
#include "sdl/sdl_impl.h"

namespace plat::sdl {

namespace {

// The window gets this long to end by its normal road (its logs written); then the process ends.
constexpr int kSignalGraceMs = 5000;
constexpr int kDisplayLostCode = 1;

int g_signalPipe[2] = {-1, -1};
std::atomic<bool> g_displayLost{false};

void onSignal(int sig) {
  const unsigned char byte = static_cast<unsigned char>(sig);
  const int saved = errno;
  [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &byte, 1);
  errno = saved;
}

// Waits up to ms for the next signal number on the pipe; 0 when none came.
int nextSignal(int ms) {
  pollfd fd{g_signalPipe[0], POLLIN, 0};
  if (poll(&fd, 1, ms) <= 0) return 0;
  unsigned char byte = 0;
  return read(g_signalPipe[0], &byte, 1) == 1 ? byte : 0;
}

[[noreturn]] void endNow(int code) {
  if (installed()) get().process().exit(code);
  _exit(code);
}

// The first signal asks the main window to end the session (the program's normal end, its logs
// written, with status 128 + the signal); a second one, or a program that has not ended after
// the grace time (a modal loop that does not pump, a stuck call), ends the process at once.
void watch() {
  for (;;) {
    const int sig = nextSignal(-1);
    if (sig == 0) continue;
    const int code = 128 + sig;
    std::fprintf(stderr, "signal %d: ending\n", sig);
    if (installed()) get().events().post(kNoWindow, WM_ENDSESSION, 1, code);
    if (nextSignal(kSignalGraceMs) != 0) {
      std::fprintf(stderr, "second signal: ending now\n");
    } else {
      std::fprintf(stderr, "still running %d ms after the signal: ending now\n", kSignalGraceMs);
    }
    endNow(code);
  }
}

// Xlib calls this when the connection to the X server breaks; returning would make Xlib end the
// process through exit(), whose destructors race the program's other threads.
int onDisplayLost(void* /*display*/) {
  if (g_displayLost.exchange(true)) _exit(kDisplayLostCode);  // called again while ending
  std::fprintf(stderr, "the X display went away: ending\n");
  endNow(kDisplayLostCode);
}

}  // namespace

void watchSignals() {
  static const bool started = [] {
    if (pipe2(g_signalPipe, O_CLOEXEC) != 0) return false;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    std::thread(watch).detach();
    return true;
  }();
  (void)started;
}

void watchDisplay() {
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(x11Function("XSetIOErrorHandler"))) set(onDisplayLost);
}

bool displayLost() { return g_displayLost.load(); }

}  // namespace plat::sdl
