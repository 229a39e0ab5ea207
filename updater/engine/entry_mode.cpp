#include "updater/engine/entry_mode.h"

#include <string>

#include "plat/cp936.h"

namespace updater {

namespace {

// No group or world write: a patch must not leave a file any local user could change.
constexpr uint32_t kMask = 0755;
constexpr uint32_t kNewFile = 0644;

bool isProgram(std::string_view name) {
  // Only a name of their lengths can be one of them: most names cost no copy.
  if (name.size() != 4 && name.size() != 6 && name.size() != 11) return false;
  const std::string base = plat::cp936::asciiLower(name);
  return base == "main" || base == "update" || base == "replaceself";
}

}  // namespace

uint32_t EntryMode(std::optional<uint32_t> unixMode, std::optional<uint32_t> replacedMode, std::string_view name,
                   uint32_t umask) {
  uint32_t mode = kNewFile & ~umask;
  if (replacedMode) mode = *replacedMode;
  else if (unixMode && (*unixMode & 0777) != 0) mode = *unixMode;
  mode &= kMask;
  if (isProgram(name)) {
    mode |= 0500;
    mode |= (mode & 0044) >> 2;
  }
  return mode;
}

}  // namespace updater
