// BMP files: the written bytes, loading both depths, damaged files and failed writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/pak/pak.h"
#include "engine/system/system.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/bmp/bmp.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "plat/bytes.h"
#include "tests/graphics/owned_bitmap.h"
#include "tests/graphics/picture_file_test.h"
#include "tests/support/forwarding_files.h"
#include "tests/support/forwarding_platform.h"
#include "tools/mkpak/mkpak.h"

namespace {

using Bytes = std::vector<uint8_t>;

// dir.read and dir.write work on std::string, so these two helpers move file contents between
// strings and byte vectors.
std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

using gfxt::Bitmap;

// A file system on which the file `target` takes at most `limit` bytes: a full disk.
class FullDiskFiles final : public veldra_test::ForwardingFiles {
 public:
  // Only a file opened under exactly the name target is wrapped. Other paths, and opens that fail,
  // are passed through unchanged.
  FullDiskFiles(plat::IFileSystem& inner, std::string target, size_t limit)
      : ForwardingFiles(inner), target_(std::move(target)), limit_(limit) {}
  std::unique_ptr<plat::File> open(std::string_view p, const char* mode) override {
    auto f = ForwardingFiles::open(p, mode);
    if (!f || p != target_) return f;
    return std::make_unique<Limited>(std::move(f), limit_);
  }

 private:
  // Writes are cut to the room left and the short count is returned, so the writer sees a partial
  // write. For example, with room 20, a 54-byte write stores 20 and every later write stores 0.
  // Seeking does not give room back.
  class Limited final : public plat::File {
   public:
    Limited(std::unique_ptr<plat::File> f, size_t room) : f_(std::move(f)), room_(room) {}
    size_t read(void* d, size_t n) override { return f_->read(d, n); }
    size_t write(const void* s, size_t n) override {
      const size_t w = f_->write(s, std::min(n, room_));
      room_ -= w;
      return w;
    }
    bool seek(int64_t o, int w) override { return f_->seek(o, w); }
    int64_t tell() override { return f_->tell(); }
    int64_t size() override { return f_->size(); }
    bool flush() override { return f_->flush(); }

   private:
    std::unique_ptr<plat::File> f_;
    size_t room_;
  };
  std::string target_;
  size_t limit_;
};

// The headless platform with its files behind a full disk.
class FullDiskPlatform final : public veldra_test::ForwardingPlatform {
 public:
  FullDiskPlatform(std::unique_ptr<plat::HeadlessPlatform> inner, std::string target, size_t limit)
      : ForwardingPlatform(std::move(inner)), files_(this->inner().files(), std::move(target), limit) {}
  plat::IFileSystem& files() override { return files_; }

 private:
  FullDiskFiles files_;
};

class Bmp : public gfxt::PictureFileTest {
 protected:
  // Closes any archive a test opened and switches off injected allocation failure before the base
  // teardown, so neither carries into the next test.
  void TearDown() override {
    pak_reset();
    bitmap_alloc_fail_at(0);
    PictureFileTest::TearDown();
  }

  // px is row-major and must hold w * h values; it is not checked.
  static Bitmap make(int32_t w, int32_t h, const std::vector<uint16_t>& px) {
    Bitmap bm(bitmap16_create(w, h));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) bm->rows[y][x] = px[size_t(y * w + x)];
    return bm;
  }
  static std::vector<uint16_t> pixels(const BITMAP16* bm) {
    std::vector<uint16_t> out;
    for (uint32_t y = 0; y < bm->height; ++y) out.insert(out.end(), bm->rows[y], bm->rows[y] + bm->width);
    return out;
  }

  // An 8-bit file as another program writes it: head, info, `paletteEntries` entries of
  // 0x00RRGGBB, then the rows (bottom-up, each padded to 4 bytes) right after the palette.
  static Bytes file8(int32_t w, int32_t h, uint32_t coloursUsed, const std::vector<uint32_t>& palette,
                     const std::vector<uint8_t>& indices, uint32_t pixelOffset) {
    plat::ByteWriter o;
    // Each 8-bit row is padded to a multiple of 4 bytes: a width of 3 gives 4, and 5 gives 8.
    const uint32_t stride = (uint32_t(w) + 3) & ~3u;
    o.bytes("BM", 2);
    // The file size counts the palette entries actually written, while coloursUsed and pixelOffset
    // are written exactly as given. This lets a test build a head that disagrees with the real
    // layout.
    o.u32(54 + 4 * uint32_t(palette.size()) + stride * uint32_t(h));
    o.u32(0);
    o.u32(pixelOffset);
    o.u32(40);
    o.i32(w);
    o.i32(h);
    o.u16(1);
    o.u16(8);
    o.u32(0);
    o.u32(0);
    o.i32(2835);
    o.i32(2835);
    o.u32(coloursUsed);
    o.u32(0);
    for (uint32_t c : palette) o.u32(c);
    // Rows are written bottom-up, the last image row first.
    for (int32_t y = h - 1; y >= 0; --y) {
      for (int32_t x = 0; x < w; ++x) o.u8(indices[size_t(y * w + x)]);
      o.zeros(stride - uint32_t(w));
    }
    return o.take();
  }
};

TEST_F(Bmp, RoundTrip) {
  std::mt19937 gen(3);
  // Widths 1..5 give 24-bit rows of 3, 6, 9, 12 and 15 bytes, which cover every amount of padding
  // (1, 2, 3 and 0 bytes).
  for (int32_t w = 1; w <= 5; ++w) {
    for (int32_t h = 1; h <= 3; ++h) {
      SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
      // Every 565 pixel is a colour the format holds exactly.
      std::vector<uint16_t> px(size_t(w * h));
      for (uint16_t& p : px) p = static_cast<uint16_t>(gen());
      Bitmap bm = make(w, h, px);
      // The path is expected to resolve to round.bmp in the game folder, which the next line
      // reads.
      ASSERT_EQ(bmp_save(bm.get(), "pics\\..\\round.bmp"), 0);
      const Bytes file = bytes(dir.read("round.bmp"));
      // 3 bytes per pixel rounded up to 4: a width of 1 gives 4, and 5 gives 16.
      const uint32_t stride = (3 * uint32_t(w) + 3) & ~3u;
      ASSERT_EQ(file.size(), stride * uint32_t(h) + 54);
      plat::ByteReader r(file.data(), file.size());
      r.skip(2);
      EXPECT_EQ(r.u32(), file.size());  // file size field
      r.seek(34);
      EXPECT_EQ(r.u32(), 0u);  // image size field
      // Loaded under an upper-case name, so the lookup is expected to ignore case.
      Bitmap back(bmp_load("ROUND.BMP"));
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->width, uint32_t(w));
      EXPECT_EQ(back->height, uint32_t(h));
      EXPECT_EQ(pixels(back.get()), px);
      // The raw-pixel writer makes the same file.
      ASSERT_EQ(bmp_save_pixels(px.data(), w, h, "pixels.bmp"), 0);
      EXPECT_EQ(dir.read("pixels.bmp"), str(file));
    }
  }
  EXPECT_EQ(log(), "");
}

TEST_F(Bmp, GoldenBytes) {
  // 565 unpacks by shifting: 0xF800 -> 0xF80000, 0x07E0 -> 0x00FC00, 0x001F -> 0x0000F8,
  // 0x1234 -> 0x1044A0.
  Bitmap bm = make(2, 2, {0xF800, 0x07E0, 0x001F, 0x1234});
  // 54 bytes of head plus two 8-byte rows (6 bytes of pixels and 2 of padding) give 70. The bottom
  // row, written first, holds 0x001F and 0x1234 in blue-green-red order.
  ASSERT_EQ(bmp_save(bm.get(), "golden.bmp"), 0);
  const Bytes expected = {
      'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file head
      40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      72, 0, 0, 0, 72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // info
      0xF8, 0x00, 0x00, 0xA0, 0x44, 0x10, 0xA0, 0x44,    // bottom row, pad = last blue, green
      0x00, 0x00, 0xF8, 0x00, 0xFC, 0x00, 0x00, 0xFC,    // top row
  };
  EXPECT_EQ(dir.read("golden.bmp"), str(expected));
}

TEST_F(Bmp, Load8) {
  // colours-used 16: a 64-byte palette and the rows right after it, although the head's pixel
  // offset claims a 256-entry palette. Index 20 lies past the palette: black.
  std::vector<uint32_t> palette16;
  for (uint32_t i = 0; i < 16; ++i) palette16.push_back(0x00102030u * i + 0x000800u);
  const std::vector<uint8_t> idx = {0, 15, 7, 20, 1, 2};
  dir.write("p16.bmp", str(file8(3, 2, 16, palette16, idx, 54 + 1024)));
  Bitmap bm(bmp_load("p16.bmp"));
  ASSERT_NE(bm, nullptr);
  std::vector<uint16_t> want;
  for (uint8_t i : idx) want.push_back(i < 16 ? pixel_ops.pack_rgb(palette16[i]) : pixel_ops.pack_rgb(0));
  EXPECT_EQ(pixels(bm.get()), want);

  // colours-used 0 with 8 bits: 256 entries.
  std::vector<uint32_t> palette256;
  for (uint32_t i = 0; i < 256; ++i) palette256.push_back(i << 16 | (255 - i) << 8 | (i * 7 & 255));
  const std::vector<uint8_t> idx2 = {255, 0, 128, 17, 200};
  // A pixel offset of 0 with coloursUsed 0: the rows are expected to be found right after the 256
  // entries, not at the offset.
  dir.write("p256.bmp", str(file8(5, 1, 0, palette256, idx2, 0)));
  bm.reset(bmp_load("p256.bmp"));
  ASSERT_NE(bm, nullptr);
  want.clear();
  for (uint8_t i : idx2) want.push_back(pixel_ops.pack_rgb(palette256[i]));
  EXPECT_EQ(pixels(bm.get()), want);
  EXPECT_EQ(log(), "");
}

TEST_F(Bmp, LoadsFromAnArchive) {
  Bitmap bm = make(3, 2, {1, 2, 3, 0xFFFF, 0x8000, 0x0421});
  ASSERT_EQ(bmp_save(bm.get(), "src.bmp"), 0);
  const std::string file = dir.read("src.bmp");
  Bytes archive;
  std::string error;
  // Builds the archive in memory. The entry name uses a backslash, and it is looked up below in
  // upper case.
  ASSERT_TRUE(mkpak::build({{"pics\\in.bmp", bytes(file)}}, false, archive, error)) << error;
  dir.write("data.pak", str(archive));
  ASSERT_NE(pak_open_archive("data.pak"), nullptr);
  Bitmap back(bmp_load("PICS\\IN.BMP"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(pixels(back.get()), pixels(bm.get()));
}

TEST_F(Bmp, Rejects) {
  Bitmap bm = make(4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  ASSERT_EQ(bmp_save(bm.get(), "good.bmp"), 0);
  const Bytes good = bytes(dir.read("good.bmp"));
  const Bytes good8 = file8(2, 2, 4, {1, 2, 3, 4}, {0, 1, 2, 3}, 54);
  // Takes a copy and writes v low byte first over width bytes. The offsets follow file8's layout:
  // width at 18, height at 22, bit depth at 28 and colours used at 46.
  auto patch = [](Bytes b, size_t at, uint32_t v, int width) {
    for (int i = 0; i < width; ++i) b[at + size_t(i)] = static_cast<uint8_t>(v >> (8 * i));
    return b;
  };
  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"colours used 300", patch(good8, 46, 300, 4)},
      {"width 0", patch(good, 18, 0, 4)},
      {"width -1", patch(good, 18, 0xFFFFFFFF, 4)},
      {"height -1 (top-down)", patch(good, 22, 0xFFFFFFFF, 4)},
      {"width 20000", patch(good, 18, 20000, 4)},
      {"height 16385", patch(good, 22, 16385, 4)},
      {"8-bit height 0", patch(good8, 22, 0, 4)},
      {"16 bits", patch(good, 28, 16, 2)},
      {"32 bits", patch(good, 28, 32, 2)},
      {"signature", patch(good, 0, 'B' | 'A' << 8, 2)},
      {"29 bytes", Bytes(good.begin(), good.begin() + 29)},
      {"8-bit without its info block", Bytes(good8.begin(), good8.begin() + 40)},
  };
  for (const Case& c : cases) {
    dir.write("bad.bmp", str(c.file));
    EXPECT_EQ(bmp_load("bad.bmp"), nullptr) << c.name;
  }
  // Every rejected file returns null without logging; only a file that cannot be opened is logged.
  EXPECT_EQ(log(), "");  // all silent
  EXPECT_EQ(bmp_load("missing.bmp"), nullptr);
  EXPECT_EQ(log(), "Can't open bmp file missing.bmp\r\n");

  // The first bitmap allocation fails, so a valid file still loads as null.
  bitmap_alloc_fail_at(1);
  EXPECT_EQ(bmp_load("good.bmp"), nullptr);
  bitmap_alloc_fail_at(0);

  // A truncated 24-bit file: the rows it holds load, the rest is black.
  dir.write("cut.bmp", str(Bytes(good.begin(), good.begin() + 54 + 12 + 5)));
  Bitmap cut(bmp_load("cut.bmp"));
  ASSERT_NE(cut, nullptr);
  const uint16_t black = pixel_ops.pack_rgb(0);
  EXPECT_EQ(std::vector<uint16_t>(cut->rows[2], cut->rows[2] + 4), std::vector<uint16_t>(bm->rows[2], bm->rows[2] + 4));
  EXPECT_EQ(cut->rows[1][0], bm->rows[1][0]);
  EXPECT_EQ(cut->rows[1][1], pixel_ops.pack_rgb(pixel_ops.unpack_rgb(bm->rows[1][1]) & 0x00FFFF));  // red byte missing
  EXPECT_EQ(cut->rows[1][2], black);
  EXPECT_EQ(std::vector<uint16_t>(cut->rows[0], cut->rows[0] + 4), std::vector<uint16_t>(4, black));

  // A truncated 8-bit file: missing pixels are black, not palette entry 0.
  const Bytes red8 = file8(3, 2, 1, {0xFF0000}, {0, 0, 0, 0, 0, 0}, 54);
  // The full file is 54 + 4 (palette) + 8 (two 4-byte rows) = 66 bytes. Cut to 60, it keeps only 2
  // bytes of the bottom row, which is row 1. So row 1 reads red, red, black, and row 0 is all
  // black.
  dir.write("cut8.bmp", str(Bytes(red8.begin(), red8.end() - 4 - 2)));
  Bitmap cut8(bmp_load("cut8.bmp"));
  ASSERT_NE(cut8, nullptr);
  const uint16_t red = pixel_ops.pack_rgb(0xFF0000);
  EXPECT_EQ(pixels(cut8.get()), (std::vector<uint16_t>{black, black, black, red, red, black}));
}

TEST_F(Bmp, SaveFailures) {
  // A null source returns -2 and logs once per call, with no file created.
  EXPECT_EQ(bmp_save(nullptr, "null.bmp"), -2);
  EXPECT_EQ(bmp_save_pixels(nullptr, 2, 2, "null.bmp"), -2);
  EXPECT_EQ(log(), "Can't save null bmp to file null.bmp\r\nCan't save null bmp to file null.bmp\r\n");
  EXPECT_FALSE(dir.exists("null.bmp"));
  clearLog();

  Bitmap bm = make(64, 64, std::vector<uint16_t>(64 * 64, 0x1234));
  EXPECT_EQ(bmp_save(bm.get(), "no folder\\x.bmp"), -1);
  EXPECT_EQ(log(), "Can't open bmp file no folder\\x.bmp\r\n");
  clearLog();

  // A disk that fills part-way through the rows: failure, and no broken file left behind.
  for (size_t room : {size_t{0}, size_t{20}, size_t{54}, size_t{54 + 192 * 30}}) {
    SCOPED_TRACE(room);
    plat::HeadlessOptions o;
    o.gameDir = dir.path();
    plat::install(std::make_unique<FullDiskPlatform>(plat::makeHeadlessPlatform(o), "full.bmp", room));
    EXPECT_EQ(bmp_save(bm.get(), "full.bmp"), -1);
    EXPECT_FALSE(dir.exists("full.bmp"));
    EXPECT_EQ(log(), "Can't write bmp file full.bmp\r\n");
    clearLog();
  }
  // Reinstalls the plain headless platform so the limiter installed in the loop does not outlive
  // this test.
  plat::HeadlessOptions o;
  o.gameDir = dir.path();
  plat::installHeadless(o);
}

}  // namespace
