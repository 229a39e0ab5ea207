#include <xmmintrin.h>

#include <cstring>

#include "audio/mpeg/layer3_stages.h"

namespace mpa {

// The 2N-point inverse MDCT x[i] = sum X[k] cos(pi / (4N) (2i + 1 + N) (2k + 1)) is the DCT-IV
// y[m] = sum X[k] cos(pi / (4N) (2m + 1) (2k + 1)) read as x[i] = c(i + N/2), where
// c(m) = y[m], -y[2N - 1 - m], -y[m - 2N] on the three ranges of m.

namespace {

// A complex value; V is one float or four lanes of floats (one per sub-band).
template <class V>
struct Cx {
  V re, im;
};

// a (cos - i sin) of the angle in cs.
template <class V>
inline Cx<V> rotate(Cx<V> a, const float* cs) {
  return {a.re * cs[0] + a.im * cs[1], a.im * cs[0] - a.re * cs[1]};
}

// The 3-point DFT with the root e^(-2 pi i / 3).
template <class V>
inline void dft3(Cx<V> a0, Cx<V> a1, Cx<V> a2, Cx<V>* o0, Cx<V>* o1, Cx<V>* o2) {
  constexpr float kSin = 0.866025403784438647f;  // sin(2 pi / 3)
  const V sr = a1.re + a2.re, si = a1.im + a2.im;
  const V dr = a1.re - a2.re, di = a1.im - a2.im;
  const V mr = a0.re - sr * 0.5f, mi = a0.im - si * 0.5f;
  *o0 = {a0.re + sr, a0.im + si};
  *o1 = {mr + di * kSin, mi - dr * kSin};
  *o2 = {mr - di * kSin, mi + dr * kSin};
}

// The 18-point DCT-IV: the inputs folded into nine complex values X[2n] + i X[17 - 2n] and rotated,
// a 9-point DFT as three by three, and a rotation that gives y[2p] and -y[17 - 2p].
template <class V>
inline void dct4(const V* x, V* y, const Layer3Tables& T) {
  Cx<V> t[9];
  for (int n = 0; n < 9; ++n) t[n] = rotate(Cx<V>{x[2 * n], x[17 - 2 * n]}, T.dctPre[n]);
  Cx<V> a[3][3];  // [n mod 3][p mod 3]
  for (int n = 0; n < 3; ++n) dft3(t[n], t[n + 3], t[n + 6], &a[n][0], &a[n][1], &a[n][2]);
  a[1][1] = rotate(a[1][1], T.dftTwiddle[1]);
  a[1][2] = rotate(a[1][2], T.dftTwiddle[2]);
  a[2][1] = rotate(a[2][1], T.dftTwiddle[2]);
  a[2][2] = rotate(a[2][2], T.dftTwiddle[4]);
  for (int p1 = 0; p1 < 3; ++p1) {
    Cx<V> f[3];
    dft3(a[0][p1], a[1][p1], a[2][p1], &f[0], &f[1], &f[2]);
    for (int p2 = 0; p2 < 3; ++p2) {
      const int p = p1 + 3 * p2;
      const Cx<V> u = rotate(f[p2], T.dctPost[p]);
      y[2 * p] = u.re;
      y[17 - 2 * p] = -u.im;
    }
  }
}

// The three 12-point inverse MDCTs of a short block, windowed and overlap-added.
template <class V>
inline void imdctShort(const V* in, const Layer3Tables& T, V* overlap, V* out) {
  const float* w = T.window[2];
  V sum[36];
  for (V& v : sum) v = V{};
  for (int win = 0; win < 3; ++win) {
    V y[6];
    for (V& v : y) v = V{};
    for (int k = 0; k < 6; ++k) {
      const V v = in[3 * k + win];
      for (int m = 0; m < 6; ++m) y[m] += v * T.cosShort[k][m];
    }
    V z[12];
    for (int i = 0; i < 3; ++i) z[i] = y[i + 3];
    for (int i = 3; i < 9; ++i) z[i] = -y[8 - i];
    for (int i = 9; i < 12; ++i) z[i] = -y[i - 9];
    // The three windows overlap by half in the middle of the long block's span.
    V* dst = sum + 6 + 6 * win;
    for (int i = 0; i < 12; ++i) dst[i] += z[i] * w[i];
  }
  for (int i = 0; i < 18; ++i) {
    out[i] = sum[i] + overlap[i];
    overlap[i] = sum[i + 18];
  }
}

// The 36 windowed outputs: the first half added to the overlap, the second half kept.
template <class V>
inline void windowOverlap(const V* y, const float* w, V* overlap, V* out) {
  for (int i = 0; i < 9; ++i) out[i] = y[i + 9] * w[i] + overlap[i];
  for (int i = 9; i < 18; ++i) out[i] = overlap[i] - y[26 - i] * w[i];
  for (int i = 18; i < 27; ++i) overlap[i - 18] = -(y[26 - i] * w[i]);
  for (int i = 27; i < 36; ++i) overlap[i - 18] = -(y[i - 27] * w[i]);
}

// Four rows of 18 floats, `stride` apart, as 18 columns of four lanes, and back.
void toLanes(const float* rows, int stride, __m128* cols) {
  for (int k = 0; k < 16; k += 4) {
    __m128 r0 = _mm_loadu_ps(rows + k), r1 = _mm_loadu_ps(rows + stride + k);
    __m128 r2 = _mm_loadu_ps(rows + 2 * stride + k), r3 = _mm_loadu_ps(rows + 3 * stride + k);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    cols[k] = r0, cols[k + 1] = r1, cols[k + 2] = r2, cols[k + 3] = r3;
  }
  for (int k = 16; k < 18; ++k)
    cols[k] = _mm_setr_ps(rows[k], rows[stride + k], rows[2 * stride + k], rows[3 * stride + k]);
}

void fromLanes(const __m128* cols, int stride, float* rows) {
  for (int k = 0; k < 16; k += 4) {
    __m128 r0 = cols[k], r1 = cols[k + 1], r2 = cols[k + 2], r3 = cols[k + 3];
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_storeu_ps(rows + k, r0), _mm_storeu_ps(rows + stride + k, r1);
    _mm_storeu_ps(rows + 2 * stride + k, r2), _mm_storeu_ps(rows + 3 * stride + k, r3);
  }
  for (int k = 16; k < 18; ++k) {
    float lane[4];
    _mm_storeu_ps(lane, cols[k]);
    for (int r = 0; r < 4; ++r) rows[r * stride + k] = lane[r];
  }
}

// Four sub-bands from `sb` (a multiple of four) at once, one per lane, straight into the sub-band
// array's rows: long blocks of the block type, short blocks (type 2), or, where every line of
// the four is zero (kSilentGroup), the overlap alone (zero lines transform to zeros).
constexpr int kSilentGroup = -1;
void subbandGroup(Layer3State& st, int ch, int sb, int blockType, float (*dst)[kSubbands]) {
  const Layer3Tables& T = layer3_tables();
  __m128 overlap[18], res[18];
  if (blockType == kSilentGroup) {
    toLanes(st.overlap[ch][sb], 18, res);
    std::memset(st.overlap[ch][sb], 0, 4 * sizeof st.overlap[ch][sb]);
  } else {
    __m128 x[18];
    toLanes(st.lines[ch] + 18 * sb, 18, x);
    toLanes(st.overlap[ch][sb], 18, overlap);
    if (blockType == 2) {
      imdctShort(x, T, overlap, res);
    } else {
      __m128 y[18];
      dct4(x, y, T);
      windowOverlap(y, T.window[blockType & 3], overlap, res);
    }
    fromLanes(overlap, 18, st.overlap[ch][sb]);
  }
  // Odd sub-bands (lanes 1 and 3) negate their odd samples.
  const __m128 odd = _mm_setr_ps(0.0f, -0.0f, 0.0f, -0.0f);
  for (int t = 0; t < 18; ++t) _mm_storeu_ps(&dst[t][sb], (t & 1) ? _mm_xor_ps(res[t], odd) : res[t]);
}

}  // namespace

void l3_imdct_long(const float* in, int blockType, float* overlap, float* out) {
  float y[18];
  dct4(in, y, layer3_tables());
  windowOverlap(y, layer3_tables().window[blockType & 3], overlap, out);
}

void l3_imdct_short(const float* in, float* overlap, float* out) { imdctShort(in, layer3_tables(), overlap, out); }

void l3_hybrid_synthesis(Layer3State& st, const L3Granule& g, int ch, int gr, int subbands, SubbandFrame& out) {
  const float* xr = st.lines[ch];
  float(*dst)[kSubbands] = out.s[ch] + 18 * (gr & 1);
  const int longType = g.blockType == 2 ? 0 : g.blockType;
  for (int group = 0; group < kSubbands; group += 4) {
    // A group is one kind throughout unless a mixed block's long part ends inside it.
    const bool groupLong = g.blockType != 2 || (g.mixed && 18 * (group + 4) <= st.mixedLines);
    const bool groupShort = g.blockType == 2 && (!g.mixed || 18 * group >= st.mixedLines);
    if (group + 4 <= subbands && 18 * group >= st.nonzeroEnd[ch]) {
      subbandGroup(st, ch, group, kSilentGroup, dst);
      continue;
    }
    if ((groupLong || groupShort) && group + 4 <= subbands) {
      subbandGroup(st, ch, group, groupLong ? longType : 2, dst);
      continue;
    }
    for (int sb = group; sb < group + 4; ++sb) {
      float res[18];
      float* ov = st.overlap[ch][sb];
      if (sb >= subbands) {
        std::memset(res, 0, sizeof res);
      } else if (18 * sb >= st.nonzeroEnd[ch]) {
        // Zero lines transform to zeros: only the overlap remains.
        std::memcpy(res, ov, sizeof res);
        std::memset(ov, 0, 18 * sizeof(float));
      } else if (g.blockType != 2 || (g.mixed && 18 * sb < st.mixedLines)) {
        l3_imdct_long(xr + 18 * sb, longType, ov, res);
      } else {
        l3_imdct_short(xr + 18 * sb, ov, res);
      }
      if (sb & 1)
        for (int t = 1; t < 18; t += 2) res[t] = -res[t];
      for (int t = 0; t < 18; ++t) dst[t][sb] = res[t];
    }
  }
}

}  // namespace mpa
