/*
 * Hands gtest a listener that writes the batch record to a descriptor the runner names in the
 * environment. case_record_install reads the variable, removes it, checks it, marks the descriptor
 * close-on-exec and appends a CaseRecord. The listener then writes the planned cases once per
 * iteration, followed by a start and an end line for each case.
 */
#include "tests/support/batch_run/case_record.h"

#include <fcntl.h>  // platform-test-ok
#include <gtest/gtest.h>
#include <unistd.h>  // platform-test-ok

#include <cerrno>
#include <cstdlib>
#include <string>

namespace veldra_test {

namespace {

// Suite and case are joined by a dot: suite Exits with case Quits gives "Exits.Quits".
std::string full_name(const ::testing::TestInfo& t) {
  return std::string(t.test_suite_name()) + "." + t.name();
}

// Each line goes out in one unbuffered write: whatever ends the process next, the line is kept.
class CaseRecord : public ::testing::EmptyTestEventListener {
 public:
  explicit CaseRecord(int fd) : fd_(fd) {}

  void OnTestIterationStart(const ::testing::UnitTest& unit, int) override {
    std::string plan;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
      const ::testing::TestSuite* suite = unit.GetTestSuite(i);
      for (int j = 0; j < suite->total_test_count(); ++j) {
        const ::testing::TestInfo* t = suite->GetTestInfo(j);
        // Only cases that pass the filter are planned.
        if (t->should_run()) plan += "plan " + full_name(*t) + "\n";
      }
    }
    put(plan);
  }
  void OnTestStart(const ::testing::TestInfo& t) override { put("start " + full_name(t) + "\n"); }
  void OnTestEnd(const ::testing::TestInfo& t) override {
    const ::testing::TestResult& r = *t.result();
    // Failed is checked before Skipped, so a case that adds a failure and then skips is recorded
    // as "failed".
    put("end " + full_name(t) + (r.Failed() ? " failed\n" : r.Skipped() ? " skipped\n" : " ok\n"));
  }

 private:
  void put(const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
      const ssize_t n = ::write(fd_, p, left);
      // A write cut short by a signal is retried with the same remaining bytes.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // the runner then finds the case without a result
      p += n;
      left -= static_cast<size_t>(n);
    }
  }

  int fd_;
};

}  // namespace

void case_record_install() {
  const char* v = std::getenv(kCaseRecordVariable);
  if (v == nullptr) return;
  char* end = nullptr;
  const long fd = std::strtol(v, &end, 10);
  // Only a whole decimal string is accepted: "12" gives 12, while "12x", "" or "-1" leave number
  // false.
  const bool number = end != v && *end == '\0' && fd >= 0 && fd < 65536;
  // The variable is removed even when its value is rejected.
  unsetenv(kCaseRecordVariable);
  if (!number || ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC) != 0) return;
  ::testing::UnitTest::GetInstance()->listeners().Append(new CaseRecord(static_cast<int>(fd)));
}

}  // namespace veldra_test
