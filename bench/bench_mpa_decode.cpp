// Whole-file MPEG audio decodes to memory through the decoder stream, in nanoseconds per output
// sample: layer I from mpawrite, layers II and III from files twolame and lame make in a
// temporary folder (rows without their encoder are skipped), and one refill of the MP3 back
// end's size (one second of 44.1 kHz stereo 16-bit PCM). Then the head-to-head figures
// (bench_rounds.h), both sides with SIMD and both giving signed 16-bit samples: ours (SSE2, its
// synthesis in AVX2 where the processor has it) against Debian's libmpg123 with its default
// decoder, the best its processor check picks (the first line says which). Whole shorter files
// of every layer, 8 to 48 kHz, mono and stereo, 16 to 384 kbit/s, made at run time from three sources
// (bench_mpa_sources.h): a steady tone, percussive beats with silence gaps, and wide stereo with
// independent channels coded as plain stereo, mid/side, joint (the encoder's choice per frame)
// and intensity stereo, and MPEG-2 layer III at 24 to 40 kbit/s on the beats and the wide stereo;
// each figure is named by its layer, rate, channel coding and source
// (--ratios-only runs only these, --no-ratios leaves them out; --digest prints a digest of our
// output per stream).
#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "audio/mpeg/mpeg_audio_stream.h"
#include "bench/bench_mpa_sources.h"
#include "bench/bench_rounds.h"
#include "plat/cpu_features.h"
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

using bench_mpa::Content;

// A stereo 16-bit WAVE of the content, made once.
std::string sourceWave(Content c, int rate, double seconds) {
  const std::string path = tempDir() + "/src_" + bench_mpa::content_name(c) + "_" + std::to_string(rate) + "_" +
                           std::to_string(int(seconds)) + ".wav";
  if (std::filesystem::exists(path)) return path;
  const Bytes b = bench_mpa::wave(c, rate, seconds);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return path;
}

Bytes encoded(const std::string& program, const std::vector<std::string>& args, int rate, const std::string& name,
              double seconds = kSeconds, Content c = Content::Tone) {
  if (!std::filesystem::exists(program)) return {};
  const std::string out = tempDir() + "/" + name;
  std::vector<std::string> a = args;
  a.push_back(sourceWave(c, rate, seconds));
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

// A layer I stream of seconds of the content in every sub-band below p.subbands.
Bytes layer1File(mpawrite::Layer1Params p, int rate, double seconds, Content c = Content::Tone) {
  Bytes b;
  static float s[2][12][32];
  const int frames = static_cast<int>(seconds * rate / 384);
  for (int f = 0; f < frames; ++f) {
    for (int ch = 0; ch < 2; ++ch)
      for (int t = 0; t < 12; ++t)
        for (int sb = 0; sb < 32; ++sb) s[ch][t][sb] = bench_mpa::subband(c, ch, int64_t(f) * 12 + t, sb, rate);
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

// One whole-file decode by libmpg123 to signed 16-bit samples, what ours gives, the file fed in
// memory; the decoder it ran lands in *decoder when asked.
bool decodeMpg123(const Bytes& bytes, int64_t* samples, std::string* decoder = nullptr) {
  int err = 0;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh) return false;
  mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET, 0);
  mpg123_format_none(mh);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  bool ok = mpg123_open_feed(mh) == MPG123_OK && mpg123_feed(mh, bytes.data(), bytes.size()) == MPG123_OK;
  int64_t total = 0;
  while (ok) {
    off_t num = 0;
    unsigned char* audio = nullptr;
    size_t n = 0;
    const int rc = mpg123_decode_frame(mh, &num, &audio, &n);
    if (rc == MPG123_OK) {
      total += static_cast<int64_t>(n / sizeof(int16_t));
    } else if (rc != MPG123_NEW_FORMAT) {
      ok = rc == MPG123_NEED_MORE || rc == MPG123_DONE;
      break;
    }
  }
  if (decoder) {
    const char* d = mpg123_current_decoder(mh);
    *decoder = d ? d : "unknown";
  }
  mpg123_delete(mh);
  *samples = total;
  return ok && total > 0;
}

struct StreamKind {
  std::string name;  // layer, bit rate, sampling rate, channel coding, source
  std::function<Bytes()> make;
};

// A layer I stream; mode 1 is intensity stereo above sub-band 8.
Bytes layer1Kind(int version, int rateIndex, int rate, int bitrateIndex, int mode, Content c) {
  mpawrite::Layer1Params p;
  p.version = version;
  p.rateIndex = rateIndex;
  p.bitrateIndex = bitrateIndex;
  p.mode = mode;
  p.modeExt = mode == 1 ? 1 : 0;
  p.allocation = mode == 3 ? 2 : 3;  // what the frame holds at the lower rates
  p.subbands = 20;
  return layer1File(p, rate, kFigureSeconds, c);
}

std::vector<StreamKind> streamKinds() {
  const std::string two = "/usr/bin/twolame", lame = "/usr/bin/lame";
  std::vector<StreamKind> kinds;
  // An encoder's stream of the content; the name says its channel coding: stereo (left and right
  // apart), joint (lame: mid/side where it pays, frame by frame), ms (mid/side in every frame),
  // intensity (twolame's joint stereo) or mono (mixed down).
  const auto enc = [&](const std::string& program, const std::string& name, std::vector<std::string> args, int rate,
                       Content c) {
    if (program == lame) {  // lame would pick a lower rate for the lower bit rates by itself
      char khz[16];
      std::snprintf(khz, sizeof khz, "%g", rate / 1000.0);
      args.insert(args.end(), {"--resample", khz});
    }
    const std::string full = name + "-" + bench_mpa::content_name(c);
    const std::string file = full + (program == lame ? ".mp3" : ".mp2");
    kinds.push_back({full, [=] { return encoded(program, args, rate, file, kFigureSeconds, c); }});
  };
  const auto l1 = [&](const std::string& name, int version, int rateIndex, int rate, int bitrateIndex, int mode,
                      Content c) {
    kinds.push_back({name + "-" + bench_mpa::content_name(c),
                     [=] { return layer1Kind(version, rateIndex, rate, bitrateIndex, mode, c); }});
  };
  const std::vector<std::string> lq = {"-t", "--quiet"};
  const auto L = [&](std::vector<std::string> more) {
    more.insert(more.begin(), lq.begin(), lq.end());
    return more;
  };
  const Content tone = Content::Tone, beats = Content::Beats, wide = Content::Wide;
  // a steady tone, both channels alike
  l1("layer1-384k-44k-stereo", 0, 0, 44100, 12, 0, tone);
  l1("layer1-128k-48k-mono", 0, 1, 48000, 4, 3, tone);
  l1("layer1-64k-22k-mono", 1, 0, 22050, 4, 3, tone);
  enc(two, "layer2-192k-48k-stereo", {"--quiet", "-b", "192"}, 48000, tone);
  enc(two, "layer2-384k-44k-stereo", {"--quiet", "-b", "384"}, 44100, tone);
  enc(two, "layer2-64k-32k-mono", {"--quiet", "-m", "m", "-a", "-b", "64"}, 32000, tone);
  enc(two, "layer2-32k-16k-mono", {"--quiet", "-m", "m", "-a", "-b", "32"}, 16000, tone);
  enc(lame, "layer3-128k-44k-joint", L({"-b", "128"}), 44100, tone);
  enc(lame, "layer3-320k-48k-joint", L({"-b", "320"}), 48000, tone);
  enc(lame, "layer3-vbr-44k-joint", L({"-V", "2"}), 44100, tone);
  enc(lame, "layer3-32k-32k-mono", L({"-m", "m", "-b", "32"}), 32000, tone);
  enc(lame, "layer3-64k-22k-joint", L({"-b", "64"}), 22050, tone);
  enc(lame, "layer3-32k-16k-mono", L({"-m", "m", "-b", "32"}), 16000, tone);
  enc(lame, "layer3-16k-8k-mono", L({"-m", "m", "-b", "16"}), 8000, tone);
  // percussive onsets and silence gaps: short blocks and near-empty frames
  l1("layer1-384k-44k-stereo", 0, 0, 44100, 12, 0, beats);
  enc(two, "layer2-192k-48k-stereo", {"--quiet", "-b", "192"}, 48000, beats);
  enc(two, "layer2-64k-32k-mono", {"--quiet", "-m", "m", "-a", "-b", "64"}, 32000, beats);
  enc(lame, "layer3-128k-44k-joint", L({"-b", "128"}), 44100, beats);
  enc(lame, "layer3-64k-22k-joint", L({"-b", "64"}), 22050, beats);
  enc(lame, "layer3-32k-32k-mono", L({"-m", "m", "-b", "32"}), 32000, beats);
  enc(lame, "layer3-32k-16k-mono", L({"-m", "m", "-b", "32"}), 16000, beats);
  enc(lame, "layer3-16k-8k-mono", L({"-m", "m", "-b", "16"}), 8000, beats);
  // independent channels, in every channel coding the encoders make
  l1("layer1-384k-44k-stereo", 0, 0, 44100, 12, 0, wide);
  l1("layer1-384k-44k-intensity", 0, 0, 44100, 12, 1, wide);
  enc(two, "layer2-192k-48k-stereo", {"--quiet", "-m", "s", "-b", "192"}, 48000, wide);
  enc(two, "layer2-192k-48k-intensity", {"--quiet", "-m", "j", "-b", "192"}, 48000, wide);
  enc(lame, "layer3-128k-44k-stereo", L({"-m", "s", "-b", "128"}), 44100, wide);
  enc(lame, "layer3-128k-44k-ms", L({"-m", "f", "-b", "128"}), 44100, wide);
  enc(lame, "layer3-128k-44k-joint", L({"-b", "128"}), 44100, wide);
  enc(lame, "layer3-vbr-44k-joint", L({"-V", "2"}), 44100, wide);
  enc(lame, "layer3-64k-22k-joint", L({"-b", "64"}), 22050, wide);
  enc(lame, "layer3-48k-24k-stereo", L({"-m", "s", "-b", "48"}), 24000, wide);
  // MPEG-2 at low bit rates, where transients fill granules with short blocks
  enc(lame, "layer3-40k-24k-stereo", L({"-m", "s", "-b", "40"}), 24000, beats);
  enc(lame, "layer3-40k-24k-joint", L({"-b", "40"}), 24000, beats);
  enc(lame, "layer3-32k-22k-joint", L({"-b", "32"}), 22050, beats);
  enc(lame, "layer3-24k-16k-joint", L({"-b", "24"}), 16000, beats);
  enc(lame, "layer3-40k-24k-stereo", L({"-m", "s", "-b", "40"}), 24000, wide);
  enc(lame, "layer3-32k-22k-joint", L({"-b", "32"}), 22050, wide);
  return kinds;
}

std::vector<bench_rounds::Figure> mpaFigures() {
  mpg123_init();
  std::vector<bench_rounds::Figure> figs;
  std::string decoder;
  for (const StreamKind& k : streamKinds()) {
    auto bytes = std::make_shared<const Bytes>(k.make());
    if (decoder.empty() && !bytes->empty()) {
      int64_t n = 0;
      decodeMpg123(*bytes, &n, &decoder);
    }
    figs.push_back({"mpa-both-simd-" + k.name, 1.0,
                    [bytes] {
                      int64_t n = 0;
                      return !bytes->empty() && decodeOurs(*bytes, &n);
                    },
                    [bytes] {
                      int64_t n = 0;
                      return !bytes->empty() && decodeMpg123(*bytes, &n);
                    }});
  }
  std::printf("both sides with SIMD and signed 16-bit output: ours SSE2%s; libmpg123 its default decoder, here %s\n",
              plat::cpuHasAvx2() ? " with the AVX2 synthesis" : " (no AVX2 here)", decoder.c_str());
  std::fflush(stdout);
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
    std::printf("%-36s %10lld bytes %016llx\n", k.name.c_str(), static_cast<long long>(total),
                static_cast<unsigned long long>(h));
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
