// Files the updater reads whole that come from the network (the server list, the version file):
// small by nature, so one over SMALL_FILE_MAX, such as a huge one an older run left, is refused
// without being read.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace updater {

// The whole file; nullopt when it does not open, or (with a line naming it) when it is over
// SMALL_FILE_MAX.
std::optional<std::string> ReadSmallFile(std::string_view path);

}  // namespace updater
