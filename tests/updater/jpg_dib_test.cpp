// The launcher's pictures: JPEG bytes into upright bottom-up 24-bit bitmaps, the refusals, and
// the compiled-in resources.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "jpeg/jcodec.h"
#include "tests/support/headless_fixture.h"
#include "updater/launcher/jpg_resource.h"

namespace {

using updater::DecodeJpgToDib;
using updater::JpgResource;
using updater::LoadJpgResource;

class JpgDib : public veldra_test::HeadlessTest {};

// A picture of `channels` samples per pixel where every pixel differs from its neighbours.
std::vector<uint8_t> pattern(int w, int h, int channels) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * channels);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i * 53) % 251);
  return px;
}

// Written with the codec's own encoder; empty when it refuses.
std::vector<uint8_t> encode(int w, int h, int channels) {
  std::vector<uint8_t> px = pattern(w, h, channels);
  std::vector<uint8_t> out(px.size() + 65536);
  JPEG_IMAGE_PROPS p{};
  if (JpegCodecInit(&p) != 0) return {};
  p.dib_bytes = px.data();
  p.dib_width = p.jpg_width = w;
  p.dib_height = p.jpg_height = h;
  p.dib_channels = p.jpg_channels = channels;
  p.dib_color = channels == 1 ? JPEG_COLOR_GRAY : channels == 3 ? JPEG_COLOR_RGB : JPEG_COLOR_QUAD;
  p.jpg_color = channels == 1 ? JPEG_COLOR_GRAY : channels == 3 ? JPEG_COLOR_YCBCR : JPEG_COLOR_QUAD;
  p.jpg_subsampling = channels == 3 ? 1 : 0;
  p.jpg_bytes = out.data();
  p.jpg_size_bytes = static_cast<int32_t>(out.size());
  const int32_t rc = JpegCodecWrite(&p, JPEG_WRITE_IMAGE_MEM);
  const int32_t size = p.jpg_size_bytes;
  JpegCodecFree(&p);
  if (rc != 0) return {};
  out.resize(static_cast<size_t>(size));
  return out;
}

// The codec's own top-down B,G,R decode with padded rows.
std::vector<uint8_t> topDown(const std::vector<uint8_t>& jpeg, int w, int h) {
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> out(stride * h);
  JPEG_IMAGE_PROPS p{};
  EXPECT_EQ(JpegCodecInit(&p), 0);
  p.jpg_bytes = const_cast<uint8_t*>(jpeg.data());
  p.jpg_size_bytes = static_cast<int32_t>(jpeg.size());
  EXPECT_EQ(JpegCodecRead(&p, JPEG_READ_PARAMS_MEM), 0);
  p.dib_bytes = out.data();
  p.dib_width = w;
  p.dib_height = h;
  p.dib_channels = 3;
  p.dib_color = JPEG_COLOR_BGR;
  p.dib_pad_bytes = static_cast<int32_t>(stride - w * 3);
  EXPECT_EQ(JpegCodecRead(&p, JPEG_READ_IMAGE_MEM), 0);
  JpegCodecFree(&p);
  return out;
}

TEST_F(JpgDib, Table) {
  for (int channels : {1, 3}) {
    SCOPED_TRACE(channels);
    const int w = 5, h = 7;  // 15 bytes a row: one pad byte
    const std::vector<uint8_t> jpeg = encode(w, h, channels);
    ASSERT_FALSE(jpeg.empty());
    const auto dib = DecodeJpgToDib(jpeg.data(), jpeg.size());
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->width(), w);
    EXPECT_EQ(dib->height(), h);
    EXPECT_TRUE(dib->bottomUp());
    ASSERT_EQ(dib->stride(), 16u);
    // Stored rows bottom-up: the last picture row first in memory, equal to the codec's rows.
    const std::vector<uint8_t> ref = topDown(jpeg, w, h);
    for (int y = 0; y < h; ++y)
      EXPECT_EQ(std::memcmp(dib->bits() + static_cast<size_t>(h - 1 - y) * 16, ref.data() + static_cast<size_t>(y) * 16, 15), 0)
          << "row " << y;
    if (channels == 1) {
      const uint32_t p = dib->pixel(2, 3);
      EXPECT_EQ(p >> 16 & 0xFF, p & 0xFF);  // grey comes out with equal B, G and R
      EXPECT_EQ(p >> 8 & 0xFF, p & 0xFF);
    }
  }

  // Refusals: damaged bytes, none, and four channels (which would overrun a 24-bit bitmap).
  std::vector<uint8_t> damaged = encode(16, 16, 3);
  damaged.resize(damaged.size() / 3);
  EXPECT_EQ(DecodeJpgToDib(damaged.data(), damaged.size()), nullptr);
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(DecodeJpgToDib(junk, sizeof junk), nullptr);
  EXPECT_EQ(DecodeJpgToDib(nullptr, 0), nullptr);
  const std::vector<uint8_t> quad = encode(8, 8, 4);
  ASSERT_FALSE(quad.empty());
  EXPECT_EQ(DecodeJpgToDib(quad.data(), quad.size()), nullptr);

  // Resources: found, missing, empty.
  const std::vector<uint8_t> good = encode(5, 7, 3);
  const JpgResource table[] = {{"IDR_A_JPG", good.data(), good.size()}, {"IDR_EMPTY_JPG", good.data(), 0}};
  EXPECT_NE(LoadJpgResource(table, "IDR_A_JPG"), nullptr);
  EXPECT_EQ(LoadJpgResource(table, "IDR_EMPTY_JPG"), nullptr);
  EXPECT_EQ(LoadJpgResource(table, "IDR_MISSING_JPG"), nullptr);
}

// Every shipped picture decodes at the size the launcher places it at; one is stored grey.
TEST_F(JpgDib, BuiltinResources) {
  struct Size {
    const char* name;
    int w, h;
  };
  const Size sizes[] = {{"IDR_GB1_JPG", 800, 600}, {"IDR_GJ1_JPG", 524, 365}, {"IDR_DJ1_JPG", 524, 365},
                        {"IDR_ZJ1_JPG", 509, 16},  {"IDR_ZJ2_JPG", 509, 16},  {"IDR_ZB1_JPG", 235, 23},
                        {"IDR_ZB2_JPG", 213, 23},  {"IDR_ZJ3_JPG", 513, 42},  {"IDR_DZ1_JPG", 58, 7},
                        {"IDR_DZ5_JPG", 58, 7},    {"IDR_DF1_JPG", 72, 28},   {"IDR_DF2_JPG", 72, 28}};
  for (const Size& s : sizes) {
    SCOPED_TRACE(s.name);
    const auto dib = LoadJpgResource(s.name);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->width(), s.w);
    EXPECT_EQ(dib->height(), s.h);
  }
  int grey = 0, count = 0;
  for (const JpgResource& r : updater::builtinJpgResources()) {
    ++count;
    JPEG_IMAGE_PROPS p{};
    ASSERT_EQ(JpegCodecInit(&p), 0);
    p.jpg_bytes = const_cast<uint8_t*>(r.bytes);
    p.jpg_size_bytes = static_cast<int32_t>(r.size);
    EXPECT_EQ(JpegCodecRead(&p, JPEG_READ_PARAMS_MEM), 0) << r.name;
    grey += p.jpg_channels == 1;
    JpegCodecFree(&p);
    EXPECT_NE(LoadJpgResource(r.name), nullptr) << r.name;
  }
  EXPECT_EQ(count, 40);  // 39 pictures and the icon
  EXPECT_GE(grey, 1);
}

}  // namespace
