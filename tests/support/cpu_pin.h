#pragma once

#include <memory>

namespace test_support {

// Holds the calling thread on the processor it runs on until destroyed, then gives it back its
// former set, so a test can make threads take turns on one processor. pinned() is false where the
// machine refuses; the test then loads the processors some other way.
class CpuPin {
 public:
  CpuPin();
  ~CpuPin();
  CpuPin(const CpuPin&) = delete;
  CpuPin& operator=(const CpuPin&) = delete;

  bool pinned() const { return cpu_ >= 0; }
  // Puts the calling thread (another one) on the same processor.
  void join() const;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
  int cpu_ = -1;
};

}  // namespace test_support
