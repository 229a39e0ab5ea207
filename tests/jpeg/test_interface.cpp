// The codec interface: entry checks, error texts, version, colour description after a
// parameter read, allocation failures, the working memory kept between images, file close
// failures and the module registration.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "jpeg/jcodec.h"
#include "tests/jpeg/jpeg_test_util.h"
#include "tests/support/headless_fixture.h"

namespace {

using jt::Bytes;
using jpegref::EncodeOpts;

// Test record that JpegCodecInit fills first; the constructor then sets the fields each case
// starts from. Init runs before the assignments because it overwrites every caller field, as
// InitSetsTheDefaults shows. Each case then changes one field, so a failure points at that one
// check. The destructor runs JpegCodecFree, so every case releases what Init or a read allocated.
struct Record {
  JPEG_IMAGE_PROPS p{};
  // 64 x 64 pixels of up to 4 bytes each, far more than the 8 x 8 picture the record describes, so
  // no buffer-size check interferes with the case under test.
  std::vector<uint8_t> dib = std::vector<uint8_t>(64 * 64 * 4);
  // Sixteen bytes that are not a JPEG stream: a read that passes its entry checks fails later,
  // either as JPEG_ERR_NOT_JPEG in a parameter read or at the end of the memory input.
  uint8_t garbage[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // Write cases point jpg_bytes here instead of at the garbage input; 4096 bytes hold an 8 x 8
  // stream.
  std::vector<uint8_t> out = std::vector<uint8_t>(4096);
  Record() {
    EXPECT_EQ(JpegCodecInit(&p), 0);
    p.dib_bytes = dib.data();
    p.dib_width = 8;
    p.dib_height = 8;
    p.jpg_bytes = garbage;
    p.jpg_size_bytes = sizeof garbage;
    p.jpg_file = "none.jpg";
    p.jpg_width = 8;
    p.jpg_height = 8;
  }
  ~Record() { JpegCodecFree(&p); }
};

// Each row gives a mode, one change to a fresh Record, read or write, and the code expected. Rows
// that expect JPEG_ERR_PROPS show that the matching check runs before any stream byte is used.
TEST(JpegInterface, EntryChecks) {
  struct Case {
    const char* name;
    int mode;
    void (*set)(JPEG_IMAGE_PROPS&);
    // Also decides which entry point the mode goes to, so "read mode given to write" sends read
    // mode 3 to JpegCodecWrite.
    int write;  // 0 read, 1 write
    int expected;
  };
  const Case cases[] = {
      {"mode -1", -1, [](JPEG_IMAGE_PROPS&) {}, 0, JPEG_ERR_PROPS},
      {"mode 22", 22, [](JPEG_IMAGE_PROPS&) {}, 0, JPEG_ERR_PROPS},
      {"thumbnail into YCbCr", 21, [](JPEG_IMAGE_PROPS& p) { p.dib_color = 3; }, 0, JPEG_ERR_THUMB_COLOR},
      {"half scale, no buffer", 14, [](JPEG_IMAGE_PROPS& p) { p.dib_bytes = nullptr; }, 0, JPEG_ERR_PROPS},
      {"quarter scale, no buffer", 16, [](JPEG_IMAGE_PROPS& p) { p.dib_bytes = nullptr; }, 0, JPEG_ERR_PROPS},
      {"eighth scale, no buffer", 18, [](JPEG_IMAGE_PROPS& p) { p.dib_bytes = nullptr; }, 0, JPEG_ERR_PROPS},
      {"width 0", 3, [](JPEG_IMAGE_PROPS& p) { p.dib_width = 0; }, 0, JPEG_ERR_PROPS},
      {"height -65536", 3, [](JPEG_IMAGE_PROPS& p) { p.dib_height = -65536; }, 0, JPEG_ERR_PROPS},
      {"negative pad", 3, [](JPEG_IMAGE_PROPS& p) { p.dib_pad_bytes = -1; }, 0, JPEG_ERR_PROPS},
      {"0 channels", 3, [](JPEG_IMAGE_PROPS& p) { p.dib_channels = 0; }, 0, JPEG_ERR_PROPS},
      {"4:2:2 buffer not YCbCr", 3, [](JPEG_IMAGE_PROPS& p) { p.dib_subsampling = 2; }, 0, JPEG_ERR_SUBSAMPLING},
      {"no bytes", 3, [](JPEG_IMAGE_PROPS& p) { p.jpg_bytes = nullptr; }, 0, JPEG_ERR_PROPS},
      {"size 0", 1, [](JPEG_IMAGE_PROPS& p) { p.jpg_size_bytes = 0; }, 0, JPEG_ERR_PROPS},
      {"no file name", 0, [](JPEG_IMAGE_PROPS& p) { p.jpg_file = nullptr; }, 0, JPEG_ERR_PROPS},
      {"257 channels", 1, [](JPEG_IMAGE_PROPS& p) { p.jpg_channels = 257; }, 0, JPEG_ERR_PROPS},
      {"dct method 2", 3, [](JPEG_IMAGE_PROPS& p) { p.state.dct_method = 2; }, 0, JPEG_ERR_PROPS},
      {"smooth with planes", 3, [](JPEG_IMAGE_PROPS& p) {
         // Static because set is a plain function pointer and the lambda cannot capture; the
         // record must outlive the lambda, since the codec reads p.state.planar after set returns.
         static JpegPlanar planar{};
         p.state.planar = &planar;
         // Planar output together with row_buffer_switch is the pairing refused here; either field
         // alone is not tested by this row.
         p.state.row_buffer_switch = 1;
       }, 0, JPEG_ERR_PROPS},
      {"params of garbage", 1, [](JPEG_IMAGE_PROPS&) {}, 0, JPEG_ERR_NOT_JPEG},
      {"write, 3 channels, subsampling 3", 9, [](JPEG_IMAGE_PROPS& p) { p.jpg_subsampling = 3; }, 1, JPEG_ERR_SUBSAMPLING},
      {"write wider than the buffer", 9, [](JPEG_IMAGE_PROPS& p) { p.jpg_width = 9; }, 1, JPEG_ERR_PROPS},
      {"write taller than the buffer", 9, [](JPEG_IMAGE_PROPS& p) { p.jpg_height = 9; }, 1, JPEG_ERR_PROPS},
      {"write passes its checks", 9, [](JPEG_IMAGE_PROPS&) {}, 1, JPEG_SUCCESS},
      {"read mode given to write", 3, [](JPEG_IMAGE_PROPS&) {}, 1, JPEG_ERR_PROPS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record r;
    // Applied after the constructor, so the case's value replaces the Record default.
    c.set(r.p);
    // Write cases need a writable output, so the garbage input is swapped for the 4096-byte buffer
    // before the call.
    if (c.write) {
      r.p.jpg_bytes = r.out.data();
      r.p.jpg_size_bytes = int32_t(r.out.size());
    }
    // Modes -1 and 22 are refused outright, while 21 gets past the mode check and reaches the
    // thumbnail colour check.
    int rc = c.write ? JpegCodecWrite(&r.p, c.mode) : JpegCodecRead(&r.p, c.mode);
    EXPECT_EQ(rc, c.expected);
    // Drops the pointer to the static planar record before the destructor calls JpegCodecFree.
    r.p.state.planar = nullptr;
  }
}

// Every stream colour is paired with every buffer colour, 7 x 7 = 49 pairs, each tried as a read
// in mode 3 and a write in mode 9. The two results tell apart a pair that passed the checks from
// one that was refused.
TEST(JpegInterface, ColourPairMatrix) {
  // Allowed pairs pass the checks (a read of garbage then ends at the end of the memory input
  // with -5; a write succeeds), refused pairs give -8.
  const int colors[] = {1, 2, 3, 4, 5, 6, 255};
  // Channel count that matches each colour: natural(4) = 1 for grey, natural(5) = natural(6) = 4,
  // and 3 for every other colour including 255. The matching count keeps the component-count
  // checks from refusing a pair the colour table allows.
  auto natural = [](int c) { return c == 4 ? 1 : (c == 5 || c == 6) ? 4 : 3; };
  // Allowed reads: stream colour j (rows) into buffer colour d. For example, a grey stream (4) may
  // be read into grey, R,G,B, B,G,R or the four-channel buffer, but not into YCbCr (3).
  auto read_ok = [](int j, int d) {
    switch (j) {
      case 4: return d == 4 || d == 1 || d == 2 || d == 5;
      case 1: return d == 1 || d == 2 || d == 5;
      case 5: case 6: return d == 5;
      case 3: return d == 4 || d == 1 || d == 2 || d == 5 || d == 3;
      case 255: return d == 255;
      default: return false;
    }
  };
  // Allowed writes: buffer colour d (rows) into stream colour j. For example, a YCbCr buffer may
  // be written only as a YCbCr stream.
  auto write_ok = [](int d, int j) {
    switch (d) {
      case 4: return j == 4 || j == 3;
      case 1: case 2: return j == 4 || j == 1 || j == 3;
      case 5: return j == 5 || j == 6;
      case 3: return j == 3;
      case 255: return j == 255;
      default: return false;
    }
  };
  for (int j : colors)
    for (int d : colors) {
      SCOPED_TRACE("stream " + std::to_string(j) + " buffer " + std::to_string(d));
      {
        Record r;
        r.p.jpg_color = j;
        r.p.jpg_channels = natural(j);
        r.p.dib_color = d;
        r.p.dib_channels = natural(d);
        // Without buffer subsampling, the JPEG_ERR_SUBSAMPLING check cannot fire, so only the
        // colour pair decides the result.
        r.p.dib_subsampling = 0;
        // An allowed read gets through to the garbage bytes and ends with JPEG_ERR_MEMORY (-5); a
        // refused pair stops at JPEG_ERR_PROPS (-8).
        EXPECT_EQ(JpegCodecRead(&r.p, 3), read_ok(j, d) ? JPEG_ERR_MEMORY : JPEG_ERR_PROPS);
      }
      {
        Record r;
        r.p.jpg_color = j;
        r.p.jpg_channels = natural(j);
        // Same for writes: the stream subsampling is set to 0 so the 4:2:2-style checks stay out
        // of the matrix.
        r.p.jpg_subsampling = 0;
        r.p.dib_color = d;
        r.p.dib_channels = natural(d);
        r.p.jpg_bytes = r.out.data();
        r.p.jpg_size_bytes = int32_t(r.out.size());
        EXPECT_EQ(JpegCodecWrite(&r.p, 9), write_ok(d, j) ? JPEG_SUCCESS : JPEG_ERR_PROPS);
      }
    }
  // four-byte R,G,B into YCbCr, the one write that takes a fourth byte
  Record r;
  r.p.dib_color = 1;
  r.p.dib_channels = 4;
  r.p.jpg_subsampling = 0;
  r.p.jpg_bytes = r.out.data();
  r.p.jpg_size_bytes = int32_t(r.out.size());
  EXPECT_EQ(JpegCodecWrite(&r.p, 9), JPEG_SUCCESS);
}

// Rows pair an allowed colour combination with a component or byte count that does not fit it.
// Write rows use mode 9 and read rows use mode 3, so a passing read again ends on the garbage with
// JPEG_ERR_MEMORY.
TEST(JpegInterface, ColourPairsCountTheStreamsComponents) {
  // A pair holds only with the stream's components of its colour (grey 1, R,G,B and YCbCr 3, the
  // four-channel colours 4) and, written from YCbCr, three buffer bytes; each row passes every
  // other check.
  struct Case {
    const char* name;
    int write, dib_color, dib_channels, jpg_color, jpg_channels, expected;
  };
  const Case cases[] = {
      {"grey into a three-component grey stream", 1, 4, 1, 4, 3, JPEG_ERR_PROPS},
      {"R,G,B into a one-component YCbCr stream", 1, 1, 3, 3, 1, JPEG_ERR_PROPS},
      {"B,G,R into a one-component R,G,B stream", 1, 2, 3, 1, 1, JPEG_ERR_PROPS},
      {"four channels into a three-component stream", 1, 5, 4, 5, 3, JPEG_ERR_PROPS},
      {"a four-byte YCbCr buffer", 1, 3, 4, 3, 3, JPEG_ERR_PROPS},
      {"grey into a three-component YCbCr stream", 1, 4, 1, 3, 3, JPEG_SUCCESS},
      {"other, 4 bytes into 2 components", 1, 255, 4, 255, 2, JPEG_SUCCESS},
      {"a grey stream said to have 3 components", 0, 4, 1, 4, 3, JPEG_ERR_PROPS},
      {"a four-channel stream said to have 3", 0, 5, 4, 6, 3, JPEG_ERR_PROPS},
      {"a YCbCr stream said to have 4", 0, 2, 3, 3, 4, JPEG_ERR_PROPS},
      {"a grey stream of 1 into B,G,R", 0, 2, 3, 4, 1, JPEG_ERR_MEMORY},  // passes, then ends the garbage
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record r;
    r.p.dib_color = c.dib_color;
    r.p.dib_channels = c.dib_channels;
    r.p.jpg_color = c.jpg_color;
    r.p.jpg_channels = c.jpg_channels;
    r.p.jpg_subsampling = 0;
    // As in EntryChecks, only write rows need the writable output buffer.
    if (c.write) {
      r.p.jpg_bytes = r.out.data();
      r.p.jpg_size_bytes = int32_t(r.out.size());
    }
    EXPECT_EQ(c.write ? JpegCodecWrite(&r.p, 9) : JpegCodecRead(&r.p, 3), c.expected);
  }
}

// Codes 2 down to -30 each have their own text and -99 reads "Reserved"; 3, -31 and -50 check that
// codes just outside the range, or between -31 and -99, fall back to "Unknown error code".
TEST(JpegInterface, ErrorTexts) {
  const std::pair<int, const char*> texts[] = {
      {2, "ROI Success"}, {1, "Interrupt Success"}, {0, "Success"}, {-1, "Exception detected"},
      {-2, "Invalid Encoder"}, {-3, "Unsupported subsampling"}, {-4, "Unsupported bytes per pixel"},
      {-5, "Memory error"}, {-6, "Bad Huffman table"}, {-7, "Bad Quantization table"},
      {-8, "Invalid JPEG_PROPERTIES"}, {-9, "Error close file"}, {-10, "Invalid file name"}, {-11, "Error EOF"},
      {-12, "Not supported"}, {-13, "Not JPEG"}, {-14, "Error COMP"}, {-15, "Error SOF"}, {-16, "Error DNL"},
      {-17, "No Huffman table"}, {-18, "No Quantization table"}, {-19, "No frame"}, {-20, "Multiply frame"},
      {-21, "Data error"}, {-22, "No image"}, {-23, "File error"}, {-24, "Internal error"},
      {-25, "Bad RST marker"}, {-26, "Thumbnail too small"}, {-27, "Thumbnail has wrong color"},
      {-28, "Output buffer too small"}, {-29, "Unsupported frame was found"},
      {-30, "Error access to jpeg_comment buffer"}, {-99, "Reserved"}, {-50, "Unknown error code"},
      {3, "Unknown error code"}, {-31, "Unknown error code"},
  };
  for (auto [code, text] : texts) EXPECT_STREQ(JpegCodecErrorText(code), text) << code;
}

// The version record is a fixed set of values; build_tool is only required to exist, not to hold
// any particular text.
TEST(JpegInterface, VersionRecord) {
  const JPEG_VERSION* v = JpegCodecGetVersion();
  EXPECT_EQ(v->major, 1);
  EXPECT_EQ(v->minor, 5);
  EXPECT_EQ(v->build, 1);
  EXPECT_STREQ(v->library, "jcodec15l.lib");
  EXPECT_STREQ(v->version, "1.5.1");
  EXPECT_STREQ(v->internal_version, "[1.5.1.44]");
  EXPECT_STREQ(v->build_date, "May 30 2001");
  EXPECT_NE(v->build_tool, nullptr);
}

TEST(JpegInterface, InitSetsTheDefaults) {
  JPEG_IMAGE_PROPS p{};
  // Fills every byte before the state block with 0x5A, so each default checked below proves Init
  // wrote it rather than finding zeroed memory.
  std::memset(&p, 0x5A, offsetof(JPEG_IMAGE_PROPS, state));  // init overwrites every caller field
  ASSERT_EQ(JpegCodecInit(&p), 0);
  EXPECT_EQ(p.use_state, 0);
  EXPECT_EQ(p.dib_bytes, nullptr);
  EXPECT_EQ(p.dib_channels, 3);
  EXPECT_EQ(p.dib_color, JPEG_COLOR_BGR);
  EXPECT_EQ(p.jpg_channels, 3);
  EXPECT_EQ(p.jpg_color, JPEG_COLOR_YCBCR);
  EXPECT_EQ(p.jpg_subsampling, 1);
  EXPECT_EQ(p.color_conversion, 1);
  EXPECT_EQ(p.upsampling, 1);
  EXPECT_EQ(p.quality, 75);
  EXPECT_EQ(p.state.io_mode, -1);
  EXPECT_EQ(p.state.dct_method, 1);
  EXPECT_EQ(p.state.jfif_version, 0x0101);
  EXPECT_EQ(p.state.adobe_version, 100);
  // Zero here comes from the processor class the test registry pins, not from a detection the
  // codec makes.
  EXPECT_EQ(p.state.processor_class, 0);  // pinned by the tests' registry
  // Free succeeds on a record that never read a file, and leaves state.table null afterwards.
  EXPECT_EQ(JpegCodecFree(&p), 0);
  EXPECT_EQ(p.state.table, nullptr);
}

// A mode 1 read takes only the parameters, so no buffer is set. It reports the stream's colour and
// fills in the buffer colour and channels: a four-channel buffer for four-component streams, B,G,R
// otherwise. A caller who asked for YCbCr (dib_color_in 3) keeps it.
TEST(JpegInterface, ParameterReadDescribesTheColour) {
  struct Case {
    const char* name;
    EncodeOpts opts;
    int ch;
    int dib_color_in;
    int jpg_color, dib_color, dib_channels;
  };
  EncodeOpts cmyk, ycck, rgb, ycc, gray;
  cmyk.h0 = cmyk.v0 = 1;
  ycck.ycck = true;
  rgb.rgb = true;
  gray.grayscale = true;
  const Case cases[] = {
      {"Adobe CMYK", cmyk, 4, 2, JPEG_COLOR_QUAD, JPEG_COLOR_QUAD, 4},
      {"Adobe YCCK", ycck, 4, 2, JPEG_COLOR_YCC4, JPEG_COLOR_QUAD, 4},
      {"Adobe RGB", rgb, 3, 2, JPEG_COLOR_RGB, JPEG_COLOR_BGR, 3},
      {"JFIF YCbCr", ycc, 3, 2, JPEG_COLOR_YCBCR, JPEG_COLOR_BGR, 3},
      {"grey", gray, 3, 2, JPEG_COLOR_GRAY, JPEG_COLOR_BGR, 3},
      {"YCbCr into a YCbCr buffer", ycc, 3, 3, JPEG_COLOR_YCBCR, JPEG_COLOR_YCBCR, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A 16 x 8 picture with ch components, matching the width and height expected below.
    Bytes jpeg = jt::encode(16, 8, c.opts, c.ch);
    JPEG_IMAGE_PROPS p{};
    ASSERT_EQ(JpegCodecInit(&p), 0);
    p.jpg_bytes = jpeg.data();
    p.jpg_size_bytes = int32_t(jpeg.size());
    p.dib_color = c.dib_color_in;
    EXPECT_EQ(JpegCodecRead(&p, 1), 0);
    EXPECT_EQ(p.jpg_color, c.jpg_color);
    EXPECT_EQ(p.dib_color, c.dib_color);
    EXPECT_EQ(p.dib_channels, c.dib_channels);
    EXPECT_EQ(p.dib_subsampling, 0);  // the buffer's layout is the caller's
    EXPECT_EQ(p.jpg_width, 16);
    EXPECT_EQ(p.jpg_height, 8);
    JpegCodecFree(&p);
  }
}

// Checks that a parameter read made for a YCbCr buffer leaves no trace that a later full read into
// B,G,R would pick up.
TEST(JpegInterface, ARecordReadForAYCbCrBufferReadsIntoBGR) {
  // The parameters read for a YCbCr buffer, then the picture into a B,G,R buffer with the same
  // record: the same pixels as a record that asked for B,G,R from the start.
  Bytes jpeg = jt::encode(16, 8, EncodeOpts{}, 3);
  jt::Decoded want = jt::decode(jpeg, 3, {3, JPEG_COLOR_BGR, 0, false});
  ASSERT_EQ(want.rc, 0);
  JPEG_IMAGE_PROPS p{};
  ASSERT_EQ(JpegCodecInit(&p), 0);
  p.jpg_bytes = jpeg.data();
  p.jpg_size_bytes = int32_t(jpeg.size());
  p.dib_color = JPEG_COLOR_YCBCR;
  // Mode 1 fills the record's colour fields for a YCbCr buffer.
  ASSERT_EQ(JpegCodecRead(&p, 1), 0);
  jt::Dib dib(16, 8, {3, JPEG_COLOR_BGR, 0, false});
  p.dib_bytes = dib.data();
  p.dib_width = 16;
  p.dib_height = 8;
  p.dib_color = JPEG_COLOR_BGR;
  // Mode 3 then decodes the whole picture with the same record after the buffer fields were
  // changed.
  EXPECT_EQ(JpegCodecRead(&p, 3), 0);
  JpegCodecFree(&p);
  // guards_intact checks that the decode wrote nothing outside the buffer.
  EXPECT_TRUE(dib.guards_intact());
  EXPECT_TRUE(dib.image().px == want.img.px);
}

using jt::FailingAlloc;

// Sweeps the index of the failing allocation from 0 up. Each run does Init, a parameter read (mode
// 1) and a region read (mode 7), and must return JPEG_ERR_MEMORY with no live blocks left. The
// sweep stops once a run reaches JPEG_ROI_SUCCESS without the injected failure ever firing, and
// 200 bounds it.
TEST(JpegInterface, EveryAllocationFailureIsMemoryErrorWithoutLeaks) {
  EncodeOpts o;
  o.progressive = true;
  Bytes jpeg = jt::encode(37, 29, o);
  std::vector<uint8_t> dib(37 * 29 * 3);
  bool completed = false;
  for (int n = 0; n < 200 && !completed; ++n) {
    FailingAlloc fa;
    fa.fail_at = n;
    JpegAllocHooks hooks{FailingAlloc::alloc, FailingAlloc::release, &fa};
    jpeg_set_alloc_hooks(&hooks);
    JPEG_IMAGE_PROPS p{};
    int rc = JpegCodecInit(&p);
    if (rc == 0) {
      p.jpg_bytes = jpeg.data();
      p.jpg_size_bytes = int32_t(jpeg.size());
      rc = JpegCodecRead(&p, 1);
      if (rc == 0) {
        p.dib_bytes = dib.data();
        p.dib_width = 30;
        p.dib_height = 20;
        // The region spans 35 - 5 = 30 columns and 25 - 5 = 20 rows, the same size as the buffer
        // set just above.
        p.state.roi = JpegRect{5, 5, 35, 25};
        rc = JpegCodecRead(&p, 7);
        // Comparing fa.count with n tells a run that succeeded because allocation n was never
        // attempted from one that got past a failure.
        if (rc == JPEG_ROI_SUCCESS) completed = fa.count <= n;
      }
      JpegCodecFree(&p);
    }
    // Removed before the checks, so a failed expectation cannot leave the hooks installed for
    // later tests.
    jpeg_set_alloc_hooks(nullptr);
    if (!completed) {
      EXPECT_EQ(rc, JPEG_ERR_MEMORY) << "allocation " << n;
    }
    EXPECT_EQ(fa.live, 0) << "allocation " << n;
  }
  EXPECT_TRUE(completed);
}

// A progressive decode takes its coefficient buffer from the working memory an earlier image
// (read or written) left. Decodes of pictures that grow and shrink in turn, one without its DC
// scan among them (no scan clears its blocks: their coefficients are the cleared buffer's), with
// progressive writes between them, on two threads at once, give the pixels of decodes on fresh
// memory (a test's allocation hooks see every block come back, so nothing is kept under them).
TEST(JpegInterface, ProgressiveDecodesInTurnGiveThePixelsOfFreshMemory) {
  EncodeOpts o;
  o.progressive = true;
  // Three progressive pictures of different sizes, so successive decodes need a larger, then a
  // smaller, then a larger coefficient buffer.
  std::vector<Bytes> files = {jt::encode(200, 136, o), jt::encode(40, 24, o), jt::encode(120, 300, o)};
  // without its first scan (the DC of every component), which clears each block it decodes
  std::vector<jt::Segment> segs = jt::split(files[2]);
  // Finds the first start-of-scan segment (marker 0xDA), which is the DC scan; dropping it gives
  // the fourth file.
  size_t sos = 0;
  while (sos < segs.size() && segs[sos].marker != 0xDA) ++sos;
  ASSERT_LT(sos, segs.size());
  segs.erase(segs.begin() + std::ptrdiff_t(sos));
  files.push_back(jt::join(segs));
  const jt::Image& written = jt::source(96, 80, 3);
  jt::WriteOpts wo;
  wo.progressive = true;
  FailingAlloc fa;
  // The reference decodes run under counting hooks; live returning to 0 shows no block outlives a
  // decode.
  JpegAllocHooks hooks{FailingAlloc::alloc, FailingAlloc::release, &fa};
  jpeg_set_alloc_hooks(&hooks);
  std::vector<jt::Decoded> fresh;
  for (const Bytes& f : files) fresh.push_back(jt::decode(f));
  jpeg_set_alloc_hooks(nullptr);
  EXPECT_EQ(fa.live, 0);
  for (const jt::Decoded& d : fresh) EXPECT_EQ(d.rc, 0);
  // One counter per thread, each written only by its own thread.
  int mismatches[2] = {0, 0};
  auto reader = [&](int id) {
    for (int i = 0; i < 12; ++i) {
      // Thread 0 starts at file 0 and thread 1 at file 1, so the two threads usually decode
      // different files at the same moment; twelve turns go through the four files three times.
      const size_t k = size_t(i + id) % files.size();
      const jt::Decoded d = jt::decode(files[k]);
      if (d.rc != fresh[k].rc || d.img.px != fresh[k].img.px || !d.guards) ++mismatches[id];
      // On turns 3, 7 and 11 a progressive write runs between decodes; an empty stream counts as a
      // mismatch.
      if (i % 4 == 3 && jt::write(written, wo).jpeg.empty()) ++mismatches[id];
    }
  };
  std::thread a(reader, 0), b(reader, 1);
  a.join();
  b.join();
  EXPECT_EQ(mismatches[0], 0);
  EXPECT_EQ(mismatches[1], 0);
}

TEST(JpegInterface, CloseFailureIsReportedAndTheTableStillReleased) {
  EncodeOpts o;
  jt::MemFiles files;
  files.files["a.jpg"] = jt::encode(16, 16, o);
  files.fail_close = true;
  JpegFileOps ops = files.ops();
  JPEG_IMAGE_PROPS p{};
  ASSERT_EQ(JpegCodecInit(&p), 0);
  p.state.file_ops = &ops;
  p.jpg_file = "a.jpg";
  ASSERT_EQ(JpegCodecRead(&p, 0), 0);  // leaves the file open
  // Free reports the close failure, yet the next lines show the table was still released and close
  // was tried exactly once.
  EXPECT_EQ(JpegCodecFree(&p), JPEG_ERR_CLOSE);
  EXPECT_EQ(p.state.table, nullptr);
  EXPECT_EQ(files.closes, 1);

  // a read that must close its file reports the failure too
  ASSERT_EQ(JpegCodecInit(&p), 0);
  p.state.file_ops = &ops;
  p.jpg_file = "a.jpg";
  std::vector<uint8_t> dib(16 * 16 * 3);
  p.dib_bytes = dib.data();
  p.dib_width = 16;
  p.dib_height = 16;
  // Mode 2 closes the file itself, so the failure comes from Read; Free then returns 0 because no
  // file is left open.
  EXPECT_EQ(JpegCodecRead(&p, 2), JPEG_ERR_CLOSE);
  EXPECT_EQ(JpegCodecFree(&p), 0);
}

// An in-memory file layer that can fail on purpose gives each file error, or shows where a short
// or cut-off input is still read in full.
TEST(JpegInterface, FileFailures) {
  EncodeOpts o;
  Bytes jpeg = jt::encode(37, 29, o);
  std::vector<uint8_t> dib(37 * 29 * 3);
  struct Case {
    const char* name;
    void (*set)(jt::MemFiles&, size_t size);
    int mode;
    int expected;
  };
  const Case cases[] = {
      {"missing file", [](jt::MemFiles& f, size_t) { f.files.clear(); }, 2, JPEG_ERR_FILENAME},
      {"one-byte reads", [](jt::MemFiles& f, size_t) { f.max_read = 1; }, 2, 0},
      {"end inside the entropy data", [](jt::MemFiles& f, size_t n) { f.eof_at = int64_t(n) - 300; }, 2, JPEG_ERR_EOF},
      {"end between segments", [](jt::MemFiles& f, size_t n) { f.eof_at = int64_t(n) - 2; }, 2, 0},
      {"end inside a segment", [](jt::MemFiles& f, size_t) { f.eof_at = 30; }, 2, JPEG_ERR_DATA},
      {"seek failure after the parameters", [](jt::MemFiles& f, size_t) { f.fail_seek = true; }, 0, JPEG_ERR_FILE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jt::MemFiles files;
    files.files["p.jpg"] = jpeg;
    // Receives the stream size so end-of-file positions can be set from the end: size - 300 falls
    // inside the entropy data, size - 2 after the last segment read.
    c.set(files, jpeg.size());
    JpegFileOps ops = files.ops();
    JPEG_IMAGE_PROPS p{};
    ASSERT_EQ(JpegCodecInit(&p), 0);
    p.state.file_ops = &ops;
    p.jpg_file = "p.jpg";
    p.dib_bytes = dib.data();
    p.dib_width = 37;
    p.dib_height = 29;
    EXPECT_EQ(JpegCodecRead(&p, c.mode), c.expected);
    JpegCodecFree(&p);
    // Opens and closes must balance whatever the read returned, error cases included.
    EXPECT_EQ(files.opens, files.closes);
  }
}

// Fixture that provides the headless platform and the dir used to place files for the resolver
// test.
class JpegModule : public veldra_test::HeadlessTest {};

TEST_F(JpegModule, ResolvesInitFreeAndReadByOrdinal) {
  // Registration comes first, then the module is loaded by name and its entry points are looked up
  // by ordinal.
  jpeg_register_module();
  plat::IModuleRegistry& reg = plat::get().modules();
  plat::ModuleHandle h = reg.load("JCODEC15");
  ASSERT_NE(h, 0u);
  // Ordinals 2, 3 and 4 map to Init, Free and Read.
  EXPECT_EQ(reg.proc(h, 2), reinterpret_cast<void*>(&JpegCodecInit));
  EXPECT_EQ(reg.proc(h, 3), reinterpret_cast<void*>(&JpegCodecFree));
  EXPECT_EQ(reg.proc(h, 4), reinterpret_cast<void*>(&JpegCodecRead));
  // a call through the ordinal works like the direct one
  using InitFn = int32_t (*)(JPEG_IMAGE_PROPS*);
  using FreeFn = int32_t (*)(JPEG_IMAGE_PROPS*);
  JPEG_IMAGE_PROPS p{};
  // The pointer is cast back to the function's own type before the call, as a caller resolving by
  // ordinal would do.
  EXPECT_EQ(reinterpret_cast<InitFn>(reg.proc(h, 2))(&p), 0);
  EXPECT_EQ(reinterpret_cast<FreeFn>(reg.proc(h, 3))(&p), 0);
}

TEST_F(JpegModule, ReadsAFileThroughThePathResolver) {
  EncodeOpts o;
  Bytes jpeg = jt::encode(37, 29, o);
  // The file is stored as "SYSTEM/Pic.JPG" but opened as "system\\pic.jpg": the lookup has to
  // ignore letter case and accept backslash separators.
  dir.write("SYSTEM/Pic.JPG", std::string(jpeg.begin(), jpeg.end()));
  jt::Decoded mem = jt::decode(jpeg, 3);
  JPEG_IMAGE_PROPS p{};
  ASSERT_EQ(JpegCodecInit(&p), 0);
  p.jpg_file = "system\\pic.jpg";
  jt::Dib dib(37, 29, {});
  p.dib_bytes = dib.data();
  p.dib_width = 37;
  p.dib_height = 29;
  EXPECT_EQ(JpegCodecRead(&p, 2), 0);
  EXPECT_EQ(JpegCodecFree(&p), 0);
  // Pixels must equal a memory decode of the same stream, so reading through the file path changes
  // nothing.
  EXPECT_TRUE(dib.image().px == mem.img.px);
}

}  // namespace
