// A test program whose cases end their process in each way a batch must survive, for the check of
// the batches (check_batches.sh); it is never registered as tests of its own. The hanging case
// writes its process id to the file VELDRA_FAULTY_PID names, so the check can see it was stopped.
#include <gtest/gtest.h>
#include <unistd.h>  // platform-test-ok

#include <cstdio>
#include <cstdlib>

#include "tests/support/batch_run/case_record.h"

TEST(Exits, Before) {}
TEST(Exits, Quits) { std::exit(0); }
TEST(Exits, After) {}
TEST(Exits, Last) {}

TEST(Crashes, Before) {}
TEST(Crashes, Aborts) { std::abort(); }
TEST(Crashes, After) {}

TEST(Hangs, Before) {}
TEST(Hangs, Sleeps) {
  if (const char* path = std::getenv("VELDRA_FAULTY_PID")) {
    if (FILE* f = std::fopen(path, "w")) {
      std::fprintf(f, "%d\n", static_cast<int>(getpid()));
      std::fclose(f);
    }
  }
  for (;;) pause();
}
TEST(Hangs, After) {}

TEST(Skips, First) { GTEST_SKIP() << "nothing to do"; }
TEST(Skips, Second) { GTEST_SKIP() << "nothing to do"; }

TEST(SomeSkip, Runs) {}
TEST(SomeSkip, Skipped) { GTEST_SKIP() << "nothing to do"; }

TEST(Fails, Fails) { ADD_FAILURE() << "a plain failure"; }
TEST(Fails, After) {}

// A failure the process's status hides: an exit hook ends it with 0 after the run.
TEST(FailsQuietly, Fails) {
  std::atexit([] { std::_Exit(0); });
  ADD_FAILURE() << "a failure under an exit status of 0";
}
TEST(FailsQuietly, After) {}

TEST(Passes, One) {}
TEST(Passes, Two) {}

// Run one to a process (the batches' ALONE cases).
TEST(Alone, Quits) { std::exit(0); }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  veldra_test::case_record_install();
  return RUN_ALL_TESTS();
}
