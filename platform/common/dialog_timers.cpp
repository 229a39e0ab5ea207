// The dialog's timers.
#include "common/dialog_timers.h"

#include <algorithm>

namespace plat::common {

// Restarting an id drops its old entry, so an id is held at most once, and it takes a fresh order
// number, so it now ties after timers set before it.
void DialogTimers::set(uint32_t id, uint32_t periodMs, uint32_t now) {
  kill(id);
  // A zero period would move a fired deadline to now itself, making the timer due again on every
  // takeDue at that time.
  const uint32_t period = std::max<uint32_t>(periodMs, 1);
  timers_.push_back(Timer{id, period, now + period, nextOrder_++});
}

void DialogTimers::kill(uint32_t id) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; }),
                timers_.end());
}

bool DialogTimers::isSet(uint32_t id) const {
  return std::any_of(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
}

std::vector<uint32_t> DialogTimers::takeDue(uint32_t now) {
  std::vector<Timer*> due;
  // Signed lateness, so a deadline a little before a wrapped now still counts as due.
  for (Timer& t : timers_)
    if (after(t.deadline, now) <= 0) due.push_back(&t);
  // Most overdue first: at now 100, deadlines 90 and 95 give -10 and -5, so 90 leads; equal
  // lateness falls back to the order set.
  std::sort(due.begin(), due.end(), [now](const Timer* a, const Timer* b) {
    const int32_t da = after(a->deadline, now), db = after(b->deadline, now);
    return da != db ? da < db : a->order < b->order;
  });
  std::vector<uint32_t> ids;
  ids.reserve(due.size());
  // The pointers stay valid because timers_ is not resized between collecting and here.
  for (Timer* t : due) {
    t->deadline = now + t->period;
    ids.push_back(t->id);
  }
  return ids;
}

std::optional<uint32_t> DialogTimers::untilNext(uint32_t now) const {
  std::optional<uint32_t> best;
  for (const Timer& t : timers_) {
    const int32_t d = after(t.deadline, now);
    const uint32_t wait = d > 0 ? static_cast<uint32_t>(d) : 0;
    if (!best || wait < *best) best = wait;
  }
  return best;
}

}  // namespace plat::common
