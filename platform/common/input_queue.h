// Input for programs that read key and button state once a frame: every press is seen by a
// frame of its own, in the order it came, however short it was.
#pragma once
#include <cstdint>
#include <deque>
#include <set>

#include "common/translator.h"

namespace plat::common {

// Which events wait for the next drain (the empty pump that ends a frame's messages): the
// release of a key or button pressed in this drain, a key pressed after typed text (a frame that
// takes characters drops its key), and a pointer event after a button's (a frame keeps only its
// last mouse event).
class InputGate {
 public:
  bool holds(const RawEvent& e) const;
  void passed(const RawEvent& e);
  void drainEnded();

 private:
  std::set<uint16_t> keys_;    // usages pressed in this drain
  std::set<uint8_t> buttons_;  // buttons pressed in this drain
  bool typed_ = false;
  bool clicked_ = false;  // a button went down or up in this drain
};

// Backend events in their order of arrival; release() feeds the translator up to the first one
// the gate holds, and everything behind it waits with it.
class InputQueue {
 public:
  void push(RawEvent e) { queue_.push_back(std::move(e)); }
  void release(Translator& t);
  void drainEnded() { gate_.drainEnded(); }
  bool waiting() const { return !queue_.empty(); }

 private:
  std::deque<RawEvent> queue_;
  InputGate gate_;
};

}  // namespace plat::common
