// SIGTERM/SIGINT as a flag for the tools.
#include "plat/termination.h"

#include <signal.h>

#include <atomic>

#include "plat/platform.h"

namespace plat::termination {

namespace {
std::atomic<bool> g_requested{false};

// The handler only stores to an atomic flag, which requested() polls.
void onSignal(int) { g_requested.store(true); }
}  // namespace

void catchSignals() {
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART, so a blocking call interrupted by either signal fails with EINTR and its loop
  // can check requested().
  sa.sa_flags = 0;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  ignoreBrokenPipes();
}

bool requested() { return g_requested.load(); }

}  // namespace plat::termination
