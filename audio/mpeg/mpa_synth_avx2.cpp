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
};
inline F8 operator+(F8 a, F8 b) { return {_mm256_add_ps(a.v, b.v)}; }
inline F8 operator-(F8 a, F8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
inline F8 operator*(F8 a, F8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
inline F8 operator*(F8 a, float c) { return {_mm256_mul_ps(a.v, _mm256_set1_ps(c))}; }

}  // namespace

void synth_window_avx2_1(const SynthWindowArgs& w) {
  synth_window_sums<F8, 1>(w);
  _mm256_zeroupper();
}
void synth_window_avx2_2(const SynthWindowArgs& w) {
  synth_window_sums<F8, 2>(w);
  _mm256_zeroupper();
}

}  // namespace mpa
