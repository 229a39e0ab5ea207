// The headless dialog backend: each present is kept and hashed in the platform's dialog record,
// and a press the drag test claims is recorded as a drag. Under VELDRA_TEST_DUMP the first
// present after each debugger-output line is written as a PPM named after that line.
#include <cstdio>
#include <memory>

#include "common/dialog_backend.h"
#include "headless/headless_impl.h"

namespace plat {

bool DialogRecord::dumpPpm(const std::string& hostPath) const {
  if (presents == 0 || lastSurface.width() <= 0 || lastSurface.height() <= 0) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(hostPath.c_str(), "wb"), std::fclose);
  if (!f) return false;
  std::fprintf(f.get(), "P6\n%d %d\n255\n", lastSurface.width(), lastSurface.height());
  std::vector<uint8_t> rgb(static_cast<size_t>(lastSurface.width()) * 3);
  for (int32_t y = 0; y < lastSurface.height(); ++y) {
    const uint8_t* bgr = lastSurface.row(y);
    for (size_t i = 0; i < rgb.size(); i += 3) {
      rgb[i] = bgr[i + 2];
      rgb[i + 1] = bgr[i + 1];
      rgb[i + 2] = bgr[i];
    }
    if (std::fwrite(rgb.data(), 1, rgb.size(), f.get()) != rgb.size()) return false;
  }
  return std::fflush(f.get()) == 0;
}

namespace headless_impl {
namespace {

// FNV-1a 64 over the picture's rows, B,G,R, without the row padding.
uint64_t hashSurface(const Canvas24& s) {
  uint64_t h = 0xcbf29ce484222325ull;
  const size_t rowBytes = static_cast<size_t>(s.width()) * 3;
  for (int32_t y = 0; y < s.height(); ++y) {
    const uint8_t* row = s.row(y);
    for (size_t i = 0; i < rowBytes; ++i) h = (h ^ row[i]) * 0x100000001b3ull;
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
