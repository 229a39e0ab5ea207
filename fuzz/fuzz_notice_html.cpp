// The launcher's notice panel: any page through the tag stripper and the charset conversion,
// then drawn into a small panel. The text never outgrows the page (nor the read bound) and the
// drawing stays inside the canvas.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "plat/canvas24.h"
#include "plat/glyphs.h"
#include "updater/launcher/notice_text.h"
#include "updater/launcher/notice_view.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plat::setGlyphs(std::make_unique<plat::FakeRasteriser>());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  const std::string text = updater::NoticeText(page);
  if (text.size() > std::min(size, updater::NOTICE_PAGE_MAX)) std::abort();
  updater::CCustomView view(updater::NoticeViewServices{});
  view.text = text;
  plat::Canvas24 panel(120, 90);
  view.Draw(panel, plat::Rect{-5, 10, 130, 80});
  return 0;
}
