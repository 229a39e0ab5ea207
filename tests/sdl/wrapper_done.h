// The SDL smoke programs keep their window up until the wrapper has read the screen: the wrapper
// names a file in VELDRA_SMOKE_DONE and makes it when it is done, so a slow screen read on a busy
// machine never finds the window gone. A wrapper that dies leaves the program to its own cap.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace smoke {

// True once the wrapper has said it is done (or when no wrapper waits).
inline bool wrapper_done() {
  const char* path = std::getenv("VELDRA_SMOKE_DONE");
  std::error_code ec;
  return path == nullptr || *path == '\0' || std::filesystem::exists(path, ec);
}

// The longest a program waits for its wrapper: a guard against a wrapper that never says so.
constexpr int kWrapperCapMs = 120000;

}  // namespace smoke
