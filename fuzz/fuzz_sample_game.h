// The harness of the targets that run game screens: a headless platform (exit calls caught, the
// fake clock unbounded) over a new game folder holding the sample game's files, written once per
// program, and a fresh drain budget for each input.
#pragma once
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz/fuzz_support.h"
#include "plat/headless.h"
#include "plat/test.h"
#include "tools/mkgame/mkgame.h"

namespace fuzz_support {

inline plat::HeadlessPlatform& sampleGamePlatform(const std::string& tag, uint64_t drainsPerInput) {
  static const bool ready = [&] {
    plat::HeadlessOptions o;
    o.maxDrains = drainsPerInput;
    o.maxFakeMs = std::numeric_limits<uint64_t>::max();
    installHeadlessGameDir(tag, o);
    plat::test::setExitHandler(true);
    mkgame::writeFiles(gameDir().string(), mkgame::gameFiles(mkgame::defaultStartupDir()));
    return true;
  }();
  (void)ready;
  plat::HeadlessPlatform& hp = *plat::headless();
  hp.options().maxDrains = hp.drains() + drainsPerInput;
  return hp;
}

}  // namespace fuzz_support
