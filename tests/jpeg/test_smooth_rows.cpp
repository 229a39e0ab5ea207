// Smooth up-sampling of a single-scan picture is written a row of MCUs behind the decode, from
// planes that hold only a few MCU rows; a progressive picture keeps whole planes to the end. Both
// must give the same bytes for the same coefficients, across resumed reads and in regions.
#include <gtest/gtest.h>

#include <string>

#include "tests/jpeg/jpeg_test_util.h"

namespace {

using jt::Bytes;
using jt::DibSpec;
using jt::Image;

struct Read {
  int rc = 0;
  int calls = 0;
  bool guards = true;
  Image img;
};

// A smooth read of jpeg at `mode`; with `interrupted` every call asks to stop as soon as it can
// and the read is resumed until it ends.
Read smooth_read(const Bytes& jpeg, int mode, const DibSpec& spec, JpegRect roi = {}, bool interrupted = false) {
  Read out;
  JPEG_IMAGE_PROPS p{};
  EXPECT_EQ(JpegCodecInit(&p), 0);
  p.jpg_bytes = const_cast<uint8_t*>(jpeg.data());
  p.jpg_size_bytes = int32_t(jpeg.size());
  EXPECT_EQ(JpegCodecRead(&p, 1), 0);
  const int d = mode == 15 ? 2 : mode == 17 ? 4 : 1;
  const int w = roi.right ? roi.right - roi.left : (p.jpg_width + d - 1) / d;
  const int h = roi.right ? roi.bottom - roi.top : (p.jpg_height + d - 1) / d;
  jt::Dib dib(w, h, spec);
  p.dib_bytes = dib.data();
  p.dib_width = w;
  p.dib_height = spec.bottom_up ? -h : h;
  p.dib_pad_bytes = spec.pad;
  p.dib_channels = spec.channels;
  p.dib_color = spec.color;
  p.state.roi = roi;
  p.state.row_buffer_switch = 1;
  out.rc = 1;
  while (out.rc == 1 && out.calls < 100000) {
    p.state.interrupt_request = interrupted ? 1 : 0;
    out.rc = JpegCodecRead(&p, mode);
    ++out.calls;
  }
  JpegCodecFree(&p);
  out.guards = dib.guards_intact();
  out.img = dib.image();
  return out;
}

Bytes encode(int w, int h, int h0, int v0, bool progressive) {
  jpegref::EncodeOpts o;
  o.h0 = h0, o.v0 = v0;
  o.progressive = progressive;
  return jt::encode(w, h, o);
}

const DibSpec kSpecs[] = {
    {3, JPEG_COLOR_BGR, 0, false},
    {3, JPEG_COLOR_RGB, 1, true},
    {4, JPEG_COLOR_QUAD, 0, false},
};

TEST(JpegSmoothRows, RowByRowOutputEqualsTheWholePlanesOfTheProgressiveTwin) {
  // Sizes with more MCU rows than the planes hold, a last MCU row of one pixel row, odd widths;
  // full size for 2x2 and 2x1, the scaled 2x1 reads too.
  struct Case {
    int w, h, h0, v0, mode;
  };
  const Case cases[] = {
      {64, 80, 2, 2, 3}, {37, 129, 2, 2, 3}, {203, 67, 2, 2, 3}, {64, 80, 2, 1, 3}, {37, 41, 2, 1, 3},
      {203, 67, 2, 1, 15}, {37, 129, 2, 1, 17},
  };
  for (const Case& c : cases)
    for (const DibSpec& spec : kSpecs) {
      SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + std::to_string(c.h0) + "x" +
                   std::to_string(c.v0) + " mode " + std::to_string(c.mode) + " " + std::to_string(spec.channels) +
                   " bytes");
      const Read rows = smooth_read(encode(c.w, c.h, c.h0, c.v0, false), c.mode, spec);
      const Read whole = smooth_read(encode(c.w, c.h, c.h0, c.v0, true), c.mode, spec);
      ASSERT_EQ(rows.rc, 0);
      ASSERT_EQ(whole.rc, 0);
      EXPECT_TRUE(rows.guards);
      EXPECT_EQ(rows.img.px, whole.img.px);
    }
}

TEST(JpegSmoothRows, ResumedReadsAndRegionsMatchTheReadInOneGo) {
  const Bytes jpeg = encode(101, 90, 2, 2, false);
  const DibSpec spec = kSpecs[0];
  const Read once = smooth_read(jpeg, 3, spec);
  ASSERT_EQ(once.rc, 0);
  const Read resumed = smooth_read(jpeg, 3, spec, {}, true);
  EXPECT_EQ(resumed.rc, 0);
  EXPECT_GT(resumed.calls, 2);
  EXPECT_TRUE(resumed.guards);
  EXPECT_EQ(resumed.img.px, once.img.px);
  // regions whose edges cut MCU rows, with neighbours above and below them outside
  for (JpegRect roi : {JpegRect{5, 17, 60, 49}, JpegRect{0, 31, 101, 33}, JpegRect{40, 70, 101, 90}})
    for (bool interrupted : {false, true}) {
      SCOPED_TRACE(std::to_string(roi.left) + "," + std::to_string(roi.top) + (interrupted ? " resumed" : ""));
      const Read part = smooth_read(jpeg, 3, spec, roi, interrupted);
      EXPECT_EQ(part.rc, JPEG_ROI_SUCCESS);
      EXPECT_TRUE(part.guards);
      EXPECT_EQ(part.img.px, jt::crop(once.img, roi.left, roi.top, roi.right - roi.left, roi.bottom - roi.top).px);
    }
}

}  // namespace
