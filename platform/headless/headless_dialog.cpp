// The headless dialog backend: each present is kept and hashed in the platform's dialog record,
// and a press the drag test claims is recorded as a drag. Under VELDRA_TEST_DUMP the first
// present after each debugger-output line is written as a PPM named after that line.
#include <cstring>
#include <memory>

#include "common/dialog_backend.h"
#include "headless/bgr_ppm.h"
#include "headless/headless_impl.h"

namespace plat {

bool DialogRecord::dumpPpm(const std::string& hostPath) const {
  if (presents == 0) return false;
  return headless_impl::writeBgrPpm(hostPath, lastSurface.width(), lastSurface.height(),
                                    [this](int32_t y) { return lastSurface.row(y); });
}

namespace headless_impl {
namespace {

// FNV-1a 64 over the picture's rows without their padding, taking 8 bytes (little-endian) at a
// time and the rest of a row byte by byte: a present stays cheap next to what it shows.
uint64_t hashSurface(const Canvas24& s) {
  constexpr uint64_t kPrime = 0x100000001b3ull;
  uint64_t h = 0xcbf29ce484222325ull;
  const size_t rowBytes = static_cast<size_t>(s.width()) * 3;
  for (int32_t y = 0; y < s.height(); ++y) {
    const uint8_t* row = s.row(y);
    size_t i = 0;
    for (; i + 8 <= rowBytes; i += 8) {
      uint64_t word;
      std::memcpy(&word, row + i, 8);
      h = (h ^ word) * kPrime;
    }
    for (; i < rowBytes; ++i) h = (h ^ row[i]) * kPrime;
  }
  return h;
}

class HeadlessDialogBackend final : public common::DialogBackend {
 public:
  explicit HeadlessDialogBackend(HeadlessPlatformImpl& p) : p_(p) {}

  bool attach(WindowId) override { return true; }

  void present(const Canvas24& surface) override {
    DialogRecord& r = p_.dialogRecord();
    ++r.presents;
    r.lastSurface = surface;
    r.lastHash = hashSurface(surface);
    const std::string name = p_.takeDialogDumpName();
    if (!name.empty()) r.dumpPpm(p_.options().dumpDir + "/" + name);
  }

  void setIcon(const Canvas24&) override { p_.dialogRecord().iconSet = true; }
  void setDragTest(std::function<bool(Point)>) override {}

  bool pressDrags(Point p) override {
    p_.dialogRecord().drags.push_back(p);
    return true;
  }

  void detach() override {}

 private:
  HeadlessPlatformImpl& p_;
};

}  // namespace

std::unique_ptr<common::DialogBackend> makeHeadlessDialogBackend(HeadlessPlatform& p) {
  return std::make_unique<HeadlessDialogBackend>(static_cast<HeadlessPlatformImpl&>(p));
}

}  // namespace headless_impl
}  // namespace plat
