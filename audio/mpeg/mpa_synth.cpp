/*
 * Turns the sub-band samples of one decoder frame into interleaved PCM through polyphase
 * synthesis. configure fixes the channel routing, the output width and the band shift, lays out
 * the window coefficients, and clears the history, the matrix, the gain and the equaliser. The
 * matrix, gain and equaliser setters therefore only take effect when called after it. run mixes
 * every slot, applies the DCT with the AVX2 kernels for leading slots and SSE2 for the rest, and
 * windows the result against the per-channel history indexed by ring_. It then converts the whole
 * frame to 16-bit or float output in one pass.
 */
#include "audio/mpeg/mpa_synth.h"

#include <emmintrin.h>

#include <atomic>
#include <cstring>

#include "audio/mpeg/mpa_synth_kernels.h"
#include "plat/cpu_features.h"

namespace mpa {

namespace {

// These matrix entries leave mix and put unchanged: [0] and [4] are 1 and [1] and [3] are 0 for
// stereo, [2] and [5] are 1 for upmix, [6] and [7] are 0.5 for downmix, and [8] is 1 for mono.
constexpr float k_neutral[9] = {1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0.5f, 1.0f};

// Four values side by side, one per lane: each lane goes through the same operations in the same
// order as a float would (no contraction), so its results are the scalar ones.
struct F4 {
  static constexpr int W = 4;
  __m128 v;
  static F4 zero() { return {_mm_setzero_ps()}; }
  static F4 load(const float* p) { return {_mm_loadu_ps(p)}; }
  void store(float* p) const { _mm_storeu_ps(p, v); }
  static void transpose(F4* r) { _MM_TRANSPOSE4_PS(r[0].v, r[1].v, r[2].v, r[3].v); }
};
inline F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline F4 operator-(F4 a, F4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, float c) { return {_mm_mul_ps(a.v, _mm_set1_ps(c))}; }

std::atomic<bool> g_force_sse2{false};

// The check runs on every run call, so synth_force_sse2 takes effect from the next frame.
bool use_avx2() { return plat::cpuHasAvx2() && !g_force_sse2.load(std::memory_order_relaxed); }

[[gnu::flatten]] void windows_sse2(const SynthFrameArgs& f) { synth_frame_windows<F4>(f); }

}  // namespace

void synth_force_sse2(bool on) { g_force_sse2.store(on); }

// Flattened: the halves' transforms inline into straight code that keeps its values in registers.
[[gnu::flatten]] void synth_dct(const float* x, float* out, int n) {
  const float* cf = synth_tables().cosFactor;
  // Any n other than 32 or 16 takes the 8-point path.
  if (n == 32) synth_dct_split<32>(x, out, cf);
  else if (n == 16) synth_dct_split<16>(x, out, cf);
  else synth_dct_split<8>(x, out, cf);
}

namespace {

// The transforms of the slots of one channel from `first` on, four at a time.
[[gnu::flatten]] void dct_slots_sse2(const float (*x)[kSubbands], float (*out)[32], int first, int n) {
  // Groups of four starting from slot 0 end exactly at slot 36.
  static_assert(kSlots % 4 == 0);
  const float* cf = synth_tables().cosFactor;
  for (int g = first; g < kSlots; g += 4) synth_dct_lanes<F4>(x, out, g, n, cf);
}

}  // namespace

// requested is 0 for the stream's own layout, 1 or 2 for that many outputs, and −2 for a stereo
// output made from the left channel; any other value counts as 0. For example, −2 on a stereo
// stream sets both downmix and upmix, so one channel is synthesised and then duplicated.
void Synthesis::configure(int requested, int streamChannels, int shift, int bytesPerSample) {
  reset();
  synth_tables();
  streamChannels_ = streamChannels == 1 ? 1 : 2;
  shift_ = shift < 0 ? 0 : shift > 2 ? 2 : shift;
  bytesPerSample_ = bytesPerSample == 4 ? 4 : 2;
  if (requested != 1 && requested != 2 && requested != -2) requested = 0;
  downmix_ = upmix_ = false;
  if (requested == 0) {
    outChannels_ = streamChannels_;
  } else if (requested == -2) {
    outChannels_ = 2;
    upmix_ = true;
    downmix_ = streamChannels_ == 2;
  } else {
    outChannels_ = requested;
    downmix_ = streamChannels_ == 2 && requested == 1;
    upmix_ = streamChannels_ == 1 && requested == 2;
  }
  // A stream folded into one channel, or a mono stream, needs only the left channel synthesised.
  synthChannels_ = (!downmix_ && !upmix_ && streamChannels_ == 2) ? 2 : 1;
  layoutWindow();
  matrixOn_ = false;
  gain_ = 1.0f;
  eqOn_ = false;
}

void Synthesis::layoutWindow() {
  const SynthTables& t = synth_tables();
  const float* w = shift_ == 0 ? t.window : shift_ == 1 ? t.half : t.quarter;
  // The window uses h = 16>>shift taps. For shift 0 with c = 0 and k = 0, windowA_ reads w[32j+15]
  // and windowB_ reads w[32j+16]. The arrays are cleared first so that taps past h stay zero for
  // shift 1 and 2.
  const int h = 16 >> shift_;
  std::memset(windowA_, 0, sizeof windowA_);
  std::memset(windowB_, 0, sizeof windowB_);
  for (int c = 0; c < 8; ++c) {
    const int c2 = 2 * c + 1;
    for (int k = 0; k < 16; ++k) {
      for (int j = 0; j <= h; ++j) windowA_[c][k][j] = w[32 * j + 16 - c2 + k];
      for (int j = 1; j < h; ++j) windowB_[c][k][j] = w[32 * j + c2 + 15 - k];
    }
  }
}

void Synthesis::reset() {
  ring_ = 0;
  std::memset(hist_, 0, sizeof hist_);
}

void Synthesis::setGain(const float* gain) { gain_ = gain ? *gain : 1.0f; }

void Synthesis::setMatrix(const float* m9) {
  matrixOn_ = false;
  if (m9 == nullptr) return;
  // The matrix is switched on and copied only when some entry differs from the neutral one.
  for (int i = 0; i < 9; ++i) matrixOn_ = matrixOn_ || m9[i] != k_neutral[i];
  if (matrixOn_) std::memcpy(m_, m9, sizeof m_);
}

void Synthesis::setEqualiser(const float* g32) {
  eqOn_ = false;
  if (g32 == nullptr) return;
  for (int i = 0; i < 32; ++i) eqOn_ = eqOn_ || g32[i] != 1.0f;
  if (!eqOn_) return;
  // Each output band averages 2^shift input gains, so shift 1 gives eq_[0] = (g[0]+g[1])/2. The
  // grouping uses shift_ as it stands, so call this after configure.
  const int group = 1 << shift_;
  for (int i = 0; i < (32 >> shift_); ++i) {
    float sum = 0.0f;
    for (int k = 0; k < group; ++k) sum += g32[i * group + k];
    eq_[i] = sum / static_cast<float>(group);
  }
}

// Works on n sub-band values of one slot. A downmix leaves the result in l. Gain and equaliser
// reach r only while a separate right channel remains.
void Synthesis::mix(float* l, float* r, int n) const {
  const bool mono = streamChannels_ == 1;
  if (!matrixOn_) {
    if (downmix_) {
      for (int i = 0; i < n; ++i) l[i] = (l[i] + r[i]) * 0.5f;
    }
  } else if (!downmix_) {
    if (!mono) {
      for (int i = 0; i < n; ++i) {
        const float a = l[i];
        const float b = r[i];
        l[i] = m_[0] * a + m_[1] * b;
        r[i] = m_[3] * a + m_[4] * b;
      }
    } else {
      for (int i = 0; i < n; ++i) l[i] = m_[8] * l[i];
    }
  } else {
    for (int i = 0; i < n; ++i) l[i] = m_[6] * l[i] + m_[7] * r[i];
  }
  const bool right = !downmix_ && !mono;
  if (gain_ != 1.0f) {
    for (int i = 0; i < n; ++i) l[i] *= gain_;
    if (right) {
      for (int i = 0; i < n; ++i) r[i] *= gain_;
    }
  }
  if (eqOn_) {
    for (int i = 0; i < n; ++i) l[i] *= eq_[i];
    if (right) {
      for (int i = 0; i < n; ++i) r[i] *= eq_[i];
    }
  }
}

template <typename Sample>
void Synthesis::put(const float* l, const float* r, uint8_t* dest, int n) const {
  auto one = [](float v) {
    if constexpr (sizeof(Sample) == 2) return pcm16(v);
    else return v;
  };
  auto at = [dest](int i, Sample v) { std::memcpy(dest + sizeof(Sample) * static_cast<size_t>(i), &v, sizeof v); };
  // An upmix writes the single left value to both output channels, scaled by m_[2] and m_[5] when
  // the matrix is on.
  if (upmix_) {
    const float ml = matrixOn_ ? m_[2] : 1.0f, mr = matrixOn_ ? m_[5] : 1.0f;
    for (int i = 0; i < n; ++i) {
      at(2 * i, one(matrixOn_ ? ml * l[i] : l[i]));
      at(2 * i + 1, one(matrixOn_ ? mr * l[i] : l[i]));
    }
  } else if constexpr (sizeof(Sample) == 2) {
    // Four samples of a channel at a time: clamped and truncated as pcm16 does (NaN to 0), and
    // for two channels interleaved by the unpack (n is a multiple of four).
    const __m128 lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
    auto four = [&](const float* p) {
      const __m128 v = _mm_loadu_ps(p);
      // The compare-ordered mask zeroes NaN lanes after the clamp, and unpacklo then pairs the
      // left and right 16-bit values.
      const __m128 c = _mm_and_ps(_mm_min_ps(_mm_max_ps(v, lo), hi), _mm_cmpord_ps(v, v));
      const __m128i i = _mm_cvttps_epi32(c);
      return _mm_packs_epi32(i, i);
    };
    if (outChannels_ == 2) {
      for (int i = 0; i < n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 4 * i), _mm_unpacklo_epi16(four(l + i), four(r + i)));
    } else {
      for (int i = 0; i < n; i += 4) _mm_storel_epi64(reinterpret_cast<__m128i*>(dest + 2 * i), four(l + i));
    }
  } else if (outChannels_ == 2) {
    for (int i = 0; i < n; ++i) {
      at(2 * i, l[i]);
      at(2 * i + 1, r[i]);
    }
  } else {
    for (int i = 0; i < n; ++i) at(i, l[i]);
  }
}

int64_t Synthesis::run(SubbandFrame& in, uint8_t* dest) {
  const int n = 32 >> shift_;
  // For example, 16-bit stereo output at shift 0 gives 2·2·32 = 128 bytes per slot.
  const int64_t slotBytes = static_cast<int64_t>(bytesPerSample_) * outChannels_ * n;
  // mixing touches one slot at a time, so every slot is mixed and transformed before the windows
  for (int slot = 0; slot < kSlots; ++slot) mix(in.s[0][slot], in.s[1][slot], n);
  float X[2][kSlots][32];
  const bool avx2 = use_avx2();
  for (int ch = 0; ch < synthChannels_; ++ch)
    dct_slots_sse2(in.s[ch], X[ch], avx2 ? synth_dct_slots_avx2(in.s[ch], X[ch], n) : 0, n);
  // Every slot's samples first, then the whole frame's conversion and interleaving in one pass.
  alignas(32) float pcm[2][kSlots * 32];
  float(*hist[2])[16][kSynthRowsA] = {hist_[0], hist_[1]};
  // With dest null the windows still run and ring_ still advances, so the history stays in step
  // while no PCM is produced.
  const SynthFrameArgs f{hist, windowA_, windowB_, X, dest ? pcm : nullptr, ring_, synthChannels_, n / 2};
  if (avx2) synth_windows_avx2(f);
  else windows_sse2(f);
  // The ring moves back 36 modulo 16, so ring_ 0 becomes 12.
  ring_ = (ring_ - kSlots) & 15;
  if (dest == nullptr) return 0;
  // An upmix always goes through put, because only put duplicates the left channel.
  if (bytesPerSample_ == 2 && !upmix_ && avx2) synth_put16_avx2(pcm[0], pcm[1], dest, n * kSlots, outChannels_);
  else if (bytesPerSample_ == 2) put<int16_t>(pcm[0], pcm[1], dest, n * kSlots);
  else put<float>(pcm[0], pcm[1], dest, n * kSlots);
  return slotBytes * kSlots;
}

}  // namespace mpa
