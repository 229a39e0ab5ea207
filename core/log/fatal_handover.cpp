// The kept text of a fatal error handed over from a worker thread.
#include "core/log/fatal_handover.h"

#include <mutex>

#include "core/reset/module_resets.h"
#include "plat/platform.h"
#include "plat/winmsg.h"

namespace {

std::mutex handover_mutex;
std::string handover_text;

void fatal_handover_reset() {
  std::lock_guard lock(handover_mutex);
  handover_text.clear();
}

}  // namespace

void sys_hand_over_fatal_error(const char* text) {
  {
    std::lock_guard lock(handover_mutex);
    // Only the first fatal text is kept until it is taken; later ones are dropped and post no
    // second message.
    if (!handover_text.empty()) return;
    // A null or empty text becomes "fatal error", so an empty result from the taker means nothing
    // was handed over.
    handover_text = text && *text ? text : "fatal error";
  }
  // Posted after the lock is released.
  plat::get().events().post(plat::kNoWindow, plat::WM_FATAL_HANDOVER, 0, 0);
}

std::string sys_take_handed_over_fatal_error() {
  std::lock_guard lock(handover_mutex);
  std::string text;
  text.swap(handover_text);
  return text;
}

MODULE_RESET("fatal handover", fatal_handover_reset);
