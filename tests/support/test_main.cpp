// Entry point of every test program: fixed time zone, the game wired and its probes logged, then
// GoogleTest, keeping the batch runner's record when it runs the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "client/wiring/game_wiring.h"
#include "plat/headless.h"
#include "tests/support/batch_run/case_record.h"
#include "tests/support/probe_log.h"

namespace {

// A headless platform a test left installed must not trip its watchdog while later tests run.
class WatchdogRest : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (plat::HeadlessPlatform* h = plat::headless()) h->disarmWatchdog();
  }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("TZ", "UTC", 1);
  tzset();
  game_wire();
  veldra_test::probe_log_install();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new WatchdogRest);
  veldra_test::case_record_install();
  return RUN_ALL_TESTS();
}
