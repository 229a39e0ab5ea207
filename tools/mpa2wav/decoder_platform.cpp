// The command-line decoder's platform: the files at once, a headless platform for the rest when asked.
#include "tools/mpa2wav/decoder_platform.h"

#include <filesystem>

namespace mpa2wav {

namespace {

// The whole machine is the game folder: host paths name the files.
std::string machine_root() { return std::filesystem::path("/").root_directory().string(); }

}  // namespace

DecoderPlatform::DecoderPlatform() : files_(plat::makePosixFileSystem(machine_root(), true)) {}

plat::Platform& DecoderPlatform::rest() {
  if (!rest_) {
    plat::HeadlessOptions o;
    o.gameDir = machine_root();
    o.watchdog = false;
    o.audioDevice = false;
    rest_ = plat::makeHeadlessPlatform(std::move(o));
  }
  return *rest_;
}

}  // namespace mpa2wav
