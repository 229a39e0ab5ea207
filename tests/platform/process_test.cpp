// POSIX process services: start-up values, the single-instance key, exit hooks, system information.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "platform/common/common.h"
#include "plat/test.h"
#include "plat/volume_serial.h"

namespace {

// Tests the POSIX process and system-information services through the objects built by
// makePosixProcess and makePosixSystemInfo. Some tests change process-wide state (environment
// variables, the raise handler, the program arguments, the exit handler) and reset it where the
// test does so, so later tests see defaults. Exit is tested by making it throw ExitCalled, which
// the test catches instead of letting the test binary end.
TEST(PosixProcess, StartupInfoReadsAndRemovesTheVariables) {
  setenv("VELDRA_STARTUP_X", "0", 1);
  setenv("VELDRA_STARTUP_Y", "77", 1);
  auto p = plat::common::makePosixProcess(nullptr);
  plat::StartupInfo s = p->startupInfo();
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.y, 77);
  EXPECT_EQ(std::getenv("VELDRA_STARTUP_X"), nullptr);
  EXPECT_EQ(std::getenv("VELDRA_STARTUP_Y"), nullptr);
  EXPECT_EQ(p->startupInfo().y, 77);  // read once

  auto q = plat::common::makePosixProcess(nullptr);
  EXPECT_EQ(q->startupInfo().x, 0);  // absent means 0
  EXPECT_EQ(q->startupInfo().y, 0);
}

TEST(PosixProcess, SecondCopyRaisesTheFirst) {
  std::atomic<int> raised{0};
  plat::common::setRaiseHandler([&] { ++raised; });
  std::string name = "Veldra test " + std::to_string(std::random_device{}());
  auto first = plat::common::makePosixProcess(nullptr);
  auto second = plat::common::makePosixProcess(nullptr);
  EXPECT_FALSE(first->anotherCopyRaised(name));
  EXPECT_TRUE(second->anotherCopyRaised(name));
  // The raise arrives asynchronously, so this polls for up to 500 × 10 ms = 5 s before checking
  // the count.
  for (int i = 0; i < 500 && raised == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(raised, 1);
  // A different name is a different single-instance key, so no earlier copy holds it.
  EXPECT_FALSE(second->anotherCopyRaised(name + " other"));
  // Cleared so the handler no longer refers to this test's local counter once the test returns.
  plat::common::setRaiseHandler(nullptr);
}

TEST(PosixProcess, ExitRunsHooksNewestFirstThenLeavesFullscreen) {
  std::vector<std::string> order;
  auto p = plat::common::makePosixProcess([&] { order.push_back("fullscreen"); });
  p->onExit([&] { order.push_back("old"); });
  p->onExit([&] { order.push_back("new"); });
  plat::test::setExitHandler(true);
  try {
    p->exit(3);
    // Reached only if exit returned instead of throwing.
    FAIL();
  } catch (const plat::test::ExitCalled& e) {
    EXPECT_EQ(e.code, 3);
  }
  // Hooks run newest first, and the callback given at construction runs last.
  EXPECT_EQ(order, (std::vector<std::string>{"new", "old", "fullscreen"}));
}

TEST(PosixProcess, ArgumentsAndCommandLine) {
  auto p = plat::common::makePosixProcess(nullptr);
  auto args = p->args();
  ASSERT_FALSE(args.empty());  // from /proc/self/cmdline
  // rfind with position 0 tests for a prefix, so this checks that the command line begins with the
  // quoted first argument.
  EXPECT_EQ(p->commandLine().rfind("\"" + args[0] + "\"", 0), 0u);
  const char* argv[] = {"main", "a b"};
  plat::common::setProgramArgs(2, const_cast<char**>(argv));
  // Each argument is quoted and joined by one space, so the space inside "a b" stays within its
  // quotes.
  EXPECT_EQ(p->commandLine(), "\"main\" \"a b\"");
  plat::common::setProgramArgs(0, nullptr);
}

TEST(PosixProcess, MissingCompanionIsSkipped) {
  auto p = plat::common::makePosixProcess(nullptr);
  plat::SpawnSpec s;
  s.program = "castview\\KRB_STARTUP1.exe";  // a game program that is not there
  // A backslash path to a program that is absent yields false and no failure.
  EXPECT_FALSE(p->spawn(s));
  s.program = "veldra-no-such-program";
  s.searchPath = true;
  EXPECT_FALSE(p->spawn(s));
  s.program = "true";
  // Found through PATH, so the spawn succeeds.
  EXPECT_TRUE(p->spawn(s));
}

TEST(PosixProcess, CountRunningFindsThisProgram) {
  auto p = plat::common::makePosixProcess(nullptr);
  std::string self = plat::makePosixFileSystem(".")->exePath();
  // The running test binary counts, so there is at least one.
  EXPECT_GE(p->countRunning(self), 1);
  EXPECT_EQ(p->countRunning(self + "-not-running"), 0);
}

TEST(PosixProcess, SystemInformation) {
  auto info = plat::common::makePosixSystemInfo()->query();
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_EQ(info.cpuVendor.size(), 12u);
#endif
  EXPECT_GT(info.totalMemory, 0u);
  EXPECT_LE(info.availableMemory, info.totalMemory);
  if (!info.macAddress.empty()) {
    ASSERT_EQ(info.macAddress.size(), 17u);
    // Separators sit at 2, 5, 8, 11 and 14, as in "aa-bb-cc-dd-ee-ff".
    for (size_t i = 2; i < 17; i += 3) EXPECT_EQ(info.macAddress[i], '-');
    EXPECT_NE(info.macAddress, "00-00-00-00-00-00");
  }
  // The volume serial is the root file system's id as stat(1) prints it, its halves folded.
  FILE* out = popen("stat -f -c %i /", "r");
  ASSERT_NE(out, nullptr);
  unsigned long long id = 0;
  const int read = std::fscanf(out, "%llx", &id);
  pclose(out);
  if (read != 1) GTEST_SKIP() << "stat -f gave no file system id";
  // Folding XORs the high and low 32 bits: for id 0x0000000100000002 this gives 1 ^ 2 = 3.
  EXPECT_EQ(plat::volumeSerial(), static_cast<uint32_t>(id >> 32) ^ static_cast<uint32_t>(id));
}

}  // namespace
