// A file copied over its place in the game folder through a temporary name, so the place holds
// the old file or the whole new one, never part of it.
#pragma once
#include <string>

namespace updater {

// `from` copied to `to` (game paths) through `to` + ".tmp", making `to`'s folder where it is
// missing; false (and the temporary removed) when it cannot be read, written or put in place.
bool CopyFileOver(const std::string& from, const std::string& to);

}  // namespace updater
