// The SOUND module on the headless device: what comes out of the mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "audio/sound/music_backend.h"
#include "audio/sound/music_mp3.h"
#include "audio/sound/sound_channel.h"
#include "tests/audio/wav_builder.h"
#include "tests/core/pak_fixture.h"
#include "tests/support/fake_pcm_chain.h"

namespace {

using Samples = std::vector<int16_t>;

// Fixture for the mixer tests: it runs on the headless platform's audio device, and each test
// drives mixing by advancing the fake clock.
class SoundMix : public pak_test::PakTest {
 protected:
  // The assertion stops a test before dev() would dereference a missing headless device.
  void SetUp() override {
    PakTest::SetUp();
    ASSERT_NE(hp().headlessAudio(), nullptr);
  }
  plat::HeadlessAudio& dev() { return *hp().headlessAudio(); }
  // Mixes ms of output and returns the left channel of it.
  Samples play(uint32_t ms) {
    // Clearing before starting means the result holds only the samples mixed during this call's
    // clock advance.
    dev().clearRecording();
    dev().startRecording();
    // Mixing happens only as the fake clock moves, so ms of clock time yields ms of output.
    hp().fakeClock().advance(ms);
    const std::vector<int16_t> rec = dev().recording();
    dev().stopRecording();
    Samples left;
    // The recording is interleaved stereo, so even indices are the left channel; the i + 1 bound
    // drops a trailing unpaired sample.
    for (size_t i = 0; i + 1 < rec.size(); i += 2) left.push_back(rec[i]);
    return left;
  }
  // Counts sign changes, with zero counted as non-negative, so a tone of f Hz gives about 2f
  // crossings per second.
  static int crossings(const Samples& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
  }
  // Largest absolute value in [from, min(to, size)); the cast to int lets -32768 give 32768
  // without overflow.
  static int peak(const Samples& s, size_t from = 0, size_t to = SIZE_MAX) {
    int p = 0;
    for (size_t i = from; i < s.size() && i < to; ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
    return p;
  }
};

// A tone as an 8-bit mono file at 11,025 Hz (unsigned samples around 128).
std::vector<uint8_t> tone8(uint32_t rate, double hz, double seconds) {
  // The sample count is rate * seconds, truncated: 11025 * 1.0 gives 11025 samples and 11025 * 0.2
  // gives 2205.
  std::vector<uint8_t> data(static_cast<size_t>(rate * seconds));
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<uint8_t>(128 + std::lround(100 * std::sin(2 * M_PI * hz * (i + 0.5) / rate)));
  // The fmt arguments are one channel, the given rate, a byte rate equal to the rate, block align
  // 1 and 8 bits, matching one unsigned byte per frame. The half-sample offset in the sine keeps
  // samples off the midpoint; the swing of 100 keeps values within 28..228.
  return wav_test::riffWave({{"fmt ", wav_test::fmtPayload(1, rate, rate, 1, 8)}, {"data", data}});
}

using WavWalkerMix = SoundMix;

TEST_F(WavWalkerMix, An8BitMonoToneComesOutAtItsPitch) {
  ASSERT_EQ(sound_module_init(), 0);
  writeFile("EFC/tone.wav", tone8(11025, 1000, 1.0));
  // The file is written with a forward slash but opened with a backslash, so the module has to map
  // that path onto the same file.
  sound_play_voice_file(0, 0, "EFC\\tone.wav");
  const Samples out = play(500);
  // Output runs at 22,050 frames a second, so 500 ms is 11,025 left samples.
  ASSERT_GE(out.size(), 11000u);
  // 1 kHz crosses zero 2,000 times a second: about 1,000 in half a second.
  EXPECT_NEAR(crossings(out), 1000, 12);
  EXPECT_GT(peak(out), 5000) << "unsigned 8-bit data read as signed would be a square wave";
}

using SoundChannelsMix = SoundMix;

// Channel 1 plays once and channel 2 loops. The opposite pans keep the two apart, one per stereo
// side.
TEST_F(SoundChannelsMix, AStaticEffectStopsAtItsEndAndALoopWraps) {
  ASSERT_EQ(sound_module_init(), 0);
  writeFile("EFC/short.wav", tone8(11025, 500, 0.2));
  sound_play_voice_file(1, 0, "EFC\\short.wav");
  sound_play_voice_file(2, 1, "EFC\\short.wav");
  sound_set_voice_pan(1, -10000);  // channel 1 left only
  sound_set_voice_pan(2, 10000);   // channel 2 right only
  dev().clearRecording();
  dev().startRecording();
  hp().fakeClock().advance(600);
  const std::vector<int16_t> rec = dev().recording();
  Samples left, right;
  for (size_t i = 0; i + 1 < rec.size(); i += 2) {
    left.push_back(rec[i]);
    right.push_back(rec[i + 1]);
  }
  // 0.2 s at 22,050 Hz is 4,410 frames; the margins of 200 and 500 frames allow for where the
  // effect starts and ends.
  const size_t end = 22050 * 2 / 10;  // 0.2 s
  EXPECT_GT(peak(left, 0, end - 200), 3000);
  EXPECT_EQ(peak(left, end + 500), 0) << "the static effect went on after its end";
  EXPECT_FALSE(sound_voice_is_playing(1));
  // The window ends at 3 * end = 13,230 frames, well past the first pass, so sound there must come
  // from the wrapped loop.
  EXPECT_GT(peak(right, end + 500, 3 * end), 3000) << "the loop did not wrap";
  EXPECT_TRUE(sound_voice_is_playing(2));
}

TEST_F(SoundChannelsMix, LoadingIntoAPlayingChannelReplacesItCleanly) {
  ASSERT_EQ(sound_module_init(), 0);
  writeFile("EFC/a.wav", tone8(11025, 500, 1.0));
  writeFile("EFC/b.wav", tone8(22050, 2000, 1.0));
  sound_play_voice_file(3, 1, "EFC\\a.wav");
  // The first file has to be sounding before the second one is loaded into the same channel.
  play(50);
  sound_play_voice_file(3, 1, "EFC\\b.wav");  // the old buffer goes while it sounds
  const Samples out = play(500);
  // A 2 kHz tone gives 4,000 crossings a second, so 2,000 in 500 ms; any leftover 500 Hz signal
  // would change the count.
  EXPECT_NEAR(crossings(out), 2000, 24);
}

TEST_F(SoundMix, NotifyRestoresLostChannelsAndTheirDataComesBack) {
  ASSERT_EQ(sound_module_init(), 0);
  writeFile("EFC/loop.wav", tone8(11025, 1000, 0.5));
  sound_play_voice_file(0, 1, "EFC\\loop.wav");
  ASSERT_GT(peak(play(100)), 3000);
  dev().loseAllBuffers();
  sound_module_notify(0);
  // After notify(0) the lost buffer stays silent.
  EXPECT_EQ(peak(play(100)), 0) << "a lost buffer is silent";
  // After notify(1) the channel has to be started again with sound_channel_play before its tone
  // returns.
  sound_module_notify(1);
  sound_channel_play(0, 1);
  EXPECT_GT(peak(play(200)), 3000);
}

using SoundMp3BackendMix = SoundMix;

TEST_F(SoundMp3BackendMix, TheSecondHalfFollowsTheFirstWithoutAGap) {
  // The fake source supplies four stream halves of 16-bit stereo 441 Hz PCM at 44,100 Hz, enough
  // for more than the 3 s mixed here.
  veldra_test::FakePcmChain chain({.bytes = 4 * MUSIC_STREAM_HALF, .channels = 2, .rate = 44100, .bits = 16, .hz = 441});
  // The backend is selected before init.
  music_backend_select(1);
  ASSERT_EQ(sound_module_init(), 0);
  music_backend.play(1, 1);
  ASSERT_TRUE(music_backend.is_playing());
  const Samples out = play(3000);
  ASSERT_GE(out.size(), 3u * 22050 - 10);
  // No run of silence anywhere, in particular not at the 1 s and 2 s boundaries.
  size_t run = 0, longest = 0;
  // The last 300 samples are left out of the scan.
  for (size_t i = 0; i < 3 * 22050 - 300; ++i) {
    run = out[i] == 0 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  // A sampled sine can land on zero once or twice near a crossing, so runs of up to two zeros are
  // allowed.
  EXPECT_LE(longest, 2u);
  // 441 Hz gives 882 crossings a second, and 3 * 882 = 2646.
  EXPECT_NEAR(crossings(Samples(out.begin(), out.begin() + 3 * 22050)), 2646, 30);  // 441 Hz for 3 s
  music_backend.stop();
  EXPECT_FALSE(music_backend.is_playing());
}

}  // namespace
