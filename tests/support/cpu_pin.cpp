#include "tests/support/cpu_pin.h"

#include <sched.h>  // platform-test-ok: pinning threads to a processor is what this fixture is for

namespace test_support {

struct CpuPin::Saved {
  cpu_set_t mask;
};

namespace {

bool pin_to(int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return sched_setaffinity(0, sizeof one, &one) == 0;
}

}  // namespace

CpuPin::CpuPin() : saved_(std::make_unique<Saved>()) {
  const int here = sched_getcpu();
  const int cpu = here >= 0 ? here : 0;
  if (sched_getaffinity(0, sizeof saved_->mask, &saved_->mask) == 0 && pin_to(cpu)) cpu_ = cpu;
}

CpuPin::~CpuPin() {
  if (pinned()) sched_setaffinity(0, sizeof saved_->mask, &saved_->mask);
}

void CpuPin::join() const {
  if (pinned()) pin_to(cpu_);
}

}  // namespace test_support
