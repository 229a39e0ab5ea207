// The time that the sped-up headless programs of one run jumped over, shared through a file:
// every program adds its own, and a test server reads the sum to keep their pace.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

class SkipShare {
 public:
  SkipShare() = default;
  ~SkipShare();
  SkipShare(const SkipShare&) = delete;
  SkipShare& operator=(const SkipShare&) = delete;

  // Maps the file's first 8 bytes, creating it (zero) when missing; false, with a line on
  // stderr and nothing mapped, when it cannot.
  bool open(const std::string& hostPath);
  bool mapped() const { return count_ != nullptr; }
  // Microseconds; any process, any thread. Nothing when not mapped.
  void add(uint64_t us);
  uint64_t load() const;

 private:
  uint64_t* count_ = nullptr;
};

}  // namespace plat
