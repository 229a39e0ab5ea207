// The MPEG audio benchmark's sources, made at run time: stereo 16-bit WAVE files for the encoders
// and sub-band samples for layer I frames. Three contents, so that no figure rests on one steady
// signal:
// - tone: two steady tones and a little noise, both channels alike;
// - beats: percussive onsets (kick, snare, hats, a plucked bass) with a silence gap in every bar
//   of four seconds, the hats and the bass panned apart;
// - wide: independent channels, plucked notes at other times and pitches on each side, a gliding
//   pad on the right and noise of each side's own.
// Every sample is a pure function of its index, so a stream is the same on every run.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bench_mpa {

enum class Content { Tone, Beats, Wide };

inline const char* content_name(Content c) {
  return c == Content::Tone ? "tone" : c == Content::Beats ? "beats" : "wide";
}

inline uint64_t mix(uint64_t n) {
  n ^= n >> 33;
  n *= 0xff51afd7ed558ccdull;
  n ^= n >> 33;
  n *= 0xc4ceb9fe1a85ec53ull;
  return n ^ (n >> 33);
}

// White noise in [-1, 1), one value per index.
inline double noise(uint64_t n) { return double(mix(n) >> 11) / double(1ull << 52) - 1.0; }

constexpr double kTwoPi = 6.283185307179586;

// A plucked note every period seconds from offset, its pitch a degree of a pentatonic scale over
// base (an octave up on some notes), chosen per note from seed.
inline double pluck(double t, double period, double offset, double base, uint64_t seed) {
  static constexpr double kDegrees[5] = {1.0, 9.0 / 8, 5.0 / 4, 3.0 / 2, 5.0 / 3};
  const double k = std::floor((t + offset) / period);
  const double since = t + offset - k * period;
  const uint64_t h = mix(seed + uint64_t(int64_t(k) + (1 << 20)));
  const double f = base * kDegrees[h % 5] * ((h >> 8) % 3 == 0 ? 2.0 : 1.0);
  return std::exp(-4.0 * since) * (0.25 * std::sin(kTwoPi * f * since) + 0.1 * std::sin(kTwoPi * 2 * f * since) +
                                   0.05 * std::sin(kTwoPi * 3 * f * since));
}

// The drum pattern of the beats at time t: (left, right), or silence in the bar's gap.
inline std::pair<double, double> beats_at(double t, uint64_t i) {
  const double bar = std::fmod(t, 4.0);
  if (bar >= 3.25) return {0.0, 0.0};  // a gap of digital silence
  const int beat = int(bar / 0.5);
  const double pb = bar - beat * 0.5;       // since the beat
  const double ph = std::fmod(bar, 0.125);  // since the hat
  // a kick falling from 150 to 50 Hz
  const double kick = 0.45 * std::sin(kTwoPi * (50 * pb + 4.0 * (1 - std::exp(-25 * pb)))) * std::exp(-10 * pb);
  const double snare = beat % 2 ? (0.25 * noise(3 * i) + 0.1 * std::sin(kTwoPi * 190 * pb)) * std::exp(-22 * pb) : 0.0;
  const double hat = 0.1 * (noise(3 * i + 4) - noise(3 * i + 1)) * std::exp(-70 * ph);  // bright: differenced
  const double f = beat % 4 == 3 ? 82.5 : 55.0;
  const double bass = 0.16 * (2 * std::fmod(f * pb, 1.0) - 1) * std::exp(-5 * pb);
  return {kick + snare + 0.3 * hat + 0.8 * bass, kick + snare + 0.9 * hat + 0.35 * bass};
}

// One sample pair of the content at sample i of rate.
inline std::pair<double, double> sample(Content c, int64_t i, int rate) {
  const double t = double(i) / rate;
  const uint64_t u = uint64_t(i);
  switch (c) {
    case Content::Tone: {
      const double v = 0.3 * std::sin(kTwoPi * 440 * t) + 0.2 * std::sin(kTwoPi * 3100 * t) + 0.05 * noise(u);
      return {v, v};
    }
    case Content::Beats: return beats_at(t, u);
    case Content::Wide:
      return {pluck(t, 0.3, 0.0, 220, 1000) + 0.03 * noise(2 * u),
              pluck(t, 0.45, 0.17, 196, 5000) + 0.08 * std::sin(kTwoPi * 247 * t + 2 * std::sin(kTwoPi * 0.25 * t)) +
                  0.03 * noise(2 * u + 1)};
  }
  return {0.0, 0.0};
}

// A stereo 16-bit PCM WAVE of seconds of the content.
inline std::vector<uint8_t> wave(Content c, int rate, double seconds) {
  const int64_t n = int64_t(seconds * rate);
  std::vector<uint8_t> b;
  b.reserve(size_t(44 + 4 * n));
  auto u32 = [&b](uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(v >> (8 * k)));
  };
  auto u16 = [&b](uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  auto pcm = [&u16](double v) { u16(uint16_t(int16_t(std::clamp(v, -1.0, 1.0) * 32767))); };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  u32(uint32_t(36 + 4 * n));
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16), u16(1), u16(2), u32(uint32_t(rate)), u32(uint32_t(rate) * 4), u16(4), u16(16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(uint32_t(4 * n));
  for (int64_t i = 0; i < n; ++i) {
    const auto [l, r] = sample(c, i, rate);
    pcm(l);
    pcm(r);
  }
  return b;
}

// Layer I sub-band sample of channel ch in sub-band sb at slot n (32 samples a slot), |value| < 2:
// the same three contents drawn straight in sub-bands.
inline float subband(Content c, int ch, int64_t n, int sb, int rate) {
  const double t = double(n) * 32 / rate;
  const uint64_t u = uint64_t(n);
  switch (c) {
    case Content::Tone:  // decaying tones in every sub-band, both channels alike
      return float(0.2 * std::sin(double(n) * 0.3 + sb) / (1 + sb));
    case Content::Beats: {
      const double bar = std::fmod(t, 4.0);
      if (bar >= 3.25) return 0.0f;
      const double pb = std::fmod(bar, 0.5);
      return float((ch ? 0.7 : 1.0) * 0.6 * noise(u * 32 + uint64_t(sb)) * std::exp(-10 * pb) / (1 + 0.25 * sb));
    }
    case Content::Wide: {
      const double period = ch ? 0.45 : 0.3;
      const double since = std::fmod(t + (ch ? 0.17 : 0.0), period);
      const int peak = int(mix(uint64_t(std::floor((t + (ch ? 0.17 : 0.0)) / period)) + (ch ? 5000u : 1000u)) % 8);
      const double tone = 0.5 * std::sin(double(n) * (0.9 + 0.2 * ch) + sb) / (1 + std::abs(sb - peak));
      return float(std::exp(-4 * since) * tone + 0.02 * noise(2 * (u * 32 + uint64_t(sb)) + uint64_t(ch)));
    }
  }
  return 0.0f;
}

}  // namespace bench_mpa
