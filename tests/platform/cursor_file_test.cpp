// Windows cursor files: the reader on files from tools/curwrite and from ImageMagick (made at
// test time), header fields other writers set, a malformed corpus derived from them, and loading
// through the path resolver.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "plat/cursor.h"
#include "tests/support/child_process.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_game_dir.h"
#include "tools/curwrite/curwrite.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// A little-endian field of 1, 2 or 4 bytes.
void putField(Bytes& b, size_t at, int width, uint32_t v) {
  for (int i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A 5 x 3 picture: opaque red, green and blue pixels, the rest transparent; hot spot (4, 2).
plat::CursorFrame smallPicture() {
  plat::CursorFrame f;
  f.width = 5;
  f.height = 3;
  f.hotSpot = {4, 2};
  f.argb.assign(15, 0);
  f.argb[0] = 0xFFFF0000;
  f.argb[6] = 0xFF00FF00;
  f.argb[14] = 0xFF0000FF;
  return f;
}

// Whatever the reader accepts is consistent: pictures of their stated size, steps naming frames.
void expectConsistent(const plat::CursorImage& img) {
  ASSERT_FALSE(img.frames.empty());
  for (const plat::CursorFrame& f : img.frames) {
    EXPECT_GT(f.width, 0);
    EXPECT_GT(f.height, 0);
    EXPECT_EQ(f.argb.size(), static_cast<size_t>(f.width) * f.height);
    EXPECT_LT(f.hotSpot.x, f.width);
    EXPECT_LT(f.hotSpot.y, f.height);
  }
  ASSERT_EQ(img.stepFrames.size(), img.stepJiffies.size());
  for (uint32_t s : img.stepFrames) EXPECT_LT(s, img.frames.size());
  for (uint32_t j : img.stepJiffies) EXPECT_GT(j, 0u);
}

TEST(CursorFile, StaticCursorsOfEveryDepthKeepPixelsMaskAndHotSpot) {
  const plat::CursorFrame pic = smallPicture();
  for (int bpp : {4, 8, 24, 32}) {
    std::string why;
    auto img = plat::parseCursorFile(curwrite::writeCur(pic, bpp), &why);
    ASSERT_TRUE(img) << bpp << ": " << why;
    ASSERT_EQ(img->frames.size(), 1u);
    const plat::CursorFrame& f = img->frames[0];
    EXPECT_EQ(f.width, 5);
    EXPECT_EQ(f.height, 3);
    EXPECT_EQ(f.hotSpot.x, 4);
    EXPECT_EQ(f.hotSpot.y, 2);
    EXPECT_EQ(f.argb, pic.argb) << bpp << " bits";
    EXPECT_EQ(img->stepFrames, std::vector<uint32_t>{0});
  }
  // One bit: black and white only.
  plat::CursorFrame mono = curwrite::arrowPicture(32, 0xFFFFFF);
  auto img = plat::parseCursorFile(curwrite::writeCur(mono, 1));
  ASSERT_TRUE(img);
  EXPECT_EQ(img->frames[0].argb, mono.argb);
}

TEST(CursorFile, AnimatedCursorsKeepFramesRatesAndSequence) {
  std::vector<plat::CursorFrame> frames = {curwrite::arrowPicture(32, 0xFF0000), curwrite::arrowPicture(32, 0x00FF00),
                                           curwrite::arrowPicture(32, 0x0000FF)};
  frames[1].hotSpot = {3, 5};
  curwrite::AniOptions o;
  o.rates = {10, 20, 30, 0};
  o.sequence = {0, 2, 1, 2};
  auto img = plat::parseCursorFile(curwrite::writeAni(frames, o));
  ASSERT_TRUE(img);
  ASSERT_EQ(img->frames.size(), 3u);
  EXPECT_EQ(img->frames[1].hotSpot.x, 3);
  EXPECT_EQ(img->frames[1].hotSpot.y, 5);
  EXPECT_EQ(img->frames[2].argb, frames[2].argb);
  EXPECT_EQ(img->stepFrames, (std::vector<uint32_t>{0, 2, 1, 2}));
  EXPECT_EQ(img->stepJiffies, (std::vector<uint32_t>{10, 20, 30, 1}));  // a zero rate would spin

  // Without rate and sequence: each frame in turn at the header's rate; one frame stays static.
  curwrite::AniOptions plain;
  plain.displayRate = 7;
  plain.bitsPerPixel = 8;
  img = plat::parseCursorFile(curwrite::writeAni(frames, plain));
  ASSERT_TRUE(img);
  EXPECT_EQ(img->stepFrames, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(img->stepJiffies, (std::vector<uint32_t>{7, 7, 7}));
  img = plat::parseCursorFile(curwrite::writeAni({frames[0]}, plain));
  ASSERT_TRUE(img);
  EXPECT_EQ(img->stepFrames.size(), 1u);
}

// Fields the reader has no use for, as other writers fill them: planes other than 1, a
// resolution, an image size of 0 or a wrong one, directory bytes that disagree with the bitmap.
// Each file reads as the unchanged one does.
TEST(CursorFile, FieldsOtherWritersSetAreAccepted) {
  constexpr size_t kEntry = 6, kImage = 22;
  const struct {
    const char* what;
    size_t at;
    int width;  // 1, 2 or 4 bytes
    uint32_t value;
  } cases[] = {
      {"planes 0", kImage + 12, 2, 0},
      {"planes 2", kImage + 12, 2, 2},
      {"horizontal pixels per metre", kImage + 24, 4, 3779},
      {"vertical pixels per metre", kImage + 28, 4, 2835},
      {"image size 0", kImage + 20, 4, 0},
      {"image size wrong", kImage + 20, 4, 7},
      {"important colours", kImage + 36, 4, 3},
      {"directory width 0", kEntry, 1, 0},
      {"directory height 32", kEntry + 1, 1, 32},
      {"directory colour count", kEntry + 2, 1, 16},
      {"directory reserved byte", kEntry + 3, 1, 0xFF},
  };
  const plat::CursorFrame pic = smallPicture();
  for (int bpp : {8, 32}) {
    const Bytes plain = curwrite::writeCur(pic, bpp);
    for (const auto& c : cases) {
      Bytes b = plain;
      putField(b, c.at, c.width, c.value);
      std::string why;
      auto img = plat::parseCursorFile(b, &why);
      ASSERT_TRUE(img) << c.what << ", " << bpp << " bits: " << why;
      ASSERT_EQ(img->frames.size(), 1u);
      EXPECT_EQ(img->frames[0].argb, pic.argb) << c.what << ", " << bpp << " bits";
      EXPECT_EQ(img->frames[0].hotSpot.x, 4) << c.what;
    }
  }
}

// Icon and cursor files from a writer this project did not write: Debian's ImageMagick, drawing
// the pictures itself. It writes icon directories (no hot spot) of 32 bits with alpha and an AND
// mask, 1 and 4 bits with a palette (transparent pixels black, the mask empty), a resolution when
// the picture has one, and a PNG entry before the bitmap for 256 pixels.
class CursorFileFromImageMagick : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kConvert)) GTEST_SKIP() << kConvert << " is missing (imagemagick)";
  }

  // convert's file for the arguments (a picture, then options), or empty when it failed.
  Bytes convert(std::vector<std::string> args, const std::string& name) {
    const std::string out = dir_.hostPath(name);
    args.push_back(out);
    const int pid = veldra_test::startProcess(kConvert, args, {}, dir_.hostPath("convert_stderr.txt"));
    if (pid < 0) return {};
    const auto rc = veldra_test::waitProcess(pid, 30000);
    if (!rc) veldra_test::stopProcess(pid);
    if (rc != 0) return {};
    std::ifstream in(out, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static constexpr const char* kConvert = "/usr/bin/convert";
  veldra_test::TempGameDir dir_;
};

uint32_t le32(const Bytes& b, size_t at) {
  return b[at] | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

// convert's arguments that draw a picture of transparent pixels and opaque points.
std::vector<std::string> drawn(const plat::CursorFrame& f, const std::vector<std::string>& options) {
  std::vector<std::string> a = {"-size", std::to_string(f.width) + "x" + std::to_string(f.height), "xc:none"};
  for (int32_t y = 0; y < f.height; ++y) {
    for (int32_t x = 0; x < f.width; ++x) {
      const uint32_t p = f.argb[static_cast<size_t>(y) * f.width + x];
      if (p == 0) continue;
      char colour[8];
      std::snprintf(colour, sizeof colour, "#%06X", p & 0xFFFFFF);
      a.insert(a.end(), {"-fill", colour, "-draw", "point " + std::to_string(x) + "," + std::to_string(y)});
    }
  }
  a.insert(a.end(), options.begin(), options.end());
  return a;
}

// The picture with its transparent pixels opaque black.
plat::CursorFrame onBlack(plat::CursorFrame f) {
  for (uint32_t& p : f.argb) p |= 0xFF000000;
  return f;
}

TEST_F(CursorFileFromImageMagick, PicturesKeepTheirPixels) {
  const plat::CursorFrame three = smallPicture();
  plat::CursorFrame one = three, large;
  one.argb.assign(15, 0);
  one.argb[0] = 0xFFFF0000;
  large.width = large.height = 16;
  large.argb.assign(256, 0);
  large.argb[0] = 0xFFFF0000, large.argb[17] = 0xFF00FF00, large.argb[255] = 0xFF0000FF;
  const struct {
    const char* what;
    const plat::CursorFrame& picture;
    std::vector<std::string> options;
    const char* name;
    plat::CursorFrame read;
    // What convert is known to write (its choices could change between versions): the entry the
    // reader takes, its bits per pixel and horizontal pixels per metre.
    size_t entry;
    uint32_t bpp, xPerMetre;
  } cases[] = {
      {"alpha", three, {}, "alpha.cur", three, 0, 32, 0},
      {"icon", three, {}, "picture.ico", three, 0, 32, 0},
      {"resolution", three, {"-units", "PixelsPerInch", "-density", "96"}, "resolution.cur", three, 0, 32, 3779},
      {"4-bit palette", three, {"-type", "Palette"}, "palette.cur", onBlack(three), 0, 4, 0},
      {"1-bit palette", one, {"-colors", "2", "-type", "Palette"}, "mono.cur", onBlack(one), 0, 1, 0},
      {"PNG entry first", large, {"-define", "icon:auto-resize=256,16"}, "sizes.ico", large, 1, 32, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = convert(drawn(c.picture, c.options), c.name);
    ASSERT_GE(file.size(), 6 + 16 * (c.entry + 1)) << "convert wrote no file";
    for (size_t e = 0; e < c.entry; ++e) {
      const uint32_t at = le32(file, 6 + 16 * e + 12);
      ASSERT_LT(at + 4, file.size());
      EXPECT_EQ(le32(file, at), 0x474E5089u) << "entry " << e << " is no PNG";
    }
    const size_t image = le32(file, 6 + 16 * c.entry + 12);
    ASSERT_LE(image + 40, file.size());
    EXPECT_EQ(file[image + 14], c.bpp);
    EXPECT_EQ(le32(file, image + 24), c.xPerMetre);
    std::string why;
    auto img = plat::parseCursorFile(file, &why);
    ASSERT_TRUE(img) << why;
    ASSERT_EQ(img->frames.size(), 1u);
    const plat::CursorFrame& f = img->frames[0];
    EXPECT_EQ(f.width, c.read.width);
    EXPECT_EQ(f.height, c.read.height);
    EXPECT_EQ(f.argb, c.read.argb);
    EXPECT_EQ(f.hotSpot.x, 0);
    EXPECT_EQ(f.hotSpot.y, 0);
  }
}

TEST(CursorFile, EveryTruncationIsRefused) {
  std::vector<plat::CursorFrame> frames = {curwrite::arrowPicture(16, 0xFF0000), curwrite::arrowPicture(16, 0xFF)};
  const Bytes files[] = {curwrite::writeCur(smallPicture(), 8), curwrite::writeCur(smallPicture(), 32),
                         curwrite::writeAni(frames)};
  for (const Bytes& full : files) {
    for (size_t n = 0; n < full.size(); ++n) {
      Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
      std::string why;
      EXPECT_FALSE(plat::parseCursorFile(cut, &why)) << "cut at " << n << " of " << full.size();
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(CursorFile, CountsOffsetsAndSizesPastTheFileAreRefused) {
  const Bytes cur = curwrite::writeCur(smallPicture(), 4);
  constexpr size_t kEntry = 6, kImage = 22;
  struct Case {
    const char* what;
    size_t at;
    int width;  // 2 or 4 bytes
    uint32_t value;
  };
  const Case curCases[] = {
      {"reserved word", 0, 2, 1},
      {"directory type", 2, 2, 3},
      {"no images", 4, 2, 0},
      {"image count past the file", 4, 2, 0xFFFF},
      {"image size past the file", kEntry + 8, 4, 0xFFFFFF00},
      {"image offset past the file", kEntry + 12, 4, 0xFFFFFFF0},
      {"zero image size", kEntry + 8, 4, 0},
      {"small header", kImage, 4, 12},
      {"header past the image", kImage, 4, 0x7FFFFFFF},
      {"zero width", kImage + 4, 4, 0},
      {"negative width", kImage + 4, 4, 0xFFFFFFFF},
      {"huge width", kImage + 4, 4, 100000},
      {"odd height", kImage + 8, 4, 5},
      {"zero height", kImage + 8, 4, 0},
      {"rows past the file", kImage + 8, 4, 512},
      {"bit count 3", kImage + 14, 2, 3},
      {"compressed", kImage + 16, 4, 1},
      {"palette larger than the depth", kImage + 32, 4, 17},
      {"palette past the file", kImage + 32, 4, 0x40000000},
      {"colour index past a short palette", kImage + 32, 4, 1},
  };
  for (const Case& c : curCases) {
    Bytes b = cur;
    putField(b, c.at, c.width, c.value);
    std::string why;
    EXPECT_FALSE(plat::parseCursorFile(b, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }

  // A hot spot outside the picture is moved inside it.
  Bytes b = cur;
  put16(b, kEntry + 4, 900);
  auto img = plat::parseCursorFile(b);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->frames[0].hotSpot.x, 4);

  // Animated files: the header, the sequence and the rate table against the frames.
  std::vector<plat::CursorFrame> frames = {curwrite::arrowPicture(8, 0xFF0000), curwrite::arrowPicture(8, 0xFF)};
  curwrite::AniOptions o;
  o.rates = {1, 2, 3};
  o.sequence = {0, 1, 0};
  const Bytes ani = curwrite::writeAni(frames, o);
  constexpr size_t kAnih = 12 + 8;  // after "RIFF", size, "ACON", "anih", size
  const size_t seq = ani.size() > 0 ? 12 + 8 + 36 + 8 + 12 + 8 : 0;  // the "seq " payload
  struct AniCase {
    const char* what;
    size_t at;
    uint32_t value;
  };
  const AniCase aniCases[] = {
      {"more frames named than held", kAnih + 4, 3},
      {"raw frames", kAnih + 32, 0},
      {"sequence names a missing frame", seq + 4, 2},
      {"anih chunk past the file", kAnih - 4, 0x7FFFFFF0},
      {"rate chunk cut short", kAnih + 36 + 4, 8},
      {"form type", 8, 0x4E4F5641},
  };
  for (const AniCase& c : aniCases) {
    Bytes a = ani;
    put32(a, c.at, c.value);
    std::string why;
    EXPECT_FALSE(plat::parseCursorFile(a, &why)) << c.what;
  }
  // A careless outer size is read as far as the file goes.
  Bytes a = ani;
  put32(a, 4, 0xFFFFFFFF);
  EXPECT_TRUE(plat::parseCursorFile(a));
}

TEST(CursorFile, DamagedBytesNeverGiveAnInconsistentCursor) {
  std::vector<plat::CursorFrame> frames = {curwrite::arrowPicture(8, 0xFF0000), curwrite::arrowPicture(8, 0xFF)};
  curwrite::AniOptions o;
  o.sequence = {1, 0};
  o.bitsPerPixel = 4;
  const struct {
    const char* name;
    Bytes bytes;
  } sources[] = {{"cur", curwrite::writeCur(smallPicture(), 8)}, {"ani", curwrite::writeAni(frames, o)}};
  // A parser that refused every damaged file would check nothing here: a fifth to a third of them
  // are accepted (their flips in pixels or in bytes the parser does not read), a tenth must be.
  constexpr int kRounds = 1500, kAcceptedAtLeast = kRounds / 10;
  std::mt19937 rng(1234);
  for (const auto& src : sources) {
    int accepted = 0;
    for (int round = 0; round < kRounds; ++round) {
      Bytes b = src.bytes;
      const int flips = 1 + static_cast<int>(rng() % 4);
      for (int i = 0; i < flips; ++i) b[rng() % b.size()] = static_cast<uint8_t>(rng());
      if (auto img = plat::parseCursorFile(b)) {
        expectConsistent(*img);
        ++accepted;
      }
    }
    EXPECT_GE(accepted, kAcceptedAtLeast) << src.name << ": too few damaged files accepted to check";
  }
}

class CursorFileLoad : public veldra_test::HeadlessTest {
 protected:
  void write(const std::string& name, const Bytes& bytes) {
    dir.write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
};

TEST_F(CursorFileLoad, GamePathsLoadThroughTheResolverAndBadFilesGiveNoCursor) {
  std::vector<plat::CursorFrame> frames = {curwrite::arrowPicture(32, 0xFF0000), curwrite::arrowPicture(32, 0xFF)};
  write("system/mouse3.ani", curwrite::writeAni(frames));
  Bytes broken = curwrite::writeCur(smallPicture());
  broken.resize(broken.size() / 2);
  write("system/broken.cur", broken);

  plat::ICursorSystem& cursors = hp().cursors();
  const plat::CursorId id = cursors.loadFile("SYSTEM\\MOUSE3.ani");
  ASSERT_NE(id, 0u);
  ASSERT_NE(hp().cursorImage(id), nullptr);
  EXPECT_EQ(hp().cursorImage(id)->frames.size(), 2u);
  EXPECT_NE(id, cursors.arrow());

  hp().debugLines().clear();
  EXPECT_EQ(cursors.loadFile("SYSTEM\\broken.cur"), 0u);
  EXPECT_EQ(cursors.loadFile("SYSTEM\\MOUSE9.ani"), 0u);
  ASSERT_EQ(hp().debugLines().size(), 2u);
  EXPECT_NE(hp().debugLines()[0].find("cursor file SYSTEM\\broken.cur"), std::string::npos) << hp().debugLines()[0];
  EXPECT_NE(hp().debugLines()[1].find("cannot open"), std::string::npos);

  // Setting records the handle; unknown handles are ignored; freeing forgets the picture.
  cursors.set(id);
  cursors.set(12345);
  EXPECT_EQ(hp().cursorRecord().current, id);
  cursors.free(id);
  EXPECT_EQ(hp().cursorImage(id), nullptr);
}

}  // namespace
