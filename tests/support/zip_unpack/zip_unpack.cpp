// One archive unpacked with the updater's extraction, for tests of a run that dies midway:
// zip_unpack ARCHIVE FOLDER [N] (game paths). Runs in the game folder VELDRA_GAME_DIR on the
// headless platform. With N the process ends at once, as a killed one would (none of the run's
// own clean-up runs), when it is about to create its Nth file; the exit status is then 77.
// Otherwise 0 when the archive went in, 1 when it failed.
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "plat/headless.h"
#include "plat/platform.h"
#include "tests/support/forwarding_files.h"
#include "tests/support/forwarding_platform.h"
#include "updater/engine/extract_zip.h"

namespace {

constexpr int kDied = 77;

class DyingFiles final : public veldra_test::ForwardingFiles {
 public:
  DyingFiles(plat::IFileSystem& inner, long dieAt) : ForwardingFiles(inner), left_(dieAt) {}
  std::unique_ptr<plat::File> open(std::string_view path, const char* mode) override {
    if (mode && mode[0] == 'w' && left_ > 0 && --left_ == 0) std::_Exit(kDied);
    return ForwardingFiles::open(path, mode);
  }

 private:
  long left_;
};

class DyingPlatform final : public veldra_test::ForwardingPlatform {
 public:
  DyingPlatform(std::unique_ptr<plat::HeadlessPlatform> inner, long dieAt)
      : ForwardingPlatform(std::move(inner)), files_(this->inner().files(), dieAt) {}
  plat::IFileSystem& files() override { return files_; }

 private:
  DyingFiles files_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  plat::HeadlessOptions o;
  o.watchdog = false;
  plat::install(
      std::make_unique<DyingPlatform>(plat::makeHeadlessPlatform(std::move(o)), argc > 3 ? std::atol(argv[3]) : 0));
  if (!plat::enterGameFolder()) return 3;
  return updater::ExtractZipToFolder(argv[1], argv[2]) == 1 ? 0 : 1;
}
