// The libav* film decoder's sound track on the headless device: aviwrite films with a 441 Hz
// tone, played on the fake clock while the device records what it mixes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "plat/audio.h"
#include "plat/platform.h"
#include "plat/video.h"
#include "tests/support/headless_fixture.h"
#include "tools/aviwrite/aviwrite.h"

namespace {

constexpr int32_t kFps = 10;
constexpr uint32_t kHz = 441;
constexpr double kFrameRate = plat::kMixRate;           // stereo frames per second
constexpr double kFilmFrame = kFrameRate / kFps;        // device frames per film frame
constexpr size_t kNone = static_cast<size_t>(-1);
constexpr int kLoud = 1000;  // well above rounding noise, well below the tone's peaks

// The left channel of what the device mixed.
class Heard {
 public:
  explicit Heard(const std::vector<int16_t>& stereo) {
    for (size_t i = 0; i < stereo.size(); i += 2) left_.push_back(stereo[i]);
  }
  size_t frames() const { return left_.size(); }
  // The first and last frame at or after from that the tone reaches (kNone: silent).
  size_t firstLoud(size_t from = 0) const {
    for (size_t i = from; i < left_.size(); ++i)
      if (std::abs(left_[i]) > kLoud) return i;
    return kNone;
  }
  size_t lastLoud() const {
    for (size_t i = left_.size(); i-- > 0;)
      if (std::abs(left_[i]) > kLoud) return i;
    return kNone;
  }
  // The tone's frequency between two frames, from its sign changes (exact zeros skipped).
  double hz(size_t from, size_t to) const {
    int crossings = 0, sign = 0;
    for (size_t i = from; i <= to && i < left_.size(); ++i) {
      const int s = (left_[i] > 0) - (left_[i] < 0);
      if (s == 0) continue;
      if (sign != 0 && s != sign) ++crossings;
      sign = s;
    }
    return crossings / 2.0 / ((to - from) / kFrameRate);
  }

 private:
  std::vector<int16_t> left_;
};

class FilmSound : public veldra_test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    if (!plat::videoDecodingBuilt()) GTEST_SKIP() << "built with VELDRA_VIDEO off";
    ASSERT_NE(hp().headlessAudio(), nullptr);
    audio().startRecording();
  }
  plat::HeadlessAudio& audio() { return *hp().headlessAudio(); }
  Heard heard() { return Heard(audio().recording()); }

  // A tone film of `frames` frames (and `sound` frames' worth of sound, 0: as many) opened.
  std::unique_ptr<plat::IVideoDecoder> play(int32_t frames, int32_t sound = 0, uint16_t tag = 1) {
    aviwrite::Options o{.width = 32, .height = 32, .fps = kFps, .frames = frames, .audio = true, .toneHz = kHz};
    o.audioTag = tag;
    o.soundFrames = sound;
    EXPECT_TRUE(aviwrite::writeFile(dir.hostPath("tone.avi"), o));
    auto d = plat::makeLibavVideoDecoder();
    plat::VideoInfo info;
    EXPECT_EQ(d->open("tone.avi", info), plat::VideoOpen::Ok);
    EXPECT_TRUE(info.hasAudio);
    return d;
  }
  plat::VideoFrame next(plat::IVideoDecoder& d) { return d.next(surface.data(), 64, {0xF800, 0x07E0, 0x001F}, {0, 0, 32, 32}); }

  std::vector<uint16_t> surface = std::vector<uint16_t>(32 * 32);
};

TEST_F(FilmSound, ToneIsHeardInStepWithThePictureUntilTheEnd) {
  struct Case {
    int32_t frames, sound;
  } cases[] = {{8, 8}, {5, 10}};  // the second's sound goes on past its picture
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    TearDown();
    SetUp();
    auto d = play(c.frames, c.sound);
    EXPECT_EQ(d->takeError(), "");
    ASSERT_EQ(d->start(), 0);
    for (int k = 0; k < c.frames; ++k) {
      ASSERT_EQ(next(*d), plat::VideoFrame::Ok) << k;
      EXPECT_EQ(d->times().startMs, k * 100) << "no frame dropped";
      // Frame k shows when k film frames of sound have been heard.
      EXPECT_NEAR(static_cast<double>(heard().frames()), k * kFilmFrame, kFilmFrame / 10) << "frame " << k;
    }
    ASSERT_EQ(next(*d), plat::VideoFrame::End);
    const size_t atEnd = heard().frames();
    hp().fakeClock().advance(300);
    const Heard h = heard();
    ASSERT_NE(h.firstLoud(), kNone);
    EXPECT_LT(h.firstLoud(), kFilmFrame / 10) << "the tone starts with the first frame";
    EXPECT_NEAR(static_cast<double>(h.lastLoud() - h.firstLoud()), c.frames * kFilmFrame, kFilmFrame / 10)
        << "the sound to the end of the last frame, and no further";
    EXPECT_NEAR(h.hz(h.firstLoud(), h.lastLoud()), kHz, 2);
    EXPECT_EQ(h.firstLoud(atEnd), kNone) << "nothing after the end";
    EXPECT_GT(h.frames(), atEnd + 2 * kFilmFrame) << "the device went on mixing";
    EXPECT_EQ(d->takeError(), "");
  }
}

TEST_F(FilmSound, PictureFollowsTheSoundNotThePlatformClock) {
  auto d = play(5);
  ASSERT_EQ(d->start(), 0);
  ASSERT_EQ(next(*d), plat::VideoFrame::Ok);
  // The device runs 50 ms ahead of the platform clock (as a sound card's own crystal may).
  for (int i = 0; i < 5; ++i) audio().pullPeriod();
  const uint32_t t0 = hp().clock().ms();
  ASSERT_EQ(next(*d), plat::VideoFrame::Ok);
  EXPECT_EQ(d->times().startMs, 100);
  EXPECT_NEAR(static_cast<double>(hp().clock().ms() - t0), 50, 10) << "frame 1 came when 100 ms had been heard";
}

TEST_F(FilmSound, SkippingStopsTheSound) {
  for (int shown : {1, 4}) {
    SCOPED_TRACE(shown);
    TearDown();
    SetUp();
    auto d = play(10);
    ASSERT_EQ(d->start(), 0);
    for (int k = 0; k < shown; ++k) ASSERT_EQ(next(*d), plat::VideoFrame::Ok);
    hp().fakeClock().advance(50);  // the player looks at its input halfway through the frame
    const size_t atSkip = heard().frames();
    d->close();
    hp().fakeClock().advance(300);
    const Heard h = heard();
    ASSERT_NE(h.lastLoud(), kNone);
    EXPECT_GT(h.lastLoud() + kFilmFrame / 10, atSkip) << "the tone played up to the skip";
    EXPECT_EQ(h.firstLoud(atSkip), kNone) << "and not a sample after it";
    EXPECT_GT(h.frames(), atSkip + 2 * kFilmFrame) << "the device went on mixing";
  }
}

TEST_F(FilmSound, SeekMovesTheSoundWithThePicture) {
  auto d = play(10);
  ASSERT_EQ(d->start(), 0);
  ASSERT_EQ(next(*d), plat::VideoFrame::Ok);
  ASSERT_EQ(next(*d), plat::VideoFrame::Ok);
  const size_t atSeek = heard().frames();
  d->seekMs(600);
  for (int k = 6; k < 10; ++k) {
    ASSERT_EQ(next(*d), plat::VideoFrame::Ok);
    EXPECT_EQ(d->times().startMs, k * 100);
    EXPECT_NEAR(static_cast<double>(heard().frames() - atSeek), (k - 6) * kFilmFrame, kFilmFrame / 10);
  }
  ASSERT_EQ(next(*d), plat::VideoFrame::End);
  const Heard h = heard();
  const size_t from = h.firstLoud(atSeek);
  ASSERT_NE(from, kNone);
  EXPECT_NEAR(static_cast<double>(h.lastLoud() - from), 4 * kFilmFrame, kFilmFrame / 10) << "600 ms to 1 s";
  EXPECT_NEAR(h.hz(from, h.lastLoud()), kHz, 2);
}

TEST_F(FilmSound, UndecodableTrackPlaysSilentOnThePlatformClockWithOneNote) {
  auto d = play(5, 0, 0x7777);
  const std::string note = d->takeError();
  EXPECT_NE(note.find("film sound track not played"), std::string::npos) << note;
  EXPECT_EQ(d->takeError(), "") << "said once";
  ASSERT_EQ(d->start(), 0);
  const uint32_t t0 = hp().clock().ms();
  for (int k = 0; k < 5; ++k) {
    ASSERT_EQ(next(*d), plat::VideoFrame::Ok);
    EXPECT_EQ(hp().clock().ms() - t0, static_cast<uint32_t>(k * 100));
  }
  EXPECT_EQ(next(*d), plat::VideoFrame::End);
  d->seekMs(200);
  EXPECT_EQ(next(*d), plat::VideoFrame::Ok);
  EXPECT_EQ(d->takeError(), "") << "neither the end nor a seek says it again";
  EXPECT_EQ(heard().firstLoud(), kNone);
}

}  // namespace
