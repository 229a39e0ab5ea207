// The synthesis filter bank's inner loops, written once over a vector type V (four lanes with
// SSE2, eight with AVX2) so that every width runs the same operations per lane in the same
// order: the results do not depend on the width. V gives W, load, store and +, - and * (by a
// vector or a float); the translation unit that instantiates a kernel defines V.
#pragma once

#include "audio/mpeg/mpa_frame.h"
#include "audio/mpeg/mpa_synth.h"

namespace mpa {

// Splits an n-point transform into two of n/2 by sums and weighted differences.
template <int N, typename T>
inline void synth_dct_split(const T* x, T* out, const float* cf) {
  if constexpr (N == 1) {
    out[0] = x[0];
  } else {
    constexpr int H = N / 2;
    T even[H], odd[H], e[H], o[H + 1];
    for (int k = 0; k < H; ++k) {
      const T a = x[k];
      const T b = x[N - 1 - k];
      even[k] = a + b;
      odd[k] = (a - b) * cf[H + k];
    }
    synth_dct_split<H>(even, e, cf);
    synth_dct_split<H>(odd, o, cf);
    o[H] = T{};
    for (int m = 0; m < H; ++m) {
      out[2 * m] = e[m];
      out[2 * m + 1] = o[m] + o[m + 1];
    }
  }
}

// The transforms of V::W slots from `first` on (n = 32, 16 or 8 values each), one slot per lane:
// their rows are transposed into lanes and back in blocks of W values (V::transpose).
template <typename V>
inline void synth_dct_lanes(const float (*x)[kSubbands], float (*out)[32], int first, int n, const float* cf) {
  constexpr int W = V::W;
  V in[32], res[32];
  for (int k = 0; k < n; k += W) {
    for (int i = 0; i < W; ++i) in[k + i] = V::load(x[first + i] + k);
    V::transpose(in + k);
  }
  if (n == 32) synth_dct_split<32>(in, res, cf);
  else if (n == 16) synth_dct_split<16>(in, res, cf);
  else synth_dct_split<8>(in, res, cf);
  for (int m = 0; m < n; m += W) {
    V::transpose(res + m);
    for (int i = 0; i < W; ++i) res[m + i].store(out[first + i] + m);
  }
}

// The window sums of one slot for C channels (1 or 2) at once, so that each window row is loaded
// once for both. Per row: a += wa[k] h[k] - wa[k + 1] h[k + 1] over column pairs, and b adds
// wb[k] h[k] and then wb[k + 1] h[k + 1].
template <typename V, int C>
inline void synth_window_sums(const SynthWindowArgs& w) {
  constexpr int W = V::W;
  constexpr int NA = (17 + W - 1) / W;  // rows 0..16 in whole vectors
  constexpr int NB = kSynthRowsB / W;
  static_assert(NA * W <= kSynthRowsA && kSynthRowsB % W == 0);
  V a[C][NA], b[C][NB];
  for (int c = 0; c < C; ++c) {
    for (V& v : a[c]) v = V::zero();
    for (V& v : b[c]) v = V::zero();
  }
  for (int k = 0; k < 16; k += 2) {
    for (int i = 0; i < NA; ++i) {
      const V w0 = V::load(w.wa[k] + i * W), w1 = V::load(w.wa[k + 1] + i * W);
      for (int c = 0; c < C; ++c) {
        const V h0 = V::load(w.hist[c][k] + i * W), h1 = V::load(w.hist[c][k + 1] + i * W);
        a[c][i] = a[c][i] + (w0 * h0 - w1 * h1);
      }
    }
    for (int i = 0; i < NB; ++i) {
      const V w0 = V::load(w.wb[k] + i * W), w1 = V::load(w.wb[k + 1] + i * W);
      for (int c = 0; c < C; ++c) {
        const V h0 = V::load(w.hist[c][k] + i * W), h1 = V::load(w.hist[c][k + 1] + i * W);
        b[c][i] = b[c][i] + w0 * h0;
        b[c][i] = b[c][i] + w1 * h1;
      }
    }
  }
  for (int c = 0; c < C; ++c) {
    for (int i = 0; i < NA; ++i) a[c][i].store(w.a[c] + i * W);
    for (int i = 0; i < NB; ++i) b[c][i].store(w.b[c] + i * W);
  }
}

}  // namespace mpa
