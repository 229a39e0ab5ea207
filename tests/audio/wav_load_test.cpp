// The WAV loads on the shared walk: images, files on disk and archive entries give the same
// samples, every "data" chunk in order, and every lie about sizes is refused with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/wav.h"
#include "core/pak/pak.h"
#include "tests/audio/wav_builder.h"
#include "tests/core/pak_fixture.h"

namespace {

using wav_test::Chunk;
using wav_test::fmtPayload;
using wav_test::riffWave;
using Bytes = std::vector<uint8_t>;

// Builds n bytes counting up from first and wrapping modulo 256, so run(4, 254) gives 254, 255, 0,
// 1; distinct neighbouring values make a dropped, doubled or reordered byte show in a comparison.
Bytes run(size_t n, uint8_t first) {
  Bytes v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
  return v;
}

// Takes a by value and appends b to that copy, so the caller's vectors stay as they were.
Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

enum class Road { Image, Disk, Archive };
// Only labels the SCOPED_TRACE output, so a failure names the road it happened on.
const char* road_name(Road r) { return r == Road::Image ? "image" : r == Road::Disk ? "disk" : "archive"; }

// The fixture closes the last archive the Archive road opened before the base teardown runs.
class WavWalkerLoad : public pak_test::PakTest {
 protected:
  void TearDown() override {
    if (archive_) pak_close_archive(archive_);
    PakTest::TearDown();
  }
  // Loads the bytes on one road; the file roads name the file "EFC\\t<n>.wav".
  WAV_SAMPLE* load(Road road, const Bytes& bytes, std::string* name = nullptr) {
    // count_ rises on every call, on all three roads, so no two loads in one test share a name.
    // The test relies on the backslash name finding the file that the Disk road writes under a
    // forward slash.
    const std::string n = "EFC\\t" + std::to_string(count_++) + ".wav";
    if (name) *name = n;
    switch (road) {
      case Road::Image:
        // An empty vector's data() may be null; a pointer into a string literal is never null, so
        // the empty case reaches the size checks with a real pointer and a length of 0.
        return wav_load_image(bytes.empty() ? reinterpret_cast<const uint8_t*>("") : bytes.data(),
                              static_cast<uint32_t>(bytes.size()));
      case Road::Disk:
        // count_ was already raised when the name was made, so count_ - 1 is the number in that
        // name.
        writeFile("EFC/t" + std::to_string(count_ - 1) + ".wav", bytes);
        return wav_load_file(n.c_str());
      case Road::Archive:
        // Only one archive is open at a time; the second entry means the WAV is not the archive's
        // only file.
        if (archive_) pak_close_archive(archive_);
        archive_ = packAndOpen({{n, bytes}, {"other.bin", {1, 2, 3}}});
        return wav_load_file(n.c_str());
    }
    // Every Road value returns inside the switch; this return only ends the function on all paths.
    return nullptr;
  }
  // Owned by the fixture and closed either on the next Archive load or in TearDown.
  PAK_ARCHIVE* archive_ = nullptr;
  // Counts loads made by this test, which keeps file and entry names unique.
  int count_ = 0;
};

TEST_F(WavWalkerLoad, GoodSamplesOnEveryRoad) {
  const Bytes a = run(30, 1), b = run(12, 100), c = run(40, 7);
  // The JUNK chunk is written ahead of a complete RIFF image, so this file does not begin with
  // "RIFF".
  plat::ByteWriter junkFirst;
  wav_test::putChunk(junkFirst, {"JUNK", run(6, 0)});
  const Bytes plain = riffWave({{"fmt ", fmtPayload(1, 11025, 11025, 1, 8)}, {"data", c}});
  junkFirst.bytes(plain.data(), plain.size());
  struct Case {
    const char* what;
    Bytes file;
    Bytes pcm;
    uint16_t channels, bits;
  } cases[] = {
      {"LIST before fmt, two data chunks around a cue",
       riffWave({{"LIST", run(10, 0)}, {"fmt ", fmtPayload(2, 22050, 88200, 4, 16)}, {"data", a}, {"cue ", run(4, 9)},
                 {"data", b}}),
       cat(a, b), 2, 16},
      {"a leading non-RIFF chunk", junkFirst.take(), c, 1, 8},
      {"fmt of 18 bytes", riffWave({{"fmt ", fmtPayload(1, 11025, 11025, 1, 8, 18)}, {"data", a}}), a, 1, 8},
      {"no data at all", riffWave({{"fmt ", fmtPayload(2, 22050, 88200, 4, 16)}}), {}, 2, 16},
  };
  // Every case must give the same samples and format on the image, the disk file and the archive
  // entry.
  for (Road road : {Road::Image, Road::Disk, Road::Archive}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(road_name(road)) + ": " + k.what);
      WAV_SAMPLE* s = load(road, k.file);
      ASSERT_NE(s, nullptr);
      // With two data chunks the size is their sum: 30 + 12 = 42 bytes for the first case.
      EXPECT_EQ(s->data_size, k.pcm.size());
      EXPECT_EQ(s->reserved, -1);
      EXPECT_EQ(s->format.channels, k.channels);
      EXPECT_EQ(s->format.bits_per_sample, k.bits);
      // extra_size is 0 even for the 18-byte fmt chunk.
      EXPECT_EQ(s->format.extra_size, 0);
      EXPECT_EQ(Bytes(s->pcm(), s->pcm() + s->data_size), k.pcm);
      // wav_free takes the pointer's address and leaves it null, which the next line checks.
      wav_free(&s);
      EXPECT_EQ(s, nullptr);
    }
  }
  // A good file loads without writing any log line.
  EXPECT_TRUE(logLines().empty());
}

// Declared fmt lengths of 16 and 18 load in the test above; 15 and 19 must be refused here.
// 0x7FFFFFF0 pushes the data chunk's declared size far beyond the bytes that are there.
TEST_F(WavWalkerLoad, LiesAboutSizesAreRefusedWithTheirLine) {
  const auto fmt = fmtPayload(2, 22050, 88200, 4, 16);
  const std::vector<std::pair<const char*, Bytes>> faults = {
      {"fmt of 15 bytes", riffWave({{"fmt ", fmtPayload(2, 22050, 88200, 4, 16, 15)}, {"data", run(4, 0)}})},
      {"fmt of 19 bytes", riffWave({{"fmt ", fmtPayload(2, 22050, 88200, 4, 16, 19)}, {"data", run(4, 0)}})},
      {"data past the end", riffWave({{"fmt ", fmt}, {"data", run(8, 0), 9}})},
      {"data far past the end", riffWave({{"fmt ", fmt}, {"data", run(8, 0), 0x7FFFFFF0}})},
      {"fmt past the end", riffWave({{"fmt ", run(10, 0), 16}})},
      {"RIFF past the end", riffWave({{"fmt ", fmt}, {"data", run(8, 0)}}, 1000)},
      {"0 channels", riffWave({{"fmt ", fmtPayload(0, 22050, 88200, 4, 16)}, {"data", run(4, 0)}})},
      {"0 block align", riffWave({{"fmt ", fmtPayload(2, 22050, 88200, 0, 16)}, {"data", run(4, 0)}})},
      {"cut inside a header", Bytes{'R', 'I', 'F', 'F', 40, 0}},
      {"empty", {}},
  };
  for (Road road : {Road::Image, Road::Disk, Road::Archive}) {
    for (const auto& [what, bytes] : faults) {
      SCOPED_TRACE(std::string(road_name(road)) + ": " + what);
      // Cleared for each case, so the log must hold exactly the one line this load wrote.
      clearLog();
      std::string name;
      WAV_SAMPLE* s = load(road, bytes, &name);
      EXPECT_EQ(s, nullptr);
      // The image road has no file name, so its line is fixed; the file roads name the file.
      const std::string line = road == Road::Image ? "get buffer wav format error" : "get wav " + name + " format error";
      EXPECT_EQ(logLines(), std::vector<std::string>{line});
      // s is null here, so this also shows that wav_free accepts a null sample.
      wav_free(&s);
    }
  }
  clearLog();
  // A missing file is logged as an open error, not as a format error.
  EXPECT_EQ(wav_load_file("EFC\\none.wav"), nullptr);
  EXPECT_EQ(logLines(), std::vector<std::string>{"open file EFC\\none.wav error"});
}

// The data readers fill exactly what the header promised, never less and never more.
TEST_F(WavWalkerLoad, DataReadersFillExactlyTheCapacity) {
  const Bytes a = run(6, 1), b = run(4, 50);
  const Bytes image = riffWave({{"fmt ", fmtPayload(1, 8000, 8000, 1, 8)}, {"data", a}, {"data", b}});
  uint32_t offset = 0, remaining = 0, bytes = 0;
  // The parse reports where the first data payload starts, the walk's remaining count and the
  // total data bytes: 6 + 4 = 10.
  ASSERT_EQ(wav_parse_image(image.data(), static_cast<uint32_t>(image.size()), &offset, nullptr, &remaining, &bytes), 0);
  ASSERT_EQ(bytes, 10u);
  // Two bytes of 0xEE past the 10 expected; out[10] still being 0xEE proves nothing was written
  // past the capacity.
  Bytes out(12, 0xEE);
  const uint32_t len = static_cast<uint32_t>(image.size());
  EXPECT_EQ(wav_copy_image_data(image.data(), len, offset, out.data(), 10, remaining), 0);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 10), cat(a, b));
  EXPECT_EQ(out[10], 0xEE);
  // A capacity of 11 is one more than the chunks hold, so the walk ends with a byte never filled.
  EXPECT_EQ(wav_copy_image_data(image.data(), len, offset, out.data(), 11, remaining), -1) << "one byte never read";
  EXPECT_EQ(wav_copy_image_data(image.data(), len, offset, out.data(), 9, remaining), -1) << "one byte too many";
  // len - 1 cuts the last byte of the second data chunk.
  EXPECT_EQ(wav_copy_image_data(image.data(), len - 1, offset, out.data(), 10, remaining), -1) << "image cut short";
  // remaining + 8 makes the walk read past the end of the image.
  EXPECT_EQ(wav_copy_image_data(image.data(), len, offset, out.data(), 10, remaining + 8), -1) << "walk past the end";

  // The file road: a stream cut after its header was read is a data error.
  writeFile("cut.wav", image);
  // The same image, read through the pak file layer instead of from memory.
  PAK_FILE* f = pak_fopen("cut.wav", "rb");
  ASSERT_NE(f, nullptr);
  WAV_FORMAT format{};
  ASSERT_EQ(wav_read_header(f, &format, &remaining, &bytes), 0);
  // The header reader stops at the first data payload, the same offset the image parse reported.
  EXPECT_EQ(pak_ftell(f), static_cast<long>(offset));
  std::fill(out.begin(), out.end(), 0xEE);
  EXPECT_EQ(wav_read_data(f, out.data(), 10, remaining), 0);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 10), cat(a, b));
  // Whence 0 seeks from the start, back to the first payload, for a second read.
  pak_fseek(f, static_cast<long>(offset), 0);
  // A capacity of 12 asks for more than the 10 bytes the data chunks hold.
  EXPECT_EQ(wav_read_data(f, out.data(), 12, remaining), -1);
  pak_fclose(f);
}

}  // namespace
