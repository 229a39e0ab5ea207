/*
 * Returns the name itself as its game path, a new string each call.
 */
#include "updater/engine/module_path.h"

namespace updater {

std::string ModulePath(std::string_view name) { return std::string(name); }

}  // namespace updater
