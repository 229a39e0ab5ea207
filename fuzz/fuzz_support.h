// Harness pieces shared by the fuzz targets that read files: a headless platform over a fresh
// temporary game folder, and the input written into a file of that folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "plat/headless.h"

namespace fuzz_support {

// The game folder made by installHeadlessGameDir.
inline std::filesystem::path& gameDir() {
  static std::filesystem::path dir;
  return dir;
}

// Where the game folders go: TMPDIR when set, else /dev/shm when the host has it, else the
// temporary folder. A target rewrites its files millions of times, and on a disk each rewrite
// of a file can cost milliseconds.
inline std::filesystem::path scratchRoot() {
  std::error_code ec;
  if (!std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

// Installs a headless platform (watchdog off, other options as given) over a new folder
// "veldra-fuzz-<tag>-<random>" in scratchRoot(); the folder goes at exit.
inline const std::filesystem::path& installHeadlessGameDir(const std::string& tag, plat::HeadlessOptions o = {}) {
  std::random_device rd;
  gameDir() = scratchRoot() / ("veldra-fuzz-" + tag + "-" + std::to_string(rd()));
  std::filesystem::create_directories(gameDir());
  o.gameDir = gameDir().string();
  o.watchdog = false;
  plat::installHeadless(o);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(gameDir(), ec);
  });
  return gameDir();
}

// Options of a headless platform that serves the whole run: its fake clock has no limit, since
// fake time and drains add up over every input, and each input instead gets its own number of
// queue drains (grantDrains at the input's start; the set-up has the first such budget).
inline plat::HeadlessOptions runLongOptions(uint64_t drainsPerInput) {
  plat::HeadlessOptions o;
  o.maxDrains = drainsPerInput;
  o.maxFakeMs = std::numeric_limits<uint64_t>::max();
  return o;
}

// This input's drains: so many more than the run has made so far.
inline void grantDrains(uint64_t drains) {
  plat::HeadlessPlatform& hp = *plat::headless();
  hp.options().maxDrains = hp.drains() + drains;
}

// Replaces the file at `path` with `prefix` followed by the input bytes, making its folders
// first. A file that cannot be written ends the target: the code under test would never see the
// input, and the target would pass whatever that code does.
inline void writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size,
                      std::string_view prefix = {}) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(prefix.data(), static_cast<std::streamsize>(prefix.size()));
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) {
    std::fprintf(stderr, "fuzz input cannot be written to %s\n", path.c_str());
    std::abort();
  }
}

// The same for the game folder's file `name`.
inline void writeGameFile(const std::string& name, const uint8_t* data, size_t size, std::string_view prefix = {}) {
  writeFile(gameDir() / name, data, size, prefix);
}

// The game folder's file `name` as it is on disk; "" when it cannot be read.
inline std::string readGameFile(const std::string& name) {
  std::ifstream in(gameDir() / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fuzz_support
