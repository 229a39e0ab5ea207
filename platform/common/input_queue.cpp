// The drain gate and the ordered queue of backend events.
#include "common/input_queue.h"

namespace plat::common {

using K = RawEvent::Kind;

namespace {
bool pointerEvent(K k) { return k == K::PointerMove || k == K::ButtonDown || k == K::ButtonUp || k == K::Wheel; }
}  // namespace

// A release waits only when its press passed in this same drain: with down-A then up-A, up-A and
// everything queued behind it stay until drainEnded().
bool InputGate::holds(const RawEvent& e) const {
  if (e.kind == K::KeyUp && keys_.count(e.usage) != 0) return true;
  if (e.kind == K::ButtonUp && buttons_.count(e.button) != 0) return true;
  if (e.kind == K::KeyDown && typed_) return true;
  return clicked_ && pointerEvent(e.kind);
}

// Records what the gate holds back for the rest of the drain; a button release also sets clicked_,
// so any later pointer event waits.
void InputGate::passed(const RawEvent& e) {
  switch (e.kind) {
    case K::KeyDown: keys_.insert(e.usage); break;
    case K::Text: typed_ = true; break;
    case K::ButtonDown:
      buttons_.insert(e.button);
      clicked_ = true;
      break;
    case K::ButtonUp: clicked_ = true; break;
    default: break;
  }
}

void InputGate::drainEnded() {
  keys_.clear();
  buttons_.clear();
  typed_ = false;
  clicked_ = false;
}

void InputQueue::release(Translator& t) {
  while (!queue_.empty() && !gate_.holds(queue_.front())) {
    RawEvent e = std::move(queue_.front());
    queue_.pop_front();
    gate_.passed(e);
    t.feed(e);
  }
}

}  // namespace plat::common
