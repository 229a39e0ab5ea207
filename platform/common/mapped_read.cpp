// Reads of a file mapping that survive the file being cut under them: a fault on a page that lost
// its backing jumps back to the reader, which reports a failed read.
#include <setjmp.h>
#include <signal.h>

#include <mutex>

#include "plat/files.h"

namespace plat {

namespace {

thread_local sigjmp_buf* t_reader = nullptr;
struct sigaction g_before {};

void onBusError(int sig, siginfo_t* info, void* context) {
  if (t_reader != nullptr) siglongjmp(*t_reader, 1);
  // Not a guarded read: whoever handled the signal before handles it now, when the faulting
  // instruction runs again.
  if (g_before.sa_flags & SA_SIGINFO) {
    if (g_before.sa_sigaction != nullptr) return g_before.sa_sigaction(sig, info, context);
  } else if (g_before.sa_handler != SIG_DFL && g_before.sa_handler != SIG_IGN && g_before.sa_handler != nullptr) {
    return g_before.sa_handler(sig);
  }
  ::signal(SIGBUS, SIG_DFL);
}

void installOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    // SA_NODEFER: the jump out of the handler leaves no blocked signal behind, so the jump point
    // need not save the signal mask (which would cost a system call per read).
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &g_before);
  });
}

}  // namespace

bool readMapped(void (*work)(void*), void* context) {
  installOnce();
  sigjmp_buf here;
  sigjmp_buf* const outer = t_reader;
  if (sigsetjmp(here, 0) != 0) {
    t_reader = outer;
    return false;
  }
  t_reader = &here;
  work(context);
  t_reader = outer;
  return true;
}

}  // namespace plat
