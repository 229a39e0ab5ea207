// Whole-file MPEG audio decodes to memory through the decoder stream, in nanoseconds per output
// sample: layer I from mpawrite, layers II and III from files twolame and lame make in a
// temporary folder (rows without their encoder are skipped), and one refill of the MP3 back
// end's size (one second of 44.1 kHz stereo 16-bit PCM). Then the head-to-head figures
// (bench_rounds.h): whole shorter files of every layer, 8 to 48 kHz, mono and stereo, 16 to
// 384 kbit/s, ours against Debian's libmpg123 with float output and its default (best) decoder
// (--ratios-only runs only these, --no-ratios leaves them out; --digest prints a digest of our
// output per stream).
#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "audio/mpeg/mpeg_audio_stream.h"
#include "bench/bench_rounds.h"
#include "tests/support/child_process.h"
#include "tests/support/memory_stream.h"
#include "tools/mpawrite/mpawrite.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr double kSeconds = 300.0;

// The encoded files live in a temporary folder removed at exit.
struct TempDir {
  std::string path;
  TempDir() {
    const auto d = std::filesystem::temp_directory_path() / ("bench_mpa_decode." + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(d);
    path = d.string();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const std::string& tempDir() {
  static const TempDir dir;
  return dir.path;
}

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A stereo 16-bit WAVE of tones and noise.
std::string sourceWave(int rate, double seconds = kSeconds) {
  const std::string path = tempDir() + "/src" + std::to_string(rate) + "_" + std::to_string(int(seconds)) + ".wav";
  if (std::filesystem::exists(path)) return path;
  const int n = static_cast<int>(seconds * rate);
  Bytes b;
  auto u32 = [&b](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto u16 = [&b](uint16_t v) { b.push_back(static_cast<uint8_t>(v)); b.push_back(static_cast<uint8_t>(v >> 8)); };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  u32(36 + 4u * n);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16); u16(1); u16(2); u32(rate); u32(rate * 4); u16(4); u16(16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(4u * n);
  uint32_t x = 1;
  for (int i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    const double t = static_cast<double>(i) / rate;
    const double v = 0.3 * std::sin(2 * M_PI * 440 * t) + 0.2 * std::sin(2 * M_PI * 3100 * t) + 0.05 * ((x >> 16) / 32768.0 - 1);
    const int16_t s = static_cast<int16_t>(v * 32767);
    u16(static_cast<uint16_t>(s));
    u16(static_cast<uint16_t>(s));
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return path;
}

Bytes encoded(const std::string& program, const std::vector<std::string>& args, int rate, const std::string& name,
              double seconds = kSeconds) {
  if (!std::filesystem::exists(program)) return {};
  const std::string out = tempDir() + "/" + name;
  std::vector<std::string> a = args;
  a.push_back(sourceWave(rate, seconds));
  a.push_back(out);
  const int pid = veldra_test::startProcess(program, a);
  if (pid < 0) return {};
  const auto rc = veldra_test::waitProcess(pid, 600000);
  if (!rc) {
    veldra_test::stopProcess(pid);
    return {};
  }
  return *rc == 0 ? readFile(out) : Bytes{};
}

// A layer I stream of seconds of decaying tones in every sub-band below p.subbands.
Bytes layer1File(mpawrite::Layer1Params p, int rate, double seconds) {
  Bytes b;
  static float s[2][12][32];
  const int frames = static_cast<int>(seconds * rate / 384);
  for (int f = 0; f < frames; ++f) {
    for (int t = 0; t < 12; ++t)
      for (int sb = 0; sb < 32; ++sb) s[0][t][sb] = s[1][t][sb] = static_cast<float>(0.2 * std::sin((f * 12 + t) * 0.3 + sb) / (1 + sb));
    p.padding = mpawrite::layer1_padding(p, f);
    const Bytes fr = mpawrite::layer1_frame(p, s);
    b.insert(b.end(), fr.begin(), fr.end());
  }
  return b;
}

const Bytes& file(const std::string& kind) {
  static std::map<std::string, Bytes> files;
  auto it = files.find(kind);
  if (it != files.end()) return it->second;
  Bytes b;
  if (kind == "l1_384") {
    mpawrite::Layer1Params p;
    p.mode = 0;
    p.bitrateIndex = 12;  // 384 kbit/s
    p.allocation = 3;
    p.subbands = 20;
    b = layer1File(p, 44100, kSeconds);
  } else if (kind == "l2_192_48k") {
    b = encoded("/usr/bin/twolame", {"--quiet", "-b", "192"}, 48000, "l2.mp2");
  } else if (kind == "l3_128") {
    b = encoded("/usr/bin/lame", {"-t", "--quiet", "-b", "128"}, 44100, "l3.mp3");
  } else if (kind == "l3_vbr") {
    b = encoded("/usr/bin/lame", {"-t", "--quiet", "-V", "2"}, 44100, "l3vbr.mp3");
  } else if (kind == "l3_22k") {
    b = encoded("/usr/bin/lame", {"-t", "--quiet", "-b", "64"}, 22050, "l3_22k.mp3");
  } else if (kind == "l3_8k") {
    b = encoded("/usr/bin/lame", {"-t", "--quiet", "-b", "16"}, 8000, "l3_8k.mp3");
  }
  return files.emplace(kind, std::move(b)).first->second;
}

void BM_DecodeFile(benchmark::State& state, const std::string& kind) {
  const Bytes& bytes = file(kind);
  if (bytes.empty()) {
    state.SkipWithError("encoder missing");
    return;
  }
  Bytes out(1 << 16);
  int64_t samples = 0;
  for (auto _ : state) {
    test_support::MemoryStream in(bytes, true);
    audio::CMpegAudioStream s;
    int rate = 0, stereo = 0;
    if (s.open(&in, &rate, &stereo, true, 0, 0) != 0) {
      state.SkipWithError("open failed");
      return;
    }
    int64_t n;
    while ((n = s.read(out.data(), static_cast<int64_t>(out.size()))) > 0) samples += n / 2;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One refill of the MP3 back end: one second of 44.1 kHz stereo 16-bit PCM.
void BM_Refill(benchmark::State& state) {
  const Bytes& bytes = file("l3_128");
  if (bytes.empty()) {
    state.SkipWithError("encoder missing");
    return;
  }
  test_support::MemoryStream in(bytes, true);
  audio::CMpegAudioStream s;
  int rate = 0, stereo = 0;
  s.open(&in, &rate, &stereo, true, 0, 0);
  Bytes out(44100 * 4);
  for (auto _ : state) {
    if (s.read(out.data(), static_cast<int64_t>(out.size())) < static_cast<int64_t>(out.size())) s.seek(0);
  }
}

// ---- head-to-head figures against libmpg123 ------------------------------------------------

constexpr double kFigureSeconds = 20.0;

// One whole-file decode by ours; the output sample count lands in *samples.
bool decodeOurs(const Bytes& bytes, int64_t* samples) {
  static Bytes out(1 << 16);
  test_support::MemoryStream in(bytes, true);
  audio::CMpegAudioStream s;
  int rate = 0, stereo = 0;
  if (s.open(&in, &rate, &stereo, true, 0, 0) != 0) return false;
  int64_t n, total = 0;
  while ((n = s.read(out.data(), static_cast<int64_t>(out.size()))) > 0) total += n / 2;
  *samples = total;
  return total > 0;
}

// One whole-file decode by libmpg123 to 32-bit float, the file fed in memory.
bool decodeMpg123(const Bytes& bytes, int64_t* samples) {
  int err = 0;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh) return false;
  mpg123_param(mh, MPG123_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET, 0);
  bool ok = mpg123_open_feed(mh) == MPG123_OK && mpg123_feed(mh, bytes.data(), bytes.size()) == MPG123_OK;
  int64_t total = 0;
  while (ok) {
    off_t num = 0;
    unsigned char* audio = nullptr;
    size_t n = 0;
    const int rc = mpg123_decode_frame(mh, &num, &audio, &n);
    if (rc == MPG123_OK) {
      total += static_cast<int64_t>(n / sizeof(float));
    } else if (rc != MPG123_NEW_FORMAT) {
      ok = rc == MPG123_NEED_MORE || rc == MPG123_DONE;
      break;
    }
  }
  mpg123_delete(mh);
  *samples = total;
  return ok && total > 0;
}

struct StreamKind {
  const char* name;
  std::function<Bytes()> make;
};

Bytes layer1Kind(int version, int rateIndex, int rate, int bitrateIndex, int mode) {
  mpawrite::Layer1Params p;
  p.version = version;
  p.rateIndex = rateIndex;
  p.bitrateIndex = bitrateIndex;
  p.mode = mode;
  p.allocation = mode == 3 ? 2 : 3;  // what the frame holds at the lower rates
  p.subbands = 20;
  return layer1File(p, rate, kFigureSeconds);
}
Bytes encodedKind(const char* program, std::vector<std::string> args, int rate, const std::string& name) {
  return encoded(program, args, rate, name, kFigureSeconds);
}

std::vector<StreamKind> streamKinds() {
  const char* two = "/usr/bin/twolame";
  const char* lame = "/usr/bin/lame";
  return {
      {"layer1-384k-44k-stereo", [] { return layer1Kind(0, 0, 44100, 12, 0); }},
      {"layer1-128k-48k-mono", [] { return layer1Kind(0, 1, 48000, 4, 3); }},
      {"layer1-64k-22k-mono", [] { return layer1Kind(1, 0, 22050, 4, 3); }},
      {"layer2-192k-48k-stereo", [=] { return encodedKind(two, {"--quiet", "-b", "192"}, 48000, "f_l2a.mp2"); }},
      {"layer2-384k-44k-stereo", [=] { return encodedKind(two, {"--quiet", "-b", "384"}, 44100, "f_l2b.mp2"); }},
      {"layer2-64k-32k-mono", [=] { return encodedKind(two, {"--quiet", "-m", "m", "-a", "-b", "64"}, 32000, "f_l2c.mp2"); }},
      {"layer2-32k-16k-mono", [=] { return encodedKind(two, {"--quiet", "-m", "m", "-a", "-b", "32"}, 16000, "f_l2d.mp2"); }},
      {"layer3-128k-44k-stereo", [=] { return encodedKind(lame, {"-t", "--quiet", "-b", "128"}, 44100, "f_l3a.mp3"); }},
      {"layer3-320k-48k-stereo", [=] { return encodedKind(lame, {"-t", "--quiet", "-b", "320"}, 48000, "f_l3b.mp3"); }},
      {"layer3-vbr-44k-stereo", [=] { return encodedKind(lame, {"-t", "--quiet", "-V", "2"}, 44100, "f_l3c.mp3"); }},
      {"layer3-32k-32k-mono", [=] { return encodedKind(lame, {"-t", "--quiet", "-m", "m", "-b", "32"}, 32000, "f_l3d.mp3"); }},
      {"layer3-64k-22k-stereo", [=] { return encodedKind(lame, {"-t", "--quiet", "-b", "64"}, 22050, "f_l3e.mp3"); }},
      {"layer3-32k-16k-mono", [=] { return encodedKind(lame, {"-t", "--quiet", "-m", "m", "-b", "32"}, 16000, "f_l3f.mp3"); }},
      {"layer3-16k-8k-mono", [=] { return encodedKind(lame, {"-t", "--quiet", "-m", "m", "-b", "16"}, 8000, "f_l3g.mp3"); }},
  };
}

std::vector<bench_rounds::Figure> mpaFigures() {
  mpg123_init();
  std::vector<bench_rounds::Figure> figs;
  for (const StreamKind& k : streamKinds()) {
    auto bytes = std::make_shared<const Bytes>(k.make());
    figs.push_back({std::string("mpa-") + k.name, 1.0,
                    [bytes] {
                      int64_t n = 0;
                      return !bytes->empty() && decodeOurs(*bytes, &n);
                    },
                    [bytes] {
                      int64_t n = 0;
                      return !bytes->empty() && decodeMpg123(*bytes, &n);
                    }});
  }
  return figs;
}

// For checking that a change keeps the output: a digest of our PCM per stream, one a line.
void printDigests() {
  Bytes out(1 << 16);
  for (const StreamKind& k : streamKinds()) {
    const Bytes bytes = k.make();
    test_support::MemoryStream in(bytes, true);
    audio::CMpegAudioStream s;
    int rate = 0, stereo = 0;
    uint64_t h = 1469598103934665603ull;
    int64_t n, total = 0;
    if (!bytes.empty() && s.open(&in, &rate, &stereo, true, 0, 0) == 0)
      while ((n = s.read(out.data(), static_cast<int64_t>(out.size()))) > 0) {
        total += n;
        for (int64_t i = 0; i < n; ++i) h = (h ^ out[size_t(i)]) * 1099511628211ull;
      }
    std::printf("%-28s %10lld bytes %016llx\n", k.name, static_cast<long long>(total), static_cast<unsigned long long>(h));
  }
}

BENCHMARK_CAPTURE(BM_DecodeFile, layer3_128k_44k, std::string("l3_128"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DecodeFile, layer3_vbr_44k, std::string("l3_vbr"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DecodeFile, layer2_192k_48k, std::string("l2_192_48k"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DecodeFile, layer1_384k_44k, std::string("l1_384"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DecodeFile, layer3_mpeg2_22k, std::string("l3_22k"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DecodeFile, layer3_mpeg25_8k, std::string("l3_8k"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Refill)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const bench_rounds::Flags flags = bench_rounds::take_flags(&argc, argv);
  if (flags.digest) {
    printDigests();
    return 0;
  }
  if (!flags.ratios_only) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  if (flags.ratios_only || !flags.no_ratios) bench_rounds::run(mpaFigures(), 0.15);
  return 0;
}
