#include "updater/engine/process_list.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "plat/cp936.h"
#include "updater/engine/safe_path.h"

namespace updater {

namespace {

// The host path a process of `path` runs from: a Windows program name becomes ours in the same
// folder (alone, the companion in the game folder), then links are followed.
std::string hostExecutable(std::string_view path) {
  const auto [folder, base] = SplitFolder(path);
  std::string host(path);
  if (auto mapped = plat::companionPath(base)) {
    if (folder.empty()) {
      host = *mapped;
    } else {
      host = std::string(folder) + std::string(SplitFolder(*mapped, false).name);
    }
  }
  char real[PATH_MAX];
  if (::realpath(host.c_str(), real)) host = real;
  return host;
}

}  // namespace

int ForEachProcess(std::vector<PROCESS_ENTRY>& list) {
  list.clear();
  auto all = plat::get().process().processList();
  if (!all) return 0;
  list = std::move(*all);
  return 1;
}

int CountProcessesNamed(std::string_view path) {
  std::vector<PROCESS_ENTRY> list;
  if (!ForEachProcess(list)) return 0;
  const std::string want = plat::cp936::asciiLower(hostExecutable(path));
  int count = 0;
  for (const PROCESS_ENTRY& p : list)
    if (plat::cp936::asciiLower(p.exePath) == want) ++count;
  return count;
}

bool IsProcessRunning(std::string_view path) { return CountProcessesNamed(path) > 0; }

}  // namespace updater
