// The launcher: time to its first frame (every picture decoded and the first page painted)
// beside plain decodes of the same pictures, one picture's decode into an upright bottom-up bitmap
// beside the codec's top-down decode, and one progress redraw of the update page.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_headless.h"
#include "jpeg/jcodec.h"
#include "plat/dialog_kit.h"
#include "plat/glyphs.h"
#include "updater/launcher/jpg_resource.h"
#include "updater/launcher/update_dlg.h"

namespace {

// A static initializer installs the headless platform and the fake glyph rasteriser once per
// process; later calls only return.
void setUp() {
  static const bool ready = [] {
    plat::installHeadless(bench_headless::options("launcher"));
    plat::setGlyphs(std::make_unique<plat::FakeRasteriser>());
    return true;
  }();
  (void)ready;
}

// The launcher's services that touch nothing outside the process.
void quiet(updater::CUpdateDlg& d) {
  // Fetches fail, worker threads are never started and the notice fetch yields nothing, so the
  // dialog runs without network or threads.
  d.services.fetch = [](const std::string&, const std::string&, uint32_t) { return false; };
  d.services.startThread = [](const char*, std::function<void()>) {};
  d.services.notice.fetch = [](const std::string&) { return std::optional<std::string>(); };
}

// Reads the header first to fill in width and height, then reads the image into out as 3-channel
// BGR.
void plainDecode(const updater::JpgResource& r, std::vector<uint8_t>& out) {
  JPEG_IMAGE_PROPS p{};
  JpegCodecInit(&p);
  p.jpg_bytes = const_cast<uint8_t*>(r.bytes);
  p.jpg_size_bytes = static_cast<int32_t>(r.size);
  JpegCodecRead(&p, JPEG_READ_PARAMS_MEM);
  // Rounds each row up to a multiple of 4 bytes. For width 101, 303 bytes become (303+3)&~3 = 304,
  // giving 1 pad byte per row.
  const size_t stride = (static_cast<size_t>(p.jpg_width) * 3 + 3) & ~size_t{3};
  // out is reused across calls, so a vector that is already large enough keeps its capacity.
  out.resize(stride * static_cast<size_t>(p.jpg_height));
  p.dib_bytes = out.data();
  p.dib_width = p.jpg_width;
  p.dib_height = p.jpg_height;
  p.dib_channels = 3;
  p.dib_color = JPEG_COLOR_BGR;
  p.dib_pad_bytes = static_cast<int32_t>(stride - static_cast<size_t>(p.jpg_width) * 3);
  JpegCodecRead(&p, JPEG_READ_IMAGE_MEM);
  JpegCodecFree(&p);
}

// Searches the built-in resources by name and aborts if the background is not among them, since
// three benchmarks depend on it.
const updater::JpgResource& background() {
  for (const updater::JpgResource& r : updater::builtinJpgResources())
    if (std::string_view(r.name) == "IDR_GB1_JPG") return r;
  std::abort();
}

void BM_FirstFrame(benchmark::State& state) {
  setUp();
  for (auto _ : state) {
    // A fresh dialog and host are built in each iteration, so the timing covers opening, painting
    // the first page and closing.
    updater::CUpdateDlg dlg;
    quiet(dlg);
    plat::DialogHost host;
    host.open(dlg);
    dlg.OnOK();  // page 1: the background and the notice panel
    host.pump();
    host.close();
  }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond);

void BM_PlainDecodesOfEveryPicture(benchmark::State& state) {
  setUp();
  std::vector<uint8_t> out;
  for (auto _ : state)
    for (const updater::JpgResource& r : updater::builtinJpgResources()) plainDecode(r, out);
}
BENCHMARK(BM_PlainDecodesOfEveryPicture)->Unit(benchmark::kMillisecond);

void BM_DecodeJpgToDibBackground(benchmark::State& state) {
  setUp();
  const updater::JpgResource& r = background();
  for (auto _ : state) benchmark::DoNotOptimize(updater::DecodeJpgToDib(r.bytes, r.size));
}
BENCHMARK(BM_DecodeJpgToDibBackground)->Unit(benchmark::kMillisecond);

void BM_CodecTopDownBackground(benchmark::State& state) {
  setUp();
  std::vector<uint8_t> out;
  for (auto _ : state) plainDecode(background(), out);
}
BENCHMARK(BM_CodecTopDownBackground)->Unit(benchmark::kMillisecond);

void BM_ProgressRedraw(benchmark::State& state) {
  setUp();
  updater::CUpdateDlg dlg;
  quiet(dlg);
  plat::DialogHost host;
  host.open(dlg);
  // These fields are set directly, so each iteration only reports progress and repaints.
  dlg.page = 3;
  dlg.timerMode = 2;
  dlg.fileCount = 3;
  dlg.totalBytes = 3 << 20;
  int32_t done = 0;
  for (auto _ : state) {
    // done advances 4096 bytes per call and wraps at 1 MiB, so every call reports a new position
    // within the 1 MiB file.
    dlg.OnFileProgress(1 << 20, done = (done + 4096) % (1 << 20), 5);
    host.pump();
  }
  host.close();
}
BENCHMARK(BM_ProgressRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
