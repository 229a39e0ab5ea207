// The harness of the targets that run game screens: a headless platform (exit calls caught, the
// fake clock unbounded) over a new game folder holding the sample game's files, written once per
// program from LLVMFuzzerInitialize, a fresh drain budget for each input, a count of the inputs
// too short to run a frame, and their invariant that every window slot is closed or names a
// window of either list.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "client/game/task_system_init.h"
#include "fuzz/fuzz_support.h"
#include "plat/headless.h"
#include "plat/test.h"
#include "tools/mkgame/mkgame.h"

namespace fuzz_support {

// The inputs run and those that ran no frame, told at exit: a run whose inputs never reach the
// frames (too short for one) shows in its log.
struct FrameTally {
  uint64_t inputs = 0;
  uint64_t frameless = 0;
};
inline FrameTally& frameTally() {
  static FrameTally t;
  return t;
}

// Once, from LLVMFuzzerInitialize: writing the sample game takes seconds in the sanitizer tree,
// which must not count against the first input's time limit.
inline void sampleGameSetUp(const std::string& tag) {
  plat::HeadlessOptions o;
  o.maxFakeMs = std::numeric_limits<uint64_t>::max();
  installHeadlessGameDir(tag, o);
  plat::test::setExitHandler(true);
  mkgame::writeFiles(gameDir().string(), mkgame::gameFiles(mkgame::defaultStartupDir()));
  std::atexit([] {
    const FrameTally& t = frameTally();
    std::fprintf(stderr, "frames: %llu of %llu inputs ran no frame\n", static_cast<unsigned long long>(t.frameless),
                 static_cast<unsigned long long>(t.inputs));
  });
}

// Each input: a fresh drain budget.
inline plat::HeadlessPlatform& sampleGameInput(uint64_t drainsPerInput) {
  plat::HeadlessPlatform& hp = *plat::headless();
  hp.options().maxDrains = hp.drains() + drainsPerInput;
  return hp;
}

// Each input, after its frames.
inline void countFrames(int frames) {
  ++frameTally().inputs;
  if (frames == 0) ++frameTally().frameless;
}

// The start-up's colours and system images, which the screens draw with. A failure ends the
// target: every input would run against screens without their art.
inline void loadSystemImages() {
  try {
    if (colour_control_init() != 0 || system_images_load() != 0) std::abort();
  } catch (const plat::test::ExitCalled&) {
    std::abort();
  }
}

// Aborts when a slot names no live window.
inline void checkWindowSlots() {
  int32_t rect[4];
  for (size_t k = 0; k < WINDOW_KIND_COUNT; ++k) {
    const int32_t id = window_slots[static_cast<WindowKind>(k)];
    if (id < 0) continue;
    if (window_get_rect(id, rect, nullptr, 0) != 0 && window_get_rect(id, rect, nullptr, 1) != 0) std::abort();
  }
}

}  // namespace fuzz_support
