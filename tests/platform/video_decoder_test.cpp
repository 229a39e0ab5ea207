// The libav* film decoder on aviwrite films, on the fake clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plat/platform.h"
#include "plat/video.h"
#include "tests/support/child_process.h"
#include "tests/support/headless_fixture.h"
#include "tools/aviwrite/aviwrite.h"

namespace {

// Channel masks for three 16-bit layouts. In k655 red takes six bits.
constexpr plat::PixelMasks k565{0xF800, 0x07E0, 0x001F};
constexpr plat::PixelMasks k555{0x7C00, 0x03E0, 0x001F};
constexpr plat::PixelMasks k655{0xFC00, 0x03E0, 0x001F};
// Fill value for the surface, so any pixel the decoder writes can be told apart.
constexpr uint16_t kSentinel = 0x1234;

// Each channel of a within one step of its width of b.
::testing::AssertionResult closePixel(uint16_t a, uint16_t b, plat::PixelMasks m) {
  // Each channel is shifted down by its mask's trailing zero count. For example, green 0x07E0
  // shifts by 5 and yields 0 to 63. Channels more than one step apart fail. ctz needs a nonzero
  // mask, and every mask passed here is nonzero.
  for (uint32_t mask : {m.red, m.green, m.blue}) {
    const int low = __builtin_ctz(mask);
    const int ca = static_cast<int>((a & mask) >> low), cb = static_cast<int>((b & mask) >> low);
    if (ca - cb > 1 || cb - ca > 1)
      return ::testing::AssertionFailure() << std::hex << "pixel 0x" << a << " expected 0x" << b;
  }
  return ::testing::AssertionSuccess();
}

class VideoPlayback : public veldra_test::HeadlessTest {
 protected:
  // The movie folder is made first so that names under "movie/" can be written.
  void film(const char* name, aviwrite::Options o) {
    dir.mkdir("movie");
    ASSERT_TRUE(aviwrite::writeFile(dir.hostPath(name), o));
  }

  // An 800×600 surface of 16-bit pixels, all set to the sentinel. Its pitch is 800 × 2 = 1600
  // bytes.
  std::vector<uint16_t> surface = std::vector<uint16_t>(800 * 600, kSentinel);
  uint16_t at(int x, int y) const { return surface[static_cast<size_t>(y) * 800 + x]; }
  plat::VideoFrame next(plat::IVideoDecoder& d, plat::Rect r, plat::PixelMasks m = k565) {
    // 1600 is the surface's row pitch in bytes.
    return d.next(surface.data(), 1600, m, r);
  }
  // Every pixel outside r still holds the sentinel.
  bool untouchedOutside(plat::Rect r) const {
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if ((x < r.left || x >= r.right || y < r.top || y >= r.bottom) && at(x, y) != kSentinel) return false;
    return true;
  }
};

// A 64×48 film at 10 fps with 5 frames lasts 5 × 100 = 500 ms.
TEST_F(VideoPlayback, Decoder) {
  if (!plat::videoDecodingBuilt()) GTEST_SKIP() << "built with VELDRA_VIDEO off";
  film("movie/title.avi", {.width = 64, .height = 48, .fps = 10, .frames = 5});
  auto d = plat::makeLibavVideoDecoder();
  plat::VideoInfo info;
  // The name differs in case and uses a backslash, so it is only found through the resolver.
  ASSERT_EQ(d->open("MOVIE\\Title.avi", info), plat::VideoOpen::Ok);  // through the resolver
  EXPECT_EQ(info.width, 64);
  EXPECT_EQ(info.height, 48);
  EXPECT_TRUE(info.hasVideo);
  EXPECT_FALSE(info.hasAudio);
  EXPECT_EQ(info.durationMs, 500u);
  EXPECT_EQ(d->durationMs(), 500u);

  // Before start, next gives NoFrame.
  EXPECT_EQ(next(*d, {0, 0, 64, 48}), plat::VideoFrame::NoFrame) << "not started";
  ASSERT_EQ(d->start(), 0);
  // The clock is the fake one. At 10 fps frame k is due at k × 100 ms, and next waits until then,
  // advancing the fake clock.
  const uint32_t t0 = hp().clock().ms();
  // The rectangle is the film's own 64×48 size placed at (10, 20), so no scaling happens.
  const plat::Rect r{10, 20, 74, 68};
  for (int k = 0; k < 5; ++k) {
    ASSERT_EQ(next(*d, r), plat::VideoFrame::Ok) << k;
    EXPECT_EQ(hp().clock().ms() - t0, static_cast<uint32_t>(k * 100)) << "waits until frame " << k << " is due";
    EXPECT_EQ(d->times().startMs, k * 100);
    // Sample points are compared with the pattern colour packed for 565, allowing one step per
    // channel.
    for (auto [x, y] : {std::pair{4, 4}, {40, 4}, {20, 40}, {60, 44}})
      EXPECT_TRUE(closePixel(at(r.left + x, r.top + y), plat::videoPack16(aviwrite::patternColour(k, x, y), k565), k565))
          << "frame " << k << " at " << x << "," << y;
  }
  EXPECT_TRUE(untouchedOutside(r));
  // End repeats once the last frame is past.
  EXPECT_EQ(next(*d, r), plat::VideoFrame::End);
  EXPECT_EQ(next(*d, r), plat::VideoFrame::End);
  EXPECT_EQ(d->takeError(), "");
  d->close();
  EXPECT_EQ(next(*d, r), plat::VideoFrame::NoFrame);
}

TEST_F(VideoPlayback, DecoderLateCallerSeekAndOtherLayouts) {
  if (!plat::videoDecodingBuilt()) GTEST_SKIP() << "built with VELDRA_VIDEO off";
  film("late.avi", {.width = 32, .height = 32, .fps = 10, .frames = 10, .audio = true});
  auto d = plat::makeLibavVideoDecoder();
  plat::VideoInfo info;
  ASSERT_EQ(d->open("late.avi", info), plat::VideoOpen::Ok);
  EXPECT_TRUE(info.hasAudio);
  ASSERT_EQ(d->start(), 0);
  const plat::Rect r{0, 0, 32, 32};
  // After 250 ms the frames at 0, 100 and 200 are all due. A single next gives the one at 200
  // rather than the one at 0.
  hp().fakeClock().advance(250);
  ASSERT_EQ(next(*d, r), plat::VideoFrame::Ok);
  EXPECT_EQ(d->times().startMs, 200) << "a late caller gets the newest due frame";

  // A seek to 700 ms gives frame 7. This call also draws in the 555 layout.
  d->seekMs(700);
  ASSERT_EQ(next(*d, r, k555), plat::VideoFrame::Ok);
  EXPECT_EQ(d->times().startMs, 700);
  EXPECT_TRUE(closePixel(at(20, 20), plat::videoPack16(aviwrite::patternColour(7, 20, 20), k555), k555));

  d->seekMs(-50);  // clamped to the start
  ASSERT_EQ(next(*d, r, k655), plat::VideoFrame::Ok);
  EXPECT_EQ(d->times().startMs, 0);
  EXPECT_TRUE(closePixel(at(20, 20), plat::videoPack16(aviwrite::patternColour(0, 20, 20), k655), k655));

  // The last frame of 10 starts at (10 − 1) × 100 = 900 ms. The next call after it gives End.
  d->seekMs(1'000'000);  // clamped to the last moment
  ASSERT_EQ(next(*d, r), plat::VideoFrame::Ok);
  EXPECT_EQ(d->times().startMs, 900);
  EXPECT_EQ(next(*d, r), plat::VideoFrame::End);

  // The 24-bit road gives the pattern's bytes in B, G, R order.
  d->seekMs(300);
  // A 32-pixel row at 3 bytes a pixel has a pitch of 96, so pixel (20, 20) starts at byte 20 × 96
  // + 20 × 3.
  std::vector<uint8_t> rgb(32 * 3 * 32, 0);
  ASSERT_EQ(d->next24(rgb.data(), 96, r), plat::VideoFrame::Ok);
  const uint32_t c = aviwrite::patternColour(3, 20, 20);
  const uint8_t* p = &rgb[20 * 96 + 20 * 3];
  // The first byte matches the colour's low byte, which is blue, since videoPack16 treats 0xFF0000
  // as red.
  EXPECT_NEAR(p[0], c & 0xFF, 2);
  EXPECT_NEAR(p[1], (c >> 8) & 0xFF, 2);
  EXPECT_NEAR(p[2], (c >> 16) & 0xFF, 2);
}

TEST_F(VideoPlayback, DecoderScalesALargeFilmAndNeverWritesOutsideItsRectangle) {
  if (!plat::videoDecodingBuilt()) GTEST_SKIP() << "built with VELDRA_VIDEO off";
  // 1024×768 does not fit 800×600. Scaled by 800/1024 it gives exactly 800×600, which is what the
  // info reports.
  film("big.avi", {.width = 1024, .height = 768, .fps = 5, .frames = 2});
  auto d = plat::makeLibavVideoDecoder();
  plat::VideoInfo info;
  ASSERT_EQ(d->open("big.avi", info), plat::VideoOpen::Ok);
  EXPECT_EQ(info.width, 800);
  EXPECT_EQ(info.height, 600);
  ASSERT_EQ(d->start(), 0);
  // The converter made for the first frame has remarks of its own: libav*'s notes stay off stderr.
  testing::internal::CaptureStderr();
  const plat::VideoFrame first = next(*d, {0, 0, 800, 600});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(first, plat::VideoFrame::Ok);
  // Block (0, 0) of the film still leads the picture; the far corner holds the last block.
  EXPECT_TRUE(closePixel(at(2, 2), plat::videoPack16(aviwrite::patternColour(0, 0, 0), k565), k565));
  // The film's last block, at (1023, 767), lands at the surface's far corner, which shows the
  // whole frame was scaled rather than cropped.
  EXPECT_TRUE(closePixel(at(797, 597), plat::videoPack16(aviwrite::patternColour(0, 1023, 767), k565), k565));

  // A rectangle smaller than the frame gets the frame's top-left part, nothing more.
  std::fill(surface.begin(), surface.end(), kSentinel);
  // A 200×100 rectangle, smaller than the 800×600 frame.
  const plat::Rect small{100, 50, 300, 150};
  ASSERT_EQ(next(*d, small), plat::VideoFrame::Ok);
  EXPECT_TRUE(untouchedOutside(small));
  EXPECT_NE(at(100, 50), kSentinel);
}

TEST_F(VideoPlayback, DecoderRefusals) {
  plat::VideoInfo info;
  auto d = plat::makeLibavVideoDecoder();
  EXPECT_EQ(d->open("movie\\missing.avi", info), plat::VideoOpen::NotFound);
  dir.write("notes.avi", "this is a text file, not a film\n");
  // A file that exists but is no film gives CannotOpen, and the info width stays 0.
  EXPECT_EQ(d->open("notes.avi", info), plat::VideoOpen::CannotOpen);
  EXPECT_EQ(info.width, 0);
  // start after a failed open gives kVideoStartNoBuffers.
  EXPECT_EQ(d->start(), plat::kVideoStartNoBuffers);
  EXPECT_EQ(next(*d, {0, 0, 10, 10}), plat::VideoFrame::NoFrame);

  // The decoder of a build with VELDRA_VIDEO off skips every film.
  film("ok.avi", {});
  // Even with decoding off, a missing file is told apart from one that exists.
  auto off = plat::makeNoVideoDecoder();
  EXPECT_EQ(off->open("ok.avi", info), plat::VideoOpen::CannotOpen);
  EXPECT_EQ(off->open("gone.avi", info), plat::VideoOpen::NotFound);
  // An empty rectangle means every pixel must still hold the sentinel: nothing was drawn.
  EXPECT_TRUE(untouchedOutside({0, 0, 0, 0}));
}

// libav* is loaded at the first film: where its libraries cannot be loaded, the program still
// runs, and each film is skipped (CannotOpen) with the loader's reason for the log. This process
// has them, so the case runs again in a child whose library path leads first to a folder where
// every libavutil.so.N is no library at all.
TEST_F(VideoPlayback, WithoutLoadableLibrariesAFilmIsSkippedWithTheReason) {
  if (!plat::videoDecodingBuilt()) GTEST_SKIP() << "built with VELDRA_VIDEO off";
  film("ok.avi", {});
  // Set only in the child started below, where every libavutil found first is a text file.
  if (std::getenv("VELDRA_TEST_LIBAV_BROKEN")) {
    auto d = plat::makeLibavVideoDecoder();
    plat::VideoInfo info;
    EXPECT_EQ(d->open("gone.avi", info), plat::VideoOpen::NotFound);
    EXPECT_EQ(d->open("ok.avi", info), plat::VideoOpen::CannotOpen);
    EXPECT_FALSE(info.hasVideo);
    const std::string why = d->takeError();
    // rfind from position 0 checks that the message begins with this prefix.
    EXPECT_EQ(why.rfind("films cannot be decoded here: ", 0), 0u) << why;
    EXPECT_NE(why.find("libavutil.so."), std::string::npos) << why;
    EXPECT_EQ(d->start(), plat::kVideoStartNoBuffers);
    // A second open gives the same refusal.
    EXPECT_EQ(d->open("ok.avi", info), plat::VideoOpen::CannotOpen) << "the same answer again";
    return;
  }
  const std::filesystem::path libs = dir.hostPath("libs");
  std::filesystem::create_directories(libs);
  // Fake libavutil.so.50 to .79, each one a text file.
  for (int major = 50; major < 80; ++major)
    std::ofstream(libs / ("libavutil.so." + std::to_string(major))) << "not a library\n";
  // /proc/self/exe is this test program. It is rerun with a filter selecting only this case.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const int pid = veldra_test::startProcess(
      self, {self, "--gtest_filter=VideoPlayback.WithoutLoadableLibrariesAFilmIsSkippedWithTheReason"},
      {{"VELDRA_TEST_LIBAV_BROKEN", "1"}, {"LD_LIBRARY_PATH", libs.string()}});
  ASSERT_GT(pid, 0);
  // The parent waits up to 25000 ms, stops a child still running, and needs exit status 0.
  const std::optional<int> status = veldra_test::waitProcess(pid, 25000);
  if (!status) veldra_test::stopProcess(pid);
  EXPECT_EQ(status, 0) << "the child's case failed (its output is above)";
}

// Sizes are fitted inside 800×600 keeping the aspect, and never enlarged. For example, 1600×600
// scaled by 800/1600 gives 800×300, and 700×1400 scaled by 600/1400 gives 300×600. For 4096×1 the
// height, about 0.2 after scaling, stays 1.
TEST(VideoFit, ScalesDownKeepingTheAspect) {
  struct Case {
    int32_t w, h, ew, eh;
  } cases[] = {{640, 480, 640, 480}, {800, 600, 800, 600}, {1024, 768, 800, 600}, {1600, 600, 800, 300},
               {700, 1400, 300, 600}, {4096, 1, 800, 1}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    // Preset to −1, so an output the function never writes fails the check.
    int32_t w = -1, h = -1;
    plat::videoFitSize(c.w, c.h, w, h);
    EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
  }
  // Colours are 0xRRGGBB. White fills every 565 bit, and full red or full green fills just that
  // channel's mask.
  EXPECT_EQ(plat::videoPack16(0xFFFFFF, k565), 0xFFFF);
  EXPECT_EQ(plat::videoPack16(0xFF0000, k555), 0x7C00);
  EXPECT_EQ(plat::videoPack16(0x00FF00, k655), 0x03E0);
  // Masks wider than 16 bits are refused, and so are red and green masks that overlap.
  EXPECT_FALSE(plat::videoMasksUsable({0xFF0000, 0xFF00, 0xFF}));
  EXPECT_FALSE(plat::videoMasksUsable({0xF800, 0xF800, 0x1F}));
  EXPECT_TRUE(plat::videoMasksUsable(k565));
}

}  // namespace
