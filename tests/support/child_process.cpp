/*
 * Starts host processes with posix_spawn, waits for them and signals them, and reads their state
 * from /proc. startProcess builds the environment and argv as pointer vectors into strings that
 * stay alive until posix_spawn returns. waitProcess polls waitpid without blocking. processAlive
 * and ignoresSignal parse /proc files, so they also work on processes that are not our children.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>  // platform-test-ok
#include <signal.h>  // platform-test-ok
#include <spawn.h>  // platform-test-ok
#include <sys/wait.h>  // platform-test-ok
#include <unistd.h>  // platform-test-ok

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace veldra_test {

int startProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& env, const std::string& stderrPath) {
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    // An inherited entry is dropped when the name plus "=" prefixes it: overriding HOME drops
    // "HOME=/x" but keeps "HOMEDIR=/y".
    for (const auto& [name, value] : env) replaced |= entry.rfind(name + "=", 0) == 0;
    if (!replaced) envText.push_back(entry);
  }
  // The overrides are appended after the kept entries, in the order given.
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText{program};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 2 is opened in the child with truncation; standard output stays the parent's.
  if (!stderrPath.empty())
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The hangup as a terminal's program has it, also when the tests run under nohup: the programs
  // keep a hangup they were started ignoring.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t hangup;
  sigemptyset(&hangup);
  sigaddset(&hangup, SIGHUP);
  posix_spawnattr_setsigdefault(&attr, &hangup);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno; any nonzero result becomes -1.
  return rc == 0 ? static_cast<int>(pid) : -1;
}

std::optional<int> waitProcess(int pid, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      // A child killed by SIGKILL (9), for example, gives 137.
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    }
    if (got < 0) return std::nullopt;  // not ours: processAlive says whether it runs
    // Even with timeoutMs 0, waitpid is tried once before giving up.
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool processAlive(int pid) {
  if (pid <= 0) return false;
  // A zombie has exited: its state letter is Z.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  // The command name in parentheses may itself contain ')', so the last one is taken; the state
  // letter sits two characters after it.
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

void signalProcess(int pid, int sig) {
  if (pid > 0) kill(pid, sig);
}

bool ignoresSignal(int pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigIgn:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
  return false;
}

void stopProcess(int pid) {
  if (pid <= 0) return;
  // The wait only follows a kill that succeeded; for a process that is not our child, waitpid
  // returns at once with an error.
  if (kill(pid, SIGKILL) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
}

}  // namespace veldra_test
