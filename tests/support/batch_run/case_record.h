// The record a test program keeps for the batch runner (batch_run.cpp): which cases it is to run,
// and each one's start and end, written as they happen, so that what a process left behind when
// it ended (an exit from inside a case, a crash, a kill after a hang) tells which case it was in
// and which never ran. Lines: "plan NAME", "start NAME", "end NAME ok|failed|skipped".
#pragma once

namespace veldra_test {

// The environment variable through which the runner hands over the record's file descriptor.
inline constexpr const char* kCaseRecordVariable = "VELDRA_CASE_RECORD";

// After InitGoogleTest: when the runner handed this process a record, a listener that keeps it.
// The variable is taken out of the environment, so programs this one starts keep none.
void case_record_install();

}  // namespace veldra_test
