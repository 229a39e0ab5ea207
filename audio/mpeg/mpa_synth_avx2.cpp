// The synthesis kernels in eight lanes: only this file is built for AVX2, and its functions run
// only where the processor has it (the caller checks).
#include <immintrin.h>

#include "audio/mpeg/mpa_synth_kernels.h"

namespace mpa {

namespace {

struct F8 {
  static constexpr int W = 8;
  __m256 v;
  static F8 zero() { return {_mm256_setzero_ps()}; }
  static F8 load(const float* p) { return {_mm256_loadu_ps(p)}; }
  void store(float* p) const { _mm256_storeu_ps(p, v); }
  // Rows of eight to columns: pairs, then quads, then the 128-bit halves.
  static void transpose(F8* r) {
    __m256 t[8], u[8];
    for (int i = 0; i < 8; i += 2) {
      t[i] = _mm256_unpacklo_ps(r[i].v, r[i + 1].v);
      t[i + 1] = _mm256_unpackhi_ps(r[i].v, r[i + 1].v);
    }
    for (int i = 0; i < 8; i += 4) {
      u[i] = _mm256_shuffle_ps(t[i], t[i + 2], 0x44);
      u[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], 0xEE);
      u[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0x44);
      u[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0xEE);
    }
    for (int i = 0; i < 4; ++i) {
      r[i].v = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
      r[i + 4].v = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
    }
  }
};
inline F8 operator+(F8 a, F8 b) { return {_mm256_add_ps(a.v, b.v)}; }
inline F8 operator-(F8 a, F8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
inline F8 operator*(F8 a, F8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
inline F8 operator*(F8 a, float c) { return {_mm256_mul_ps(a.v, _mm256_set1_ps(c))}; }

}  // namespace

[[gnu::flatten]] int synth_dct_slots_avx2(const float (*x)[kSubbands], float (*out)[32], int n) {
  const float* cf = synth_tables().cosFactor;
  constexpr int kDone = kSlots / 8 * 8;
  for (int g = 0; g < kDone; g += 8) synth_dct_lanes<F8>(x, out, g, n, cf);
  _mm256_zeroupper();
  return kDone;
}

void synth_put16_avx2(const float* l, const float* r, uint8_t* dest, int n, int channels) {
  const __m256 lo = _mm256_set1_ps(-32768.0f), hi = _mm256_set1_ps(32767.0f);
  auto eight = [&](const float* p) {
    const __m256 v = _mm256_loadu_ps(p);
    const __m256 c = _mm256_and_ps(_mm256_min_ps(_mm256_max_ps(v, lo), hi), _mm256_cmp_ps(v, v, _CMP_ORD_Q));
    return _mm256_cvttps_epi32(c);
  };
  if (channels == 2) {
    // in range after the clamp, so a left and a right value fit one 32-bit lane as a pair
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    for (int i = 0; i < n; i += 8) {
      const __m256i pair = _mm256_or_si256(_mm256_and_si256(eight(l + i), low), _mm256_slli_epi32(eight(r + i), 16));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + 4 * i), pair);
    }
  } else {
    for (int i = 0; i < n; i += 8) {
      const __m256i v = eight(l + i);
      const __m128i s = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 2 * i), s);
    }
  }
  _mm256_zeroupper();
}

[[gnu::flatten]] void synth_windows_avx2(const SynthFrameArgs& f) {
  synth_frame_windows<F8>(f);
  _mm256_zeroupper();
}

}  // namespace mpa
