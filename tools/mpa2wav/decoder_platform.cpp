// The command-line decoder's platform: the files, a clock, a message box on stderr and the exit
// hooks; nothing of a display.
#include "tools/mpa2wav/decoder_platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

namespace mpa2wav {

namespace {

// The whole machine is the game folder: host paths name the files.
std::string machine_root() { return std::filesystem::path("/").root_directory().string(); }

double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void DecoderProcess::exit(int code) {
  for (auto it = hooks_.rbegin(); it != hooks_.rend(); ++it) (*it)();
  std::fflush(nullptr);
  std::_Exit(code);
}

uint32_t DecoderClock::ms() { return static_cast<uint32_t>(static_cast<uint64_t>(steady_seconds() * 1000.0)); }
double DecoderClock::seconds() { return steady_seconds(); }
int64_t DecoderClock::wallTime() { return static_cast<int64_t>(std::time(nullptr)); }
void DecoderClock::sleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int DecoderMessages::show(plat::WindowId, std::string_view textCp936, std::string_view captionCp936, uint32_t) {
  std::fprintf(stderr, "mpa2wav: %.*s%s%.*s\n", static_cast<int>(captionCp936.size()), captionCp936.data(),
               captionCp936.empty() ? "" : ": ", static_cast<int>(textCp936.size()), textCp936.data());
  return 1;  // IDOK
}

DecoderPlatform::DecoderPlatform() : files_(plat::makePosixFileSystem(machine_root(), true)) {}

void DecoderPlatform::debugOut(std::string_view text) {
  if (!plat::environment().debugOut) return;
  // A line each, as the other platforms print them: the callers' texts carry no line end.
  const char* end = !text.empty() && text.back() == '\n' ? "" : "\n";
  std::fprintf(stderr, "%.*s%s", static_cast<int>(text.size()), text.data(), end);
}

void DecoderPlatform::absent(const char* what) {
  std::fprintf(stderr, "mpa2wav: a command-line decoder has no %s\n", what);
  std::fflush(nullptr);
  std::_Exit(70);
}

}  // namespace mpa2wav
