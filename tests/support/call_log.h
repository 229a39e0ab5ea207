// The tests' log of calls: the game's probes (installed by probe_log), the recording sound module
// and scene steps, and a test's own handlers record each call's name and arguments here, so that
// a test can see what was asked and in which order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct LOGGED_CALL {
  const char* name;  // the operation, a string literal
  int64_t a, b, c;   // its numeric arguments, 0 where it has fewer
  std::string text;  // its text or path argument, or a payload's bytes
};

// Records one call (at most 8192 are kept; later ones are dropped).
void call_log_add(const char* name, int64_t a = 0, int64_t b = 0, int64_t c = 0, std::string text = {});
// Every call since the last reset, in order.
const std::vector<LOGGED_CALL>& call_log();
// The calls of one operation, in order.
std::vector<LOGGED_CALL> call_log_named(const char* name);
// How many calls of one operation were recorded.
int call_log_count(const char* name);
// The names of all calls in order (handy for order checks).
std::vector<std::string> call_log_names();
// Forgets every recorded call and the failing operation (also part of the module resets).
void call_log_clear();
// Every later call of that operation throws std::runtime_error once it is recorded, so that a
// caller's fault handling can be seen; nullptr: none.
void call_log_fail(const char* name);
