// The forced end from outside (a second signal, or a program still running after the grace time)
// against the holds of work that must not stop half way: the check for a hold and the end are one
// step, so no hold begins in between.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "plat/platform.h"
#include "plat/test.h"
#include "tests/support/headless_fixture.h"

namespace {

using EndHoldTest = veldra_test::HeadlessTest;

// Any hold, on any thread, keeps the end off; the end comes once the last one went.
TEST_F(EndHoldTest, AHoldKeepsTheForcedEndOff) {
  {
    const plat::EndHold outer;
    ASSERT_TRUE(outer.held());
    std::thread([] {
      const plat::EndHold inner;
      EXPECT_TRUE(inner.held());
      EXPECT_FALSE(plat::test::forceEndFromOutside(143));
    }).join();
    EXPECT_FALSE(plat::test::forceEndFromOutside(143));
  }
  try {
    plat::test::forceEndFromOutside(143);
    ADD_FAILURE() << "no end";
  } catch (const plat::test::ExitCalled& e) {
    EXPECT_EQ(e.code, 143);
  }
}

// The exit's hooks run after the end was decided and before the process goes: a hold asked for
// there (work that would begin just after the watcher looked) holds nothing. An end that came
// back (a test's exit) gives holds again.
TEST_F(EndHoldTest, AHoldAskedForOnceTheEndIsDecidedHoldsNothing) {
  std::vector<bool> heldThen;
  plat::get().process().onExit([&] {
    const plat::EndHold late;
    heldThen.push_back(late.held());
    std::thread([&] { heldThen.push_back(plat::EndHold().held()); }).join();
  });
  EXPECT_THROW(plat::test::forceEndFromOutside(143), plat::test::ExitCalled);
  EXPECT_EQ(heldThen, (std::vector<bool>{false, false}));
  const plat::EndHold after;
  EXPECT_TRUE(after.held());
}

}  // namespace
