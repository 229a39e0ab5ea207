// seeds_fuzz_jpeg_write DIR: the seeds of fuzz_jpeg_write, written at run time by the fuzz runner.
// Each is the target's 12-byte header (see fuzz/fuzz_jpeg_write.cpp) and a small picture; from
// one plain write (memory, 24x16, quality 75) each seed changes one choice, so that the run starts
// from every mode, colour pair, sampling, scan and buffer path rather than from the empty input.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Header {
  uint8_t flags = 0;  // bits 0-2 the mode, then progressive, interrupt, planar, fast, comment
  uint8_t pair = 3;   // low nibble the colour pair, high nibble the sampling choice
  uint8_t quality = 75;
  uint8_t restart = 0;
  uint8_t width = 23, height = 15;  // one less than the picture's size
  uint8_t outHigh = 0, outLow = 0;  // the output's size; 0 is ample
  uint8_t layout = 0;               // padding, bottom-up, plane samples, processor class, SSE2
  uint8_t coefficients = 0;         // bit 0: coefficients mostly in range
  uint8_t comment = 0;              // the comment's length in 300 bytes
  uint8_t unused = 0;
};

// A smooth picture with a little noise: the coder sees both flat and busy blocks.
std::vector<uint8_t> picture() {
  std::vector<uint8_t> px(192);
  uint32_t noise = 12345;
  for (size_t i = 0; i < px.size(); ++i) {
    noise = noise * 1103515245u + 12345u;
    px[i] = static_cast<uint8_t>(i * 3 + ((noise >> 16) & 15));
  }
  return px;
}

bool put(const std::string& dir, const std::string& name, const Header& h) {
  std::vector<uint8_t> bytes = {h.flags,   h.pair,   h.quality, h.restart,      h.width,   h.height,
                                h.outHigh, h.outLow, h.layout,  h.coefficients, h.comment, h.unused};
  const std::vector<uint8_t> px = picture();
  bytes.insert(bytes.end(), px.begin(), px.end());
  const std::string path = dir + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seeds_fuzz_jpeg_write DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<std::pair<std::string, Header>> seeds;
  auto add = [&seeds](const std::string& name, auto change) {
    Header h;
    change(h);
    seeds.emplace_back(name, h);
  };
  // every colour pair, and the samplings of three and four components
  for (uint8_t pair = 0; pair < 16; ++pair) add("pair" + std::to_string(pair), [pair](Header& h) { h.pair = pair; });
  for (uint8_t pick = 1; pick < 3; ++pick) {
    add("sampling3_" + std::to_string(pick), [pick](Header& h) { h.pair = uint8_t(4 | pick << 4); });
    add("sampling4_" + std::to_string(pick), [pick](Header& h) { h.pair = uint8_t(9 | pick << 4); });
  }
  // every mode: memory, file, and the others
  for (uint8_t mode = 1; mode < 6; ++mode) add("mode" + std::to_string(mode), [mode](Header& h) { h.flags = mode; });
  add("progressive", [](Header& h) { h.flags = 0x08; });
  add("progressive_file", [](Header& h) { h.flags = 0x09; });
  add("interrupt", [](Header& h) { h.flags = 0x10; });
  add("planar_coefficients", [](Header& h) { h.flags = 0x20, h.coefficients = 1; });
  add("planar_samples", [](Header& h) { h.flags = 0x20, h.layout = 0x08; });
  add("fast", [](Header& h) { h.flags = 0x40; });
  add("comment", [](Header& h) { h.flags = 0x80, h.comment = 1; });
  add("restart", [](Header& h) { h.restart = 2; });
  add("quality1", [](Header& h) { h.quality = 1; });
  add("quality100", [](Header& h) { h.quality = 100; });
  add("bottom_up_padded", [](Header& h) { h.layout = 0x04 | 3; });
  add("sse2_class1", [](Header& h) { h.layout = 0x40 | 0x10; });
  add("class3", [](Header& h) { h.layout = 0x30; });
  add("short_output", [](Header& h) { h.outLow = 64; });
  add("large", [](Header& h) { h.width = 79, h.height = 79; });
  add("one_pixel", [](Header& h) { h.width = 0, h.height = 0; });
  for (const auto& [name, h] : seeds)
    if (!put(dir, name, h)) {
      std::fprintf(stderr, "seeds_fuzz_jpeg_write: cannot write %s/%s\n", dir.c_str(), name.c_str());
      return 1;
    }
  return 0;
}
