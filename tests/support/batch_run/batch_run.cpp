// batch_run SECONDS PROGRAM [ARG...]: runs a test program over a batch of cases and judges the
// batch by what each case reported (case_record.h), not by the exit status alone. Every case the
// filter names one by one and every case the program planned must end with a result: a case that
// ends the process (an exit, a crash) or is still running after SECONDS (the program is then
// killed) fails the batch, which names it and each case that never ran. A case that reported a
// failure fails the batch whatever status the process ended with. Skipped cases are named; when
// every case skipped, the batch ends with 77, the batches' SKIP_RETURN_CODE.
// Exit status: 0 passed, 1 failed, 2 bad command line, 77 skipped.
#include <signal.h>  // platform-test-ok
#include <spawn.h>  // platform-test-ok
#include <sys/mman.h>  // platform-test-ok
#include <sys/wait.h>  // platform-test-ok
#include <unistd.h>  // platform-test-ok

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/batch_run/case_record.h"

extern char** environ;

namespace {

constexpr int kSkipped = 77;

// The cases of a --gtest_filter that names them one by one; a pattern or an exclusion names none
// (the program's plan covers those).
std::vector<std::string> named_cases(int argc, char** argv) {
  static constexpr const char kFlag[] = "--gtest_filter=";
  std::vector<std::string> names;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) != 0) continue;
    const std::string filter = argv[i] + sizeof kFlag - 1;
    names.clear();
    if (filter.find_first_of("*?-") != std::string::npos) continue;
    size_t from = 0;
    while (from <= filter.size()) {
      size_t to = filter.find(':', from);
      if (to == std::string::npos) to = filter.size();
      if (to > from) names.push_back(filter.substr(from, to - from));
      from = to + 1;
    }
  }
  return names;
}

struct Outcome {
  std::vector<std::string> cases;             // every case named or planned, in that order
  std::map<std::string, std::string> result;  // case -> ok, failed or skipped
  std::string running;                        // the last case started without an end
};

void add_case(Outcome& o, std::set<std::string>& seen, const std::string& name) {
  if (seen.insert(name).second) o.cases.push_back(name);
}

Outcome read_record(int fd, const std::vector<std::string>& named) {
  std::string text;
  char buf[65536];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    at += n;
  }
  Outcome o;
  std::set<std::string> seen;
  for (const std::string& name : named) add_case(o, seen, name);
  size_t from = 0;
  while (from < text.size()) {
    size_t to = text.find('\n', from);
    if (to == std::string::npos) break;  // a line cut short by the process's end
    const std::string line = text.substr(from, to - from);
    from = to + 1;
    const size_t sp = line.find(' ');
    if (sp == std::string::npos) continue;
    const std::string kind = line.substr(0, sp);
    std::string name = line.substr(sp + 1);
    if (kind == "plan") {
      add_case(o, seen, name);
    } else if (kind == "start") {
      add_case(o, seen, name);
      o.running = name;
    } else if (kind == "end") {
      const size_t last = name.rfind(' ');
      if (last == std::string::npos) continue;
      const std::string result = name.substr(last + 1);
      name.resize(last);
      add_case(o, seen, name);
      o.result[name] = result;
      if (o.running == name) o.running.clear();
    }
  }
  return o;
}

std::string describe(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    const char* what = strsignal(WTERMSIG(status));
    return "was ended by signal " + std::to_string(WTERMSIG(status)) + (what ? std::string(" (") + what + ")" : "");
  }
  return "ended with status " + std::to_string(status);
}

double now_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  const double limit = argc >= 3 ? std::strtod(argv[1], &end) : 0;
  if (argc < 3 || end == argv[1] || *end != '\0' || !(limit > 0)) {
    std::fprintf(stderr, "usage: batch_run SECONDS PROGRAM [ARG...]\n");
    return 2;
  }
  const char* program = argv[2];
  const char* slash = std::strrchr(program, '/');
  const char* shown = slash ? slash + 1 : program;
  const std::vector<std::string> named = named_cases(argc - 3, argv + 3);

  const int record = memfd_create("case-record", 0);
  if (record < 0) {
    std::perror("batch_run: memfd_create");
    return 1;
  }
  setenv(veldra_test::kCaseRecordVariable, std::to_string(record).c_str(), 1);

  // The signals this waits for are held back and taken by sigtimedwait; the program starts with
  // none held back, in a process group of its own so that a stop reaches whatever it started.
  signal(SIGCHLD, SIG_DFL);
  sigset_t waited, none;
  sigemptyset(&waited);
  sigemptyset(&none);
  for (int s : {SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&waited, s);
  sigprocmask(SIG_BLOCK, &waited, nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program, nullptr, &attr, argv + 2, environ);
  posix_spawnattr_destroy(&attr);
  if (spawned != 0) {
    std::fprintf(stderr, "batch_run: cannot start %s: %s\n", program, std::strerror(spawned));
    return 1;
  }

  const double deadline = now_seconds() + limit;
  bool timed_out = false, stopped = false;
  int status = 0;
  for (;;) {
    const pid_t got = waitpid(pid, &status, timed_out || stopped ? 0 : WNOHANG);
    if (got == pid) break;
    if (got < 0 && errno != EINTR) {
      std::perror("batch_run: waitpid");
      return 1;
    }
    if (got != 0) continue;
    const double left = deadline - now_seconds();
    if (left <= 0) {
      timed_out = true;
      kill(-pid, SIGKILL);
      continue;
    }
    timespec span{};
    span.tv_sec = static_cast<time_t>(left);
    span.tv_nsec = static_cast<long>((left - std::floor(left)) * 1e9);
    const int sig = sigtimedwait(&waited, nullptr, &span);
    if (sig == SIGINT || sig == SIGTERM || sig == SIGHUP) {
      stopped = true;
      kill(-pid, sig);
    }
  }
  std::fflush(stdout);

  const Outcome o = read_record(record, named);
  std::vector<std::string> skipped, failed, unrun;
  for (const std::string& name : o.cases) {
    const auto r = o.result.find(name);
    if (r == o.result.end()) {
      if (name != o.running) unrun.push_back(name);
    } else if (r->second == "skipped") {
      skipped.push_back(name);
    } else if (r->second != "ok") {
      failed.push_back(name);
    }
  }
  const size_t unreported = unrun.size() + (o.running.empty() ? 0 : 1);

  for (const std::string& name : skipped) std::printf("batch_run: skipped: %s\n", name.c_str());
  for (const std::string& name : failed) std::printf("batch_run: failed: %s\n", name.c_str());
  if (timed_out) std::printf("batch_run: %s was still running after %g s and was stopped\n", shown, limit);
  else if (stopped) std::printf("batch_run: %s was stopped from outside and %s\n", shown, describe(status).c_str());
  else if (status != 0 || unreported > 0 || !failed.empty())
    std::printf("batch_run: %s %s\n", shown, describe(status).c_str());
  if (!o.running.empty()) std::printf("batch_run: ended during: %s\n", o.running.c_str());
  for (const std::string& name : unrun) std::printf("batch_run: not run: %s\n", name.c_str());
  if (o.cases.empty()) std::printf("batch_run: no case was named or planned\n");

  int verdict = 0;
  if (timed_out || stopped || status != 0 || unreported > 0 || !failed.empty() || o.cases.empty()) {
    verdict = 1;
    if (unreported > 0) std::printf("batch_run: %zu of %zu cases have no result\n", unreported, o.cases.size());
  } else if (skipped.size() == o.cases.size()) {
    verdict = kSkipped;
    std::printf("batch_run: every case skipped\n");
  }
  std::fflush(stdout);
  return verdict;
}
