// The running program's path and the game folder.
#include "common/host_paths.h"

#include <filesystem>
#include <system_error>

#include "common/common.h"

namespace plat::common {

// Empty when the /proc/self/exe link cannot be read.
std::string executablePath() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

// "/opt/g/run" gives "/opt/g", "/run" gives "/", and an empty or slash-free path gives ".".
std::string executableDir() {
  std::string exe = executablePath();
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : exe.substr(0, slash);
}

// The given folder first, then the environment's, then the program's own; made absolute and
// normalized with trailing slashes cut, so "game/" under "/home/u" becomes "/home/u/game".
std::string resolveGameDir(const std::string& given) {
  std::string chosen = given;
  if (chosen.empty()) chosen = environment().gameDir;
  if (chosen.empty()) chosen = executableDir();
  const std::filesystem::path dir(chosen);
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(dir, ec);
  if (ec) abs = dir;
  std::string s = abs.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace plat::common
