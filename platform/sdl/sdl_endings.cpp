// The end that comes from the display: the X server going away.
#include <unistd.h>

#include <atomic>

#include "sdl/sdl_impl.h"

namespace plat::sdl {

namespace {

constexpr int kDisplayLostCode = 1;

std::atomic<bool> g_displayLost{false};

// Xlib calls this when the connection to the X server breaks (a write to its socket fails with
// EPIPE, SIGPIPE being ignored); returning would make Xlib end the process through exit(),
// whose destructors race the program's other threads.
int onDisplayLost(void* /*display*/) {
  if (g_displayLost.exchange(true)) _exit(kDisplayLostCode);  // called again while ending
  common::endNote("the X display went away: ending");
  common::endNow(kDisplayLostCode);
}

}  // namespace

void watchDisplay() {
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(x11Function("XSetIOErrorHandler"))) set(onDisplayLost);
}

bool displayLost() { return g_displayLost.load(); }

}  // namespace plat::sdl
