// What the game screen's targets share: the headless game folder written from the sample folder,
// and their invariant that every window slot is closed or names a window of either list.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "client/window/window_manager.h"
#include "fuzz/fuzz_support.h"
#include "plat/headless.h"
#include "plat/test.h"
#include "tools/mkgame/mkgame.h"
#include "ui/windows/window_slots.h"
#include "ui/windows/window_toggles.h"

namespace fuzz_support {

// The headless platform over a game folder of that name holding the sample folder's files, with a
// budget of drains per input and exit() turned into an exception.
inline void installSampleGameDir(const char* name, uint64_t drains) {
  plat::HeadlessOptions o;
  o.maxDrains = drains;
  o.maxFakeMs = std::numeric_limits<uint64_t>::max();
  installHeadlessGameDir(name, o);
  plat::test::setExitHandler(true);
  mkgame::writeFiles(gameDir().string(), mkgame::gameFiles(mkgame::defaultStartupDir()));
}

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
