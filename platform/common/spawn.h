// Starting child processes without a shell; both the shell stand-in and IProcess use it.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plat/platform.h"

namespace plat::common {

struct ChildSpec {
  std::string program;                                   // a path, or a name looked up on PATH when searchPath
  std::vector<std::string> argv;                         // argv[0] included
  std::vector<std::pair<std::string, std::string>> env;  // set over our environment
  int inheritFd = -1;                                    // becomes descriptor 3 in the child
  bool searchPath = false;
  bool waitable = false;  // not reaped in the background: the caller waits for it
};

// posix_spawn; the child is reaped by a detached waiter so no zombie is left. The process id,
// or nullopt with *error set.
std::optional<int> spawnChild(const ChildSpec& spec, std::string* error = nullptr);

// Whether the kernel starts the program at the host path `program`: a child that asks to be
// traced executes it and is stopped by the trap that follows, before the program's first
// instruction, then killed. Unknown where tracing is refused (a sandbox's rule).
StartCheck probeStart(const std::string& program);

}  // namespace plat::common
