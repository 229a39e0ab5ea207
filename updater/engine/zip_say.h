// The debugger lines of the archive's extraction, all under the one name the log is searched by.
#pragma once
#include <string>

#include "plat/platform.h"

namespace updater {

inline void zip_say(const std::string& text) { plat::get().debugOut("ExtractZipToFolder: " + text); }

}  // namespace updater
