// The polyphase synthesis filter bank and PCM output of the MPEG audio decoder: sub-band
// samples of one decoder frame in, interleaved 16-bit or float PCM out, with channel mixing,
// gain, a sub-band equaliser and rate reduction by 2 or 4.
#pragma once

#include <cstdint>

#include "audio/mpeg/mpa_frame.h"

namespace mpa {

// Tables shared by every decoder, built once.
struct SynthTables {
  float window[1024];   // in 16-bit units; rows of 32, only rows 0..16 are read
  float half[512];      // every second row of the window
  float quarter[256];   // every fourth row
  float cosFactor[32];  // entry 2^k + i = 0.5 / cos((2i + 1) pi / (4 * 2^k)), k = 0..4
};
const SynthTables& synth_tables();

// X[m] = sum over k of cos(m (2k + 1) pi / (2n)) x[k], m = 0..n-1, for n = 32, 16 or 8.
void synth_dct(const float* x, float* out, int n);

// The window's rows per history column: the first half's 17 outputs (rows 0..16, padded for
// whole 8-lane vectors) and the mirrored second half's (rows 1..15; row 0 stays zero).
constexpr int kSynthRowsA = 24;
constexpr int kSynthRowsB = 16;

// The windows of one frame: each channel's rings of history, the window per ring position, the
// slots' transforms, and the samples out (null: the history only). `ring` is the first slot's
// position; the slots go down from it.
struct SynthFrameArgs {
  float (*const* hist)[16][kSynthRowsA];  // per channel: [half][column][row]
  const float (*wa)[16][kSynthRowsA];     // [column / 2][k][row]
  const float (*wb)[16][kSynthRowsB];
  const float (*X)[kSlots][32];
  float (*pcm)[kSlots * 32];
  int ring, channels, half;  // half: 16, 8 or 4 (n / 2)
};

// The eight-lane twins, for processors with AVX2 (mpa_synth_avx2.cpp).
void synth_windows_avx2(const SynthFrameArgs& f);
// n samples per channel (a multiple of eight) to 16-bit as pcm16, interleaved for two channels.
void synth_put16_avx2(const float* l, const float* r, uint8_t* dest, int n, int channels);
// The transforms of the first slots of one channel, eight at a time; returns how many were done
// (the rest are left to the four-lane kernel).
int synth_dct_slots_avx2(const float (*x)[kSubbands], float (*out)[32], int n);

// Off: the four-lane kernels even where AVX2 is present (they give the same results).
void synth_force_sse2(bool on);

// Float to 16-bit: clamped in float first, then truncated toward zero; NaN gives 0.
inline int16_t pcm16(float v) {
  // Selects rather than branches, so that loops over samples vectorise.
  float c = v < -32768.0f ? -32768.0f : v;
  c = c > 32767.0f ? 32767.0f : c;
  c = v == v ? c : 0.0f;
  return static_cast<int16_t>(static_cast<int>(c));
}

class Synthesis {
 public:
  // Resets the state and the mixing, gain and equaliser settings. `requested`: 0 as the
  // stream, 1, 2, or -2 (mono mixed into both); other values count as 0.
  void configure(int requested, int streamChannels, int shift, int bytesPerSample);
  void reset();  // ring index 0, history zero

  void setGain(const float* gain);      // null: 1.0
  void setMatrix(const float* m9);      // null or the neutral matrix: off
  void setEqualiser(const float* g32);  // null or all 1.0: off

  // Runs the 36 slots of `in` (which the mixing may change); `dest` null only advances the
  // filter state. Returns the bytes written.
  int64_t run(SubbandFrame& in, uint8_t* dest);

  int outputChannels() const { return outChannels_; }
  int shift() const { return shift_; }
  int64_t frameBytes() const { return static_cast<int64_t>(bytesPerSample_) * 1152 * outChannels_ >> shift_; }

 private:
  void mix(float* l, float* r, int n) const;
  void layoutWindow();
  template <typename Sample>
  void put(const float* l, const float* r, uint8_t* dest, int n) const;

  int streamChannels_ = 2;
  int outChannels_ = 2;
  int shift_ = 0;
  int bytesPerSample_ = 2;
  bool downmix_ = false;
  bool upmix_ = false;
  int synthChannels_ = 2;
  float gain_ = 1.0f;
  bool eqOn_ = false;
  float eq_[32] = {};
  bool matrixOn_ = false;
  float m_[9] = {};
  int ring_ = 0;
  // Rows side by side, so that the window sums every output of a slot at once; the window is
  // laid out the same way per odd column.
  alignas(32) float hist_[2][2][16][kSynthRowsA] = {};  // [channel][half][column][row]
  alignas(32) float windowA_[8][16][kSynthRowsA] = {};  // [column / 2][k][row]: the first half's outputs
  alignas(32) float windowB_[8][16][kSynthRowsB] = {};  // the mirrored second half's
};

}  // namespace mpa
