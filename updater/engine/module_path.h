// The updater's own files, which live in the game folder beside the programs.
#pragma once
#include <string>
#include <string_view>

namespace updater {

// The game path of `name` in the game folder; "" names the folder itself. A game path, never
// the folder's host path: the resolver roots it in the game folder whatever letters that
// folder's own path holds. A new string each call, so threads may use it at once.
std::string ModulePath(std::string_view name);

}  // namespace updater
