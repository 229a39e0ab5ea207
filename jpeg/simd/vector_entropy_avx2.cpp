// AVX2 twin of the vector block encoder: the bitmap of non-zero coefficients in zig-zag order comes
// from byte shuffles of the natural-order flags, with no zig-zag copy of the block; the bits go
// out by the shared direct path. Compiled with -mavx2 and installed only after the processor check.
#include <immintrin.h>

#include "jpeg/internal.h"
#include "jpeg/simd/vector_entropy_direct.h"
#include "jpeg/simd/vector_kernels.h"

namespace jcodec {

namespace {

// The zero flags arrive as two packs of row pairs: lanes (rows 0, 2), (rows 1, 3), (rows 4, 6),
// (rows 5, 7), sources 0 to 3, each copied to both halves of a register. Entry [o][s] picks for
// zig-zag positions 32 o to 32 o + 31 the flags that source s holds.
struct ZigzagShuffles {
  alignas(32) int8_t v[2][4][32];
};

ZigzagShuffles make_zigzag_shuffles() {
  ZigzagShuffles z{};
  for (int o = 0; o < 2; ++o)
    for (int s = 0; s < 4; ++s)
      for (int i = 0; i < 32; ++i) {
        const int n = kZigzag[32 * o + i], row = n >> 3, col = n & 7;
        const int source = (row >> 2) * 2 + (row & 1);
        z.v[o][s][i] = static_cast<int8_t>(source == s ? ((row >> 1) & 1) * 8 + col : -128);
      }
  return z;
}

const ZigzagShuffles kZigzagShuffles = make_zigzag_shuffles();

// Bit k set when zig-zag coefficient k (1 to 63) is not zero.
__attribute__((always_inline)) inline uint64_t nonzero_zigzag(const int16_t* block) {
  const __m256i zero = _mm256_setzero_si256();
  const auto* p = reinterpret_cast<const __m256i*>(block);
  __m256i c[4];
  for (int i = 0; i < 4; ++i) c[i] = _mm256_cmpeq_epi16(_mm256_loadu_si256(p + i), zero);
  const __m256i lo = _mm256_packs_epi16(c[0], c[1]), hi = _mm256_packs_epi16(c[2], c[3]);
  const __m256i src[4] = {_mm256_permute2x128_si256(lo, lo, 0x00), _mm256_permute2x128_si256(lo, lo, 0x11),
                          _mm256_permute2x128_si256(hi, hi, 0x00), _mm256_permute2x128_si256(hi, hi, 0x11)};
  uint64_t zeros = 0;
  for (int o = 0; o < 2; ++o) {
    const auto* m = reinterpret_cast<const __m256i*>(kZigzagShuffles.v[o]);
    __m256i z = _mm256_shuffle_epi8(src[0], _mm256_load_si256(m));
    for (int s = 1; s < 4; ++s) z = _mm256_or_si256(z, _mm256_shuffle_epi8(src[s], _mm256_load_si256(m + s)));
    zeros |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(z))) << (32 * o);
  }
  return ~zeros & ~uint64_t(1);  // the DC goes its own way
}

}  // namespace

int32_t encode_block_v64_avx2(JpegOutput* out, const JpegHuffEncode* dc, const JpegHuffEncode* ac, int32_t* last_dc,
                              const int16_t* block) {
  if (!venc::direct_room(out)) return encode_block_v64(out, dc, ac, last_dc, block);
  return venc::encode_direct(out, dc, ac, last_dc, block[0], nonzero_zigzag(block),
                             [block](int32_t k) { return static_cast<int32_t>(block[kZigzag[k]]); });
}

int32_t encode_blocks_v64_avx2(JpegOutput* out, const JpegBlockJob* jobs, int32_t n) {
  return venc::encode_blocks_direct(
      out, jobs, n, [](const int16_t* block) { return nonzero_zigzag(block); }, encode_block_v64_avx2);
}

}  // namespace jcodec
