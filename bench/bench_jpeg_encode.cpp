// Encode speed of the codec beside libjpeg-turbo's compressor in the same binary, on the 800 x 600
// test picture: baseline and progressive 4:2:0 at quality 75 from a B,G,R buffer into memory,
// accurate transforms. The rows run at three levels, each side at the same one: both generic (the
// codec pinned to processor class 0, libjpeg-turbo with JSIMD_FORCENONE), both SSE2 (class 6 with
// its SSE2 members forced, libjpeg-turbo with JSIMD_FORCESSE2) and both with SIMD (class 6 with the
// member set its processor gets by default, libjpeg-turbo's own choice). libjpeg-turbo reads its
// switch once per process, so each level runs in a forked child; every row and ratio line names
// its level, and the ratios are recorded without a target. Then the head-to-head figures
// (bench_rounds.h): the codec in class 6 against libjpeg-turbo at q75 and q90, baseline and
// progressive, on the test picture at 800x600 and 2048x1536 and on a photograph-like and a
// game-art picture (bench_jpeg_typical.h) at 2048x1536, 4:2:0, accurate transforms and the same
// quality-scaled standard tables; both SSE2 (encode-both-sse2-..., in a forked child) and both with
// SIMD (encode-both-simd-...); then the progressive q75 figures at 2048x1536 again with a second
// process streaming through memory beside them (names ending -loaded, bench_memory_load.h), with
// each side's page faults per encode, counted in a fresh process (--page-faults). --ratios-only
// runs only the figures, --no-ratios leaves them out; --digest prints digests of our files per
// picture, layout, setting and class.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bench/bench_jpeg_common.h"
#include "bench/bench_jpeg_typical.h"
#include "bench/bench_memory_load.h"
#include "bench/bench_ratio.h"
#include "bench/bench_rounds.h"
#include "jpeg/jcodec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An R,G,B source as B,G,R rows.
Bytes bgr_of(const jpegref::Image& img) {
  Bytes out(img.px.size());
  for (size_t i = 0; i < out.size(); i += 3) {
    out[i] = img.px[i + 2];
    out[i + 1] = img.px[i + 1];
    out[i + 2] = img.px[i];
  }
  return out;
}

// The test source as B,G,R rows.
Bytes bgr_picture(int w, int h) { return bgr_of(jpegref::make_source(w, h, 3)); }

const Bytes& bgr_page() {
  static const Bytes b = bgr_picture(800, 600);
  return b;
}

void ours(benchmark::State& state, int cls, bool sse2, bool progressive) {
  bench_jpeg::pin_class(cls, sse2);
  Bytes px = bgr_page();
  Bytes out(2 << 20);
  JPEG_IMAGE_PROPS p{};
  if (JpegCodecInit(&p) != 0) return state.SkipWithError("init failed");
  p.dib_bytes = px.data();
  p.dib_width = p.jpg_width = 800;
  p.dib_height = p.jpg_height = 600;
  p.jpg_bytes = out.data();
  p.state.progressive_switch = progressive;
  size_t size = 0;
  for (auto _ : state) {
    p.jpg_size_bytes = int32_t(out.size());
    if (JpegCodecWrite(&p, 9) != 0) {
      state.SkipWithError("write failed");
      break;
    }
    size = size_t(p.jpg_size_bytes);
    benchmark::DoNotOptimize(out.data());
  }
  JpegCodecFree(&p);
  bench_jpeg::pin_generic_kernels();
  state.counters["bytes"] = double(size);
  state.counters["Mpx/s"] = benchmark::Counter(800.0 * 600, benchmark::Counter::kIsIterationInvariantRate);
}

struct ErrorMgr {
  jpeg_error_mgr pub;
  jmp_buf jump;
};
void on_error(j_common_ptr c) { longjmp(reinterpret_cast<ErrorMgr*>(c->err)->jump, 1); }

// The compression after set-up, away from setjmp's frame.
__attribute__((noinline)) void compress(jpeg_compress_struct* c, const Bytes& px) {
  jpeg_start_compress(c, TRUE);
  while (c->next_scanline < c->image_height) {
    JSAMPROW row = const_cast<uint8_t*>(&px[size_t(c->next_scanline) * c->image_width * 3]);
    jpeg_write_scanlines(c, &row, 1);
  }
  jpeg_finish_compress(c);
}

bool encode_libjpeg(const Bytes& px, bool progressive, size_t* size, int w = 800, int h = 600, int quality = 75) {
  jpeg_compress_struct c{};
  ErrorMgr e{};
  c.err = jpeg_std_error(&e.pub);
  e.pub.error_exit = on_error;
  unsigned char* mem = nullptr;
  unsigned long mem_size = 0;
  if (setjmp(e.jump)) {
    jpeg_destroy_compress(&c);
    std::free(mem);
    return false;
  }
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, &mem, &mem_size);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = 3;
  c.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  c.dct_method = JDCT_ISLOW;
  if (progressive) jpeg_simple_progression(&c);
  compress(&c, px);
  jpeg_destroy_compress(&c);
  *size = mem_size;
  std::free(mem);
  return true;
}

void libjpeg(benchmark::State& state, bool progressive) {
  const Bytes& px = bgr_page();
  size_t size = 0;
  for (auto _ : state) {
    if (!encode_libjpeg(px, progressive, &size)) {
      state.SkipWithError("libjpeg failed");
      break;
    }
  }
  state.counters["bytes"] = double(size);
  state.counters["Mpx/s"] = benchmark::Counter(800.0 * 600, benchmark::Counter::kIsIterationInvariantRate);
}

// One write by the codec, set up and freed as a caller would; the size lands in *size.
bool encode_ours(Bytes& px, Bytes& out, bool progressive, int w, int h, int quality, size_t* size) {
  JPEG_IMAGE_PROPS p{};
  if (JpegCodecInit(&p) != 0) return false;
  p.dib_bytes = px.data();
  p.dib_width = p.jpg_width = w;
  p.dib_height = p.jpg_height = h;
  p.jpg_bytes = out.data();
  p.jpg_size_bytes = int32_t(out.size());
  p.quality = quality;
  p.state.progressive_switch = progressive;
  const bool ok = JpegCodecWrite(&p, 9) == 0;
  *size = size_t(p.jpg_size_bytes);
  JpegCodecFree(&p);
  return ok;
}

// The pictures of the figures: the test source (noise and hard edges, 2-4 bits per pixel) at both
// sizes, then the typical kinds (a photograph, game art) at the large one.
struct FigureSource {
  const char* kind;  // "" for the test source
  int w, h;
};
constexpr FigureSource kFigureSources[] = {
    {"", 800, 600}, {"", 2048, 1536}, {"photo", 2048, 1536}, {"art", 2048, 1536}};

struct FigurePicture {
  std::shared_ptr<Bytes> px, out;
};
FigurePicture figure_picture(const FigureSource& src) {
  const std::string kind = src.kind;
  const int w = src.w, h = src.h;
  return {std::make_shared<Bytes>(kind.empty()      ? bgr_picture(w, h)
                                  : kind == "photo" ? bgr_of(bench_jpeg::photo_source(w, h))
                                                    : bgr_of(bench_jpeg::art_source(w, h))),
          std::make_shared<Bytes>(size_t(w) * h * 3 + (1 << 16))};
}

// One figure: ours in class 6 (its SSE2 members when sse2) against libjpeg-turbo as its process
// runs it.
bench_rounds::Figure encode_figure(const std::string& level, const FigureSource& src, const FigurePicture& pic,
                                   bool sse2, bool prog, int q, const char* suffix = "") {
  const int w = src.w, h = src.h;
  const std::string kind = src.kind;
  const std::string name = "encode-both-" + level + "-" + (prog ? "progressive" : "baseline") + "-q" +
                           std::to_string(q) + "-" + std::to_string(w) + "x" + std::to_string(h) +
                           (kind.empty() ? "" : "-" + kind) + suffix;
  const auto px = pic.px, out = pic.out;
  bench_rounds::Figure f{name, 1.0,
                         [=] {
                           bench_jpeg::pin_class(6, sse2);
                           size_t size = 0;
                           return encode_ours(*px, *out, prog, w, h, q, &size);
                         },
                         [=] {
                           size_t size = 0;
                           return encode_libjpeg(*px, prog, &size, w, h, q);
                         }};
  // fifteen rounds unless VELDRA_BENCH_ROUNDS says otherwise: on a machine as busy as this one the
  // median of nine moves by a tenth or more from one run to the next
  f.rounds = bench_rounds::rounds_from_env(15);
  return f;
}

std::vector<bench_rounds::Figure> encode_figures(const std::string& level, bool sse2) {
  std::vector<bench_rounds::Figure> figs;
  for (const FigureSource& src : kFigureSources) {
    const FigurePicture pic = figure_picture(src);
    for (const bool prog : {false, true})
      for (const int q : {75, 90}) figs.push_back(encode_figure(level, src, pic, sse2, prog, q));
  }
  return figs;
}

// The progressive q75 figures at 2048x1536 with memory streaming beside them, then each side's
// page faults per encode, each side in a process of its own (page_faults).
void loaded_figures() {
  std::vector<bench_rounds::Figure> figs;
  std::vector<std::string> kinds;
  for (const FigureSource& src : kFigureSources)
    if (src.w == 2048) {
      figs.push_back(encode_figure("simd", src, figure_picture(src), false, true, 75, "-loaded"));
      kinds.push_back(*src.kind ? src.kind : "test");
    }
  const char* only = std::getenv("VELDRA_BENCH_ONLY");
  const auto wanted = [&](const bench_rounds::Figure& f) { return !only || f.name.find(only) != std::string::npos; };
  if (std::none_of(figs.begin(), figs.end(), wanted)) return;
  {
    bench_load::MemoryStreamer streamer;
    if (!streamer.running()) std::printf("no streaming process: the -loaded figures run without it\n");
    bench_rounds::run(figs);
  }
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  const auto faults_of = [&](const std::string& kind, const char* side) {
    double n = -1;
    const std::string cmd = "'" + self + "' --page-faults " + kind + " " + side;
    std::fflush(stdout);
    if (FILE* f = popen(cmd.c_str(), "r")) {
      if (std::fscanf(f, "%lf", &n) != 1) n = -1;
      pclose(f);
    }
    return n;
  };
  for (size_t i = 0; i < figs.size(); ++i)
    if (wanted(figs[i]))
      std::printf("faults %s ours %.1f anchor %.1f per encode\n", figs[i].name.c_str(), faults_of(kinds[i], "ours"),
                  faults_of(kinds[i], "anchor"));
}

// --page-faults <test|photo|art> <ours|anchor>: the minor page faults per progressive q75 encode
// of one side at 2048x1536 in this process, whose heap nothing else has used: after one encode,
// over four. How many a side takes depends on what its process's allocator was given back before,
// so each side is counted fresh.
int page_faults(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string kind = argv[2];
  const FigureSource src{kind == "test" ? "" : kind == "photo" ? "photo" : "art", 2048, 1536};
  const FigurePicture pic = figure_picture(src);
  const bench_rounds::Figure f = encode_figure("simd", src, pic, false, true, 75);
  std::printf("%.1f\n", bench_load::faults_per_run(std::string(argv[3]) == "ours" ? f.ours : f.anchor));
  return 0;
}

// For checking that a change keeps every kernel class's bytes: a digest of our file per picture,
// pixel layout, quality, transform, restart interval, progression and class, one a line.
struct DigestLayout {
  const char* name;
  int dib_color, dib_channels, jpg_color, jpg_channels, sampling;
  bool pairs;  // two-byte Y, Cb, Y, Cr pixels
};
constexpr DigestLayout kDigestLayouts[] = {
    {"bgr-420", JPEG_COLOR_BGR, 3, JPEG_COLOR_YCBCR, 3, 1, false},
    {"bgr-422", JPEG_COLOR_BGR, 3, JPEG_COLOR_YCBCR, 3, 2, false},
    {"bgr-444", JPEG_COLOR_BGR, 3, JPEG_COLOR_YCBCR, 3, 0, false},
    {"rgb-420", JPEG_COLOR_RGB, 3, JPEG_COLOR_YCBCR, 3, 1, false},
    {"rgb-as-rgb", JPEG_COLOR_RGB, 3, JPEG_COLOR_RGB, 3, 0, false},
    {"grey", JPEG_COLOR_GRAY, 1, JPEG_COLOR_GRAY, 1, 0, false},
    {"bgr-to-grey", JPEG_COLOR_BGR, 3, JPEG_COLOR_GRAY, 1, 0, false},
    {"quad-ycc4-420", JPEG_COLOR_QUAD, 4, JPEG_COLOR_YCC4, 4, 3, false},
    {"quad-as-quad", JPEG_COLOR_QUAD, 4, JPEG_COLOR_QUAD, 4, 0, false},
    {"ycc-pairs-422", JPEG_COLOR_YCBCR, 3, JPEG_COLOR_YCBCR, 3, 2, true},
    {"other-2", JPEG_COLOR_OTHER, 2, JPEG_COLOR_OTHER, 2, 0, false},
};

// The buffer of a layout from an R,G,B source: its bytes taken in turn from the source's, a
// fourth byte of its own.
Bytes digest_buffer(const jpegref::Image& img, const DigestLayout& l) {
  const size_t n = size_t(img.w) * size_t(img.h);
  const int bpp = l.pairs ? 2 : l.dib_channels;
  Bytes out(n * size_t(bpp));
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = &img.px[i * 3];
    uint8_t* o = &out[i * size_t(bpp)];
    if (l.pairs) {
      o[0] = p[1];
      o[1] = p[(i & 1) ? 0 : 2];
      continue;
    }
    for (int c = 0; c < bpp; ++c) o[c] = c < 3 ? p[l.dib_color == JPEG_COLOR_BGR ? 2 - c : c] : uint8_t(p[0] ^ p[2] ^ 0x5a);
  }
  return out;
}

struct DigestCase {
  int quality, dct, restart;
  bool progressive;
};

void print_digests() {
  struct Picture {
    const char* kind;
    int w, h;
  };
  // every quality with the accurate transform, baseline and progressive; the fast transform and
  // restarts at one quality
  std::vector<DigestCase> cases;
  for (const bool prog : {false, true})
    for (const int q : {50, 75, 90, 100}) cases.push_back({q, 1, 0, prog});
  cases.push_back({75, 0, 0, false});
  cases.push_back({75, 0, 0, true});
  cases.push_back({75, 1, 5, false});
  struct Cls {
    int cls;
    bool sse2;
  };
  std::vector<Cls> classes{{0, false}};
  for (const int c : {3, 4, 5, 6}) {
    classes.push_back({c, true});
    if (jpeg_avx2_available()) classes.push_back({c, false});
  }
  for (const Picture& pic : {Picture{"test", 803, 601}, Picture{"test", 2050, 97}, Picture{"photo", 803, 601},
                             Picture{"art", 803, 601}, Picture{"test", 7, 5}}) {
    const int w = pic.w, h = pic.h;
    const std::string kind = pic.kind;
    const jpegref::Image img = kind == "test"    ? jpegref::make_source(w, h, 3)
                               : kind == "photo" ? bench_jpeg::photo_source(w, h)
                                                 : bench_jpeg::art_source(w, h);
    Bytes out(size_t(w) * h * 8 + (1 << 16));
    for (const DigestLayout& l : kDigestLayouts) {
      Bytes px = digest_buffer(img, l);
      for (const DigestCase& dc : cases)
        for (const Cls& cl : classes) {
          bench_jpeg::pin_class(cl.cls, cl.sse2);
          JPEG_IMAGE_PROPS p{};
          bool ok = JpegCodecInit(&p) == 0;
          p.dib_bytes = px.data();
          p.dib_width = p.jpg_width = w;
          p.dib_height = p.jpg_height = h;
          p.dib_channels = l.dib_channels;
          p.dib_color = l.dib_color;
          p.dib_subsampling = l.pairs ? 2 : 0;
          p.jpg_channels = l.jpg_channels;
          p.jpg_color = l.jpg_color;
          p.jpg_subsampling = l.sampling;
          p.jpg_bytes = out.data();
          p.jpg_size_bytes = int32_t(out.size());
          p.quality = dc.quality;
          p.state.dct_method = dc.dct;
          p.state.restart_interval = dc.restart;
          p.state.progressive_switch = dc.progressive;
          const int rc = ok ? JpegCodecWrite(&p, 9) : -1;
          const size_t size = rc == 0 ? size_t(p.jpg_size_bytes) : 0;
          JpegCodecFree(&p);
          uint64_t hsh = 1469598103934665603ull;
          for (size_t i = 0; i < size; ++i) hsh = (hsh ^ out[i]) * 1099511628211ull;
          std::printf("%s %dx%d %s q%d %s%s%s class %d%s rc %d %zu %016llx\n", pic.kind, w, h, l.name, dc.quality,
                      dc.progressive ? "progressive" : "baseline", dc.dct ? "" : " fast",
                      dc.restart ? " restart" : "", cl.cls, cl.sse2 ? " sse2" : "", rc, size,
                      static_cast<unsigned long long>(hsh));
        }
    }
  }
  bench_jpeg::pin_generic_kernels();
}

// How libjpeg-turbo runs in a process: its SIMD off, forced to SSE2, or its own choice.
enum class LibSimd { Off, Sse2, Default };

// libjpeg-turbo's switch for the process; before its first call.
void set_lib_simd(LibSimd m) {
  unsetenv("JSIMD_FORCENONE");
  unsetenv("JSIMD_FORCESSE2");
  if (m == LibSimd::Off) setenv("JSIMD_FORCENONE", "1", 1);
  if (m == LibSimd::Sse2) setenv("JSIMD_FORCESSE2", "1", 1);
}

// A level of the rows: how each side runs.
struct Level {
  const char* ours;  // the codec's rows
  int cls;
  bool sse2;        // the codec's SSE2 members forced
  const char* lib;  // libjpeg-turbo's rows
  LibSimd lib_simd;
  const char* label;  // the ratio lines'
};
constexpr Level kLevels[] = {
    {"ours generic (class 0)", 0, false, "libjpeg SIMD off", LibSimd::Off,
     "speed over libjpeg-turbo, both generic: class 0, its SIMD forced off; no target"},
    {"ours SSE2 (class 6)", 6, true, "libjpeg SSE2", LibSimd::Sse2,
     "speed over libjpeg-turbo, both SSE2: class 6 SSE2 members, its SIMD forced to SSE2; no target"},
    {"ours SIMD (class 6)", 6, false, "libjpeg SIMD on", LibSimd::Default,
     "speed over libjpeg-turbo, both with SIMD: class 6 default members, its default; no target"},
};

// The rows of one level, in a process of their own.
int run_rows(const Level& level, int argc, char** argv) {
  set_lib_simd(level.lib_simd);
  bench_jpeg::pin_generic_kernels();
  std::vector<bench_ratio::Pair> pairs;
  for (const bool prog : {false, true}) {
    const std::string what = prog ? "progressive 4:2:0 800x600" : "baseline 4:2:0 800x600";
    const std::string ours_name = std::string(level.ours) + "/" + what, lib_name = std::string(level.lib) + "/" + what;
    const int cls = level.cls;
    const bool sse2 = level.sse2;
    benchmark::RegisterBenchmark(ours_name.c_str(),
                                 [cls, sse2, prog](benchmark::State& s) { ours(s, cls, sse2, prog); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(lib_name.c_str(), [prog](benchmark::State& s) { libjpeg(s, prog); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    pairs.push_back({ours_name + "/real_time", lib_name + "/real_time", level.label, true});
  }
  return bench_ratio::run(argc, argv, pairs);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--page-faults") == 0) return page_faults(argc, argv);
  const bench_rounds::Flags flags = bench_rounds::take_flags(&argc, argv);
  if (flags.digest) {
    print_digests();
    return 0;
  }
  int status = 0;
  if (!flags.ratios_only)
    for (const Level& level : kLevels) {
      int st = 0;
      if (bench_rounds::rows_in_child(&st)) return run_rows(level, argc, argv);
      status |= st;
    }
  if (!flags.no_ratios) {
    // both SSE2 in a child of their own: libjpeg-turbo reads its switch once
    int st = 0;
    if (bench_rounds::rows_in_child(&st)) {
      set_lib_simd(LibSimd::Sse2);
      bench_rounds::run(encode_figures("sse2", true));
      return 0;
    }
    status |= st;
    set_lib_simd(LibSimd::Default);
    bench_rounds::run(encode_figures("simd", false));
    loaded_figures();
  }
  return status;
}
