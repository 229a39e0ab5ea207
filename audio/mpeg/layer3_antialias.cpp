#include <xmmintrin.h>

#include <algorithm>

#include "audio/mpeg/layer3_stages.h"

namespace mpa {

void l3_antialias(Layer3State& st, const L3Granule& g, int ch, int subbands) {
  if (g.blockType == 2 && !g.mixed) return;
  const Layer3Tables& T = layer3_tables();
  float* xr = st.lines[ch];
  const int limit = g.blockType == 2 ? std::min(subbands, st.mixedLines / 18) : subbands;
  // A butterfly only matters where a side of the boundary holds a non-zero line.
  // Four butterflies per vector: the lines below the boundary run downwards, so their vectors
  // are taken in reverse lane order.
  const __m128 cs0 = _mm_loadu_ps(T.aaCs), cs1 = _mm_loadu_ps(T.aaCs + 4);
  const __m128 ca0 = _mm_loadu_ps(T.aaCa), ca1 = _mm_loadu_ps(T.aaCa + 4);
  int sb = 1;
  for (; sb < limit && 18 * sb - 8 < st.nonzeroEnd[ch]; ++sb) {
    float* at = xr + 18 * sb;
    const __m128 a0 = _mm_shuffle_ps(_mm_loadu_ps(at - 4), _mm_loadu_ps(at - 4), _MM_SHUFFLE(0, 1, 2, 3));
    const __m128 a1 = _mm_shuffle_ps(_mm_loadu_ps(at - 8), _mm_loadu_ps(at - 8), _MM_SHUFFLE(0, 1, 2, 3));
    const __m128 b0 = _mm_loadu_ps(at), b1 = _mm_loadu_ps(at + 4);
    const __m128 lo0 = _mm_sub_ps(_mm_mul_ps(a0, cs0), _mm_mul_ps(b0, ca0));
    const __m128 lo1 = _mm_sub_ps(_mm_mul_ps(a1, cs1), _mm_mul_ps(b1, ca1));
    _mm_storeu_ps(at, _mm_add_ps(_mm_mul_ps(b0, cs0), _mm_mul_ps(a0, ca0)));
    _mm_storeu_ps(at + 4, _mm_add_ps(_mm_mul_ps(b1, cs1), _mm_mul_ps(a1, ca1)));
    _mm_storeu_ps(at - 4, _mm_shuffle_ps(lo0, lo0, _MM_SHUFFLE(0, 1, 2, 3)));
    _mm_storeu_ps(at - 8, _mm_shuffle_ps(lo1, lo1, _MM_SHUFFLE(0, 1, 2, 3)));
  }
  if (sb > 1) st.nonzeroEnd[ch] = std::max(st.nonzeroEnd[ch], std::min(18 * (sb - 1) + 8, kL3Lines));
}

}  // namespace mpa
