// The window targets' invariant: every window slot is closed or names a window of either list.
#pragma once
#include <cstdlib>

#include "client/window/window_manager.h"
#include "ui/windows/window_slots.h"
#include "ui/windows/window_toggles.h"

namespace fuzz_support {

// Aborts when a slot names no live window (a stand-in's id names none and is let through).
inline void checkWindowSlots() {
  int32_t rect[4];
  for (size_t k = 0; k < WINDOW_KIND_COUNT; ++k) {
    const int32_t id = window_slots[static_cast<WindowKind>(k)];
    if (id < 0 || id >= WINDOW_STANDIN_ID_BASE) continue;
    if (window_get_rect(id, rect, nullptr, 0) != 0 && window_get_rect(id, rect, nullptr, 1) != 0) std::abort();
  }
}

}  // namespace fuzz_support
