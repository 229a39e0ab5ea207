// The holds that keep an end from outside waiting (see plat::EndHold), and the forced end that
// takes their count and decides in one step.
#include <mutex>

#include "common/common.h"
#include "plat/platform.h"

namespace plat {

namespace {

std::mutex g_hold_mutex;
int g_holds = 0;
// Set once the forced end is decided: from then on no hold is given.
bool g_ending = false;

}  // namespace

EndHold::EndHold() {
  std::lock_guard lock(g_hold_mutex);
  held_ = !g_ending;
  if (held_) ++g_holds;
}

EndHold::~EndHold() {
  if (!held_) return;
  std::lock_guard lock(g_hold_mutex);
  --g_holds;
}

bool common::endHeld() {
  std::lock_guard lock(g_hold_mutex);
  return g_holds > 0;
}

bool common::endNowUnlessHeld(int status, const char* note) {
  {
    std::lock_guard lock(g_hold_mutex);
    if (g_holds > 0) return false;
    g_ending = true;
  }
  endNote(note);
  try {
    endNow(status);
  } catch (...) {
    // Only a test's exit comes back (as an exception): the process goes on, and so may holds.
    std::lock_guard lock(g_hold_mutex);
    g_ending = false;
    throw;
  }
}

}  // namespace plat
