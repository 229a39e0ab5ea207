// The replaceable process exit, the forced end from outside, the file-creation failure and the
// macro deadline used by tests.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "common/common.h"
#include "plat/macrosystem.h"
#include "plat/test.h"

namespace plat::test {

namespace {
std::atomic<bool> g_throwOnExit{false};

// The prefix and errno are read and written only under g_createMutex. g_createArmed lets both
// createFailure overloads return 0 without locking while nothing is set.
std::mutex g_createMutex;
std::string g_createPrefix;
int g_createErrno = 0;
std::atomic<bool> g_createArmed{false};  // a failure is set: the creations ask under the lock

std::atomic<bool> g_openat2Missing{false};
// Both stay -1 until a test stores a value.
std::atomic<int64_t> g_mappingRoom{-1};
std::atomic<int> g_filesInMemory{-1};
std::atomic<uint32_t> g_macroDeadlineMs{0};
}  // namespace

void setExitHandler(bool throwInstead) { g_throwOnExit.store(throwInstead); }
bool exitHandlerSet() { return g_throwOnExit.load(); }

// An empty prefix or an err of 0 disarms the failure; the armed flag is stored under the lock
// after the values it guards.
void setCreateFailure(std::string hostPrefix, int err) {
  std::lock_guard lock(g_createMutex);
  g_createPrefix = std::move(hostPrefix);
  g_createErrno = g_createPrefix.empty() ? 0 : err;
  g_createArmed.store(g_createErrno != 0);
}

// Gives the stored errno for any host path beginning with the prefix, else 0.
int createFailure(const std::string& hostPath) {
  if (!g_createArmed.load()) return 0;
  std::lock_guard lock(g_createMutex);
  if (g_createErrno == 0 || hostPath.compare(0, g_createPrefix.size(), g_createPrefix) != 0) return 0;
  return g_createErrno;
}

// Answers as if hostDir + "/" + name were compared with the prefix, without joining them. Example:
// prefix "/tmp/x", dir "/tmp", name "xy": the folder part matches and rest is "/x"; name begins
// with "x", so the errno is returned. A prefix no longer than the folder only has to begin it.
int createFailure(std::string_view hostDir, std::string_view name) {
  if (!g_createArmed.load()) return 0;
  std::lock_guard lock(g_createMutex);
  if (g_createErrno == 0) return 0;
  const std::string_view prefix = g_createPrefix;
  const std::string_view dirPart = prefix.substr(0, std::min(prefix.size(), hostDir.size()));
  if (hostDir.substr(0, dirPart.size()) != dirPart) return 0;
  if (prefix.size() <= hostDir.size()) return g_createErrno;
  // The prefix reaches past the folder: "/" and the name must follow it.
  const std::string_view rest = prefix.substr(hostDir.size());
  const bool match = rest.substr(0, 1) == "/" && name.substr(0, rest.size() - 1) == rest.substr(1);
  return match ? g_createErrno : 0;
}

void setMappingRoom(int64_t bytes) { g_mappingRoom.store(bytes); }
// Relaxed loads: each value is read on its own and orders no other memory.
int64_t mappingRoom() { return g_mappingRoom.load(std::memory_order_relaxed); }

void setFilesInMemory(int inMemory) { g_filesInMemory.store(inMemory); }
int filesInMemory() { return g_filesInMemory.load(std::memory_order_relaxed); }

void setOpenat2Missing(bool missing) { g_openat2Missing.store(missing); }
bool openat2Missing() { return g_openat2Missing.load(std::memory_order_relaxed); }

bool forceEndFromOutside(int status) { return common::endNowUnlessHeld(status, "forced end (test)"); }

bool runningAsRoot() { return ::geteuid() == 0; }

void setMacroRunDeadlineMs(uint32_t ms) { g_macroDeadlineMs.store(ms); }
// 0 means no test deadline, so kMacroRunDeadlineMs applies.
uint32_t macroRunDeadlineMs() {
  const uint32_t ms = g_macroDeadlineMs.load();
  return ms ? ms : kMacroRunDeadlineMs;
}

}  // namespace plat::test
