// What both receive dispatchers (world and chat) wrap around a handler: the in-dispatch flag,
// restored by scope, and the guard that logs a faulting handler and lets the dispatch go on.
#pragma once
#include <cstdint>
#include <exception>

#include "base/common/exception_log.h"

// Sets a dispatch flag and puts it back to what it was, also when an exception passes. Restoring
// (not clearing) keeps an outer dispatch marked when a handler's nested frame loop dispatched a
// replayed message.
class DispatchFlagScope {
 public:
  explicit DispatchFlagScope(uint8_t& flag) : flag_(flag), saved_(flag) { flag_ = 1; }
  ~DispatchFlagScope() { flag_ = saved_; }
  DispatchFlagScope(const DispatchFlagScope&) = delete;
  DispatchFlagScope& operator=(const DispatchFlagScope&) = delete;

 private:
  uint8_t& flag_;
  uint8_t saved_;
};

// Runs f; a std::exception (a read past the payload among them) is logged as "Except code :
// <place> <site>,MSG: <id>,<arg>". Anything else (the test harness's control exceptions) passes.
template <typename F>
void dispatch_guarded(const char* place, int site, uint32_t id, int32_t arg, F&& f) {
  try {
    f();
  } catch (const std::exception&) {
    exception_log_msg(place, site, id, arg);
  }
}
