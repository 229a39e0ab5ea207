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
inline void synth_window_sums(const float (*wa)[kSynthRowsA], const float (*wb)[kSynthRowsB],
                              const float (*const* hist)[kSynthRowsA], float (*sa)[kSynthRowsA],
                              float (*sb)[kSynthRowsB]) {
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
      const V w0 = V::load(wa[k] + i * W), w1 = V::load(wa[k + 1] + i * W);
      for (int c = 0; c < C; ++c) {
        const V h0 = V::load(hist[c][k] + i * W), h1 = V::load(hist[c][k + 1] + i * W);
        a[c][i] = a[c][i] + (w0 * h0 - w1 * h1);
      }
    }
    for (int i = 0; i < NB; ++i) {
      const V w0 = V::load(wb[k] + i * W), w1 = V::load(wb[k + 1] + i * W);
      for (int c = 0; c < C; ++c) {
        const V h0 = V::load(hist[c][k] + i * W), h1 = V::load(hist[c][k + 1] + i * W);
        b[c][i] = b[c][i] + w0 * h0;
        b[c][i] = b[c][i] + w1 * h1;
      }
    }
  }
  for (int c = 0; c < C; ++c) {
    for (int i = 0; i < NA; ++i) a[c][i].store(sa[c] + i * W);
    for (int i = 0; i < NB; ++i) b[c][i].store(sb[c] + i * W);
  }
}

// The 36 slots of a frame for C channels, n = 2H samples a slot: each slot's transforms go into
// the rings of history, and when `pcm` is given the window turns the histories into samples.
template <typename V, int C, int H>
inline void synth_frame_windows(const SynthFrameArgs& f) {
  for (int slot = 0; slot < kSlots; ++slot) {
    const int r = (f.ring - slot) & 15;
    const int p = r & 1;
    const int c1 = (r + 1) & 14;
    const int c2 = r | 1;
    const float(*hist[C])[kSynthRowsA];
    for (int c = 0; c < C; ++c) {
      float(*hp)[kSynthRowsA] = f.hist[c][p];
      float(*hq)[kSynthRowsA] = f.hist[c][1 - p];
      const float* x = f.X[c][slot];
      for (int j = 0; j <= H; ++j) hp[c1][j] = x[H - j];
      for (int j = 0; j < H; ++j) hq[c2][j] = x[H + j];
      hist[c] = hq;
    }
    if (f.pcm == nullptr) continue;
    alignas(32) float a[C][kSynthRowsA];
    alignas(32) float b[C][kSynthRowsB];
    synth_window_sums<V, C>(f.wa[c2 >> 1], f.wb[c2 >> 1], hist, a, b);
    for (int c = 0; c < C; ++c) {
      float* out = f.pcm[c] + 2 * H * slot;
      for (int j = 0; j <= H; ++j) out[j] = a[c][j];
      for (int j = 1; j < H; ++j) out[2 * H - j] = -b[c][j];
    }
  }
}

template <typename V>
inline void synth_frame_windows(const SynthFrameArgs& f) {
  const bool two = f.channels == 2;
  if (f.half == 16) two ? synth_frame_windows<V, 2, 16>(f) : synth_frame_windows<V, 1, 16>(f);
  else if (f.half == 8) two ? synth_frame_windows<V, 2, 8>(f) : synth_frame_windows<V, 1, 8>(f);
  else two ? synth_frame_windows<V, 2, 4>(f) : synth_frame_windows<V, 1, 4>(f);
}

}  // namespace mpa
