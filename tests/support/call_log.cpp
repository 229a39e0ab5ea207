/*
 * Keeps the calls in one process-wide vector capped at k_max_calls, plus an optional operation
 * name that makes call_log_add throw. The queries compare names by their text with strcmp, not by
 * pointer. MODULE_RESET ties call_log_clear to the module resets.
 */
#include "tests/support/call_log.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "core/reset/module_resets.h"

namespace {
constexpr size_t k_max_calls = 8192;
std::vector<LOGGED_CALL> g_calls;
std::string g_failing;
MODULE_RESET("call log", call_log_clear);
}  // namespace

void call_log_add(const char* name, int64_t a, int64_t b, int64_t c, std::string text) {
  if (g_calls.size() < k_max_calls) g_calls.push_back({name, a, b, c, std::move(text)});
  // The throw comes after the push, so a failing call still appears in the log; once the cap is
  // reached it still throws without being recorded.
  if (!g_failing.empty() && g_failing == name) throw std::runtime_error(std::string("call failed: ") + name);
}

// Both nullptr and "" leave g_failing empty, which call_log_add reads as no failing operation.
void call_log_fail(const char* name) { g_failing = name ? name : ""; }

const std::vector<LOGGED_CALL>& call_log() { return g_calls; }

std::vector<LOGGED_CALL> call_log_named(const char* name) {
  std::vector<LOGGED_CALL> out;
  for (const LOGGED_CALL& call : g_calls)
    if (std::strcmp(call.name, name) == 0) out.push_back(call);
  return out;
}

int call_log_count(const char* name) {
  int n = 0;
  for (const LOGGED_CALL& call : g_calls)
    if (std::strcmp(call.name, name) == 0) ++n;
  return n;
}

std::vector<std::string> call_log_names() {
  std::vector<std::string> out;
  out.reserve(g_calls.size());
  for (const LOGGED_CALL& call : g_calls) out.emplace_back(call.name);
  return out;
}

void call_log_clear() {
  g_calls.clear();
  g_failing.clear();
}
