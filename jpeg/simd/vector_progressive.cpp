// Vector progressive coder of processor classes 3 to 6: the shared AC walks with the band found by
// vector compares and the bits written straight to the buffer (the block coder's direct path);
// the generic bytes.
#include <emmintrin.h>

#include <cstdint>
#include <type_traits>

#include "jpeg/internal.h"
#include "jpeg/progressive_walks.h"
#include "jpeg/simd/vector_entropy_direct.h"
#include "jpeg/simd/vector_kernels.h"

namespace jcodec {

namespace {

progressive::Band band_v64(const int16_t* zz, int32_t ss, int32_t se, int32_t al, uint16_t* mag) {
  const __m128i shift = _mm_cvtsi32_si128(al), zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
  uint64_t nonzero = 0, ones = 0;
  // only the 16-lane groups the band touches
  for (int32_t g = ss & ~15; g <= se; g += 16) {
    __m128i v[2];
    for (int32_t h = 0; h < 2; ++h) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zz + g + 8 * h));
      const __m128i sign = _mm_srai_epi16(x, 15);
      v[h] = _mm_srl_epi16(_mm_sub_epi16(_mm_xor_si128(x, sign), sign), shift);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(mag + g + 8 * h), v[h]);
    }
    const uint32_t z = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(v[0], zero), _mm_cmpeq_epi16(v[1], zero))));
    const uint32_t o = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(v[0], one), _mm_cmpeq_epi16(v[1], one))));
    nonzero |= static_cast<uint64_t>(z ^ 0xFFFFu) << g;
    ones |= static_cast<uint64_t>(o) << g;
  }
  const uint64_t band = (se >= 63 ? ~uint64_t(0) : (uint64_t(1) << (se + 1)) - 1) & ~((uint64_t(1) << ss) - 1);
  return {nonzero & band, ones & band};
}

// What one walk writes at most: an end-of-band run before and after, 63 coefficients of up to 31
// bits, three ZRLs, and for a refinement up to 1000 correction bits, everything stuffed; plus the
// word store and the 0xFF scan past the end.
constexpr size_t kWalkRoom = 2 * 320 + 16;

// Writes into the open direct bits; the walk runs only with kWalkRoom bytes free.
struct DirectSink {
  static constexpr bool kCounts = false;
  venc::Direct& d;
  const JpegHuffEncode* table;
  int32_t symbol(int32_t sym) { return symbol_bits(sym, 0, 0); }
  int32_t symbol_bits(int32_t sym, uint32_t bits, int32_t n) {
    const uint32_t length = table->length[sym];
    if (length == 0) return JPEG_ERR_HUFFMAN;  // no code for it
    venc::put_field(d, static_cast<uint64_t>(table->code[sym]) << n | (bits & ~(~0u << n)),
                    length + static_cast<uint32_t>(n));
    return 0;
  }
  int32_t correction(const uint8_t* bits, int32_t n) {
    while (n > 0) {
      const int32_t take = n < 32 ? n : 32;
      uint64_t v = 0;
      for (int32_t j = 0; j < take; ++j) v = v << 1 | (bits[j] & 1u);
      venc::put_field(d, v, static_cast<uint32_t>(take));
      bits += take;
      n -= take;
    }
    return 0;
  }
};

// Runs walk(sink) with a counter, the direct sink, or (short of room) the generic writer's walk.
template <class Walk, class Generic>
int32_t with_sink(JpegOutput* out, const JpegHuffEncode* ac, uint32_t* freq, Walk walk, Generic generic) {
  if (!out) {
    progressive::Counter s{freq};
    return walk(s);
  }
  if (out->size - out->cur < kWalkRoom && out->file) {
    const int32_t rc = output_flush_file(out);
    if (rc) return rc;
  }
  if (out->size - out->cur < kWalkRoom) return generic();
  venc::Direct d = venc::open_direct(out);
  uint8_t* const start = d.p;
  DirectSink s{d, ac};
  const int32_t rc = walk(s);
  venc::close_direct(out, d, start);
  return rc;
}

}  // namespace

int32_t ac_first_zigzag_v64(JpegOutput* out, const JpegHuffEncode* ac, uint32_t* freq, const int16_t* zz, int32_t ss,
                            int32_t se, int32_t al, int32_t* eob_run) {
  return with_sink(
      out, ac, freq,
      [&](auto& s) {
        return progressive::ac_first<std::remove_reference_t<decltype(s)>, band_v64>(s, zz, ss, se, al, eob_run);
      },
      [&] { return ac_first_zigzag(out, ac, freq, zz, ss, se, al, eob_run); });
}

int32_t ac_refine_zigzag_v64(JpegOutput* out, const JpegHuffEncode* ac, uint32_t* freq, const int16_t* zz, int32_t ss,
                             int32_t se, int32_t al, AcRefineState* rs) {
  return with_sink(
      out, ac, freq,
      [&](auto& s) {
        return progressive::ac_refine<std::remove_reference_t<decltype(s)>, band_v64>(s, zz, ss, se, al, rs);
      },
      [&] { return ac_refine_zigzag(out, ac, freq, zz, ss, se, al, rs); });
}

}  // namespace jcodec
