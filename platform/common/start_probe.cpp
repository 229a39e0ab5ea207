// Whether the kernel starts a program, found without running any of it: a traced child stops at
// the trap that follows a successful exec, before the program's first instruction.
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/spawn.h"

namespace plat::common {

namespace {

// Waits for the child's end; a traced child reports its stops too.
void reap(pid_t pid) {
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid, &status, 0);
  } while ((got < 0 && errno == EINTR) || (got == pid && WIFSTOPPED(status)));
}

}  // namespace

StartCheck probeStart(const std::string& program) {
  // The child reports through the pipe why it went no further; an exec that goes through closes
  // the pipe without a word.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {StartCheck::Verdict::Unknown, std::string("pipe: ") + std::strerror(errno)};
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  char* envp[] = {nullptr};
  sigset_t none;
  sigemptyset(&none);
  const pid_t pid = fork();
  if (pid < 0) {
    const int err = errno;
    close(fds[0]);
    close(fds[1]);
    return {StartCheck::Verdict::Unknown, std::string("fork: ") + std::strerror(err)};
  }
  if (pid == 0) {
    // Only async-signal-safe calls here. A blocked trap would let the program run past it.
    int report;
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
      report = -errno;
    } else {
      execve(path.c_str(), argv, envp);
      report = errno;
    }
    (void)!write(fds[1], &report, sizeof report);
    _exit(127);
  }
  close(fds[1]);
  int report = 0;
  ssize_t got;
  while ((got = read(fds[0], &report, sizeof report)) < 0 && errno == EINTR) {
  }
  const int readError = errno;
  close(fds[0]);
  if (got == static_cast<ssize_t>(sizeof report)) {
    reap(pid);
    if (report < 0) return {StartCheck::Verdict::Unknown, std::string("no trace: ") + std::strerror(-report)};
    return {StartCheck::Verdict::CannotStart, std::strerror(report)};
  }
  // Without a report the exec went through: the child waits at its trap.
  kill(pid, SIGKILL);
  reap(pid);
  if (got != 0) return {StartCheck::Verdict::Unknown, std::string("pipe: ") + std::strerror(readError)};
  return {StartCheck::Verdict::Starts, {}};
}

}  // namespace plat::common
