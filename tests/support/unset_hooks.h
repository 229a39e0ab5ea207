// A layer's hook table emptied for one test and put back after: the layer then runs as in a program
// that links nothing above it.
#pragma once
#include <cstddef>

#include "base/windows/window_slots.h"

namespace veldra_test {

template <class Hooks>
class UnsetHooks {
 public:
  explicit UnsetHooks(Hooks& table) : table_(table), saved_(table) { table_ = Hooks{}; }
  ~UnsetHooks() { table_ = saved_; }
  UnsetHooks(const UnsetHooks&) = delete;
  UnsetHooks& operator=(const UnsetHooks&) = delete;

 private:
  Hooks& table_;
  Hooks saved_;
};

// Whether any window kind's slot holds a window.
inline bool any_window_open() {
  for (size_t k = 0; k < WINDOW_KIND_COUNT; ++k)
    if (window_slots[static_cast<WindowKind>(k)] >= 0) return true;
  return false;
}

}  // namespace veldra_test
