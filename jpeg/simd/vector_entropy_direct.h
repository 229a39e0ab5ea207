// The block coder's direct path, shared by the baseline and AVX2 block encoders: when the buffer
// has room for a block's worst case, the bits go straight to it with no room check per byte.
// Everything here has internal linkage: the AVX2 source includes it too, and its copies must
// never stand in for the baseline ones.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "jpeg/internal.h"
#include "jpeg/simd/vector_kernels.h"

namespace {
namespace venc {

// At most 68 fields (DC, 63 AC, three ZRL, EOB) of at most 32 bits each, every byte stuffed, and
// the sixteen bytes the word stores and the 0xFF scan touch past the end.
constexpr size_t kBlockRoom = 68 * 4 * 2 + 16;

inline bool direct_room(const JpegOutput* out) { return out->size - out->cur >= kBlockRoom; }

inline int32_t category_nonzero(uint32_t v) { return (31 ^ __builtin_clz(v)) + 1; }
inline int32_t category(uint32_t v) { return v ? category_nonzero(v) : 0; }

// Bits on their way to the buffer: the low `pending` bits of acc (fewer than 8 between fields;
// the bits above are already out).
struct Direct {
  uint8_t* p;
  uint64_t acc;
  uint32_t pending;
};

// A field of `length` bits (1 to 56): the whole bytes leave as one word store, which also writes
// the bytes still pending (they are written again later). 0xFF bytes get their 0x00 when the
// bits are closed.
inline void put_field(Direct& d, uint64_t field, uint32_t length) {
  d.acc = d.acc << length | field;
  d.pending += length;
  const uint64_t be = __builtin_bswap64(d.acc << (64 - d.pending));
  std::memcpy(d.p, &be, sizeof be);
  d.p += d.pending >> 3;
  d.pending &= 7;
}

// The bytes [start, end) spread in place so that each 0xFF is followed by 0x00; the new end. The
// runs between 0xFF bytes move whole, the last first.
__attribute__((noinline)) inline uint8_t* stuff_in_place(uint8_t* start, uint8_t* end) {
  size_t ff = 0;
  for (const uint8_t* q = start; (q = static_cast<const uint8_t*>(std::memchr(q, 0xFF, static_cast<size_t>(end - q))));
       ++q)
    ++ff;
  uint8_t* const new_end = end + ff;
  uint8_t* to = new_end;
  for (uint8_t* from = end; ff; --ff) {
    auto* f = static_cast<uint8_t*>(memrchr(start, 0xFF, static_cast<size_t>(from - start)));
    const size_t run = static_cast<size_t>(from - (f + 1));
    to -= run;
    std::memmove(to, f + 1, run);
    *--to = 0;
    *--to = 0xFF;
    from = f;
  }
  return new_end;
}

// True when a 0xFF lies in [start, end); reads up to 15 bytes past the end.
inline bool has_ff(const uint8_t* start, const uint8_t* end) {
  const __m128i ones = _mm_set1_epi8(-1);
  uint32_t found = 0;
  const uint8_t* q = start;
  for (; end - q >= 16; q += 16)
    found |= static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), ones)));
  if (q < end)
    found |= static_cast<uint32_t>(
                 _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), ones))) &
             ((1u << (end - q)) - 1);
  return found != 0;
}

// A symbol's code with the value's low bits after it; false when the table has no code for it.
// Symbols stay below 256: runs are below 16 and sizes at most 16.
inline bool code_and_bits(const JpegHuffEncode* t, int32_t sym, int32_t v, int32_t c, uint64_t* field,
                          uint32_t* length) {
  if (t->length[sym] == 0) return false;
  const uint32_t low = static_cast<uint32_t>(v + (v >> 31)) & ~(~0u << c);
  *field = static_cast<uint64_t>(t->code[sym]) << c | low;
  *length = t->length[sym] + static_cast<uint32_t>(c);
  return true;
}

// The record's pending bits, to go on at the end of its buffer.
inline Direct open_direct(const JpegOutput* out) {
  return Direct{out->buf + out->cur, (out->acc & 0xFF) >> out->free_bits, static_cast<uint32_t>(8 - out->free_bits)};
}

// The bytes from start on get their 0x00 after each 0xFF; the bits left over go back into the record
// in the generic form.
inline void close_direct(JpegOutput* out, Direct& d, uint8_t* start) {
  if (has_ff(start, d.p)) d.p = stuff_in_place(start, d.p);
  const size_t n = static_cast<size_t>(d.p - start);
  out->cur += n;
  out->count += n;
  out->free_bits = static_cast<int32_t>(8 - d.pending);
  out->acc = (d.acc << (8 - d.pending)) & 0xFF;
}

// Bit k set where the non-zero coefficient at zig-zag position k follows 16 or more zeros, so
// that ZRLs go before it (position 0, the DC, ends the run before the first AC coefficient).
inline uint64_t after_long_runs(uint64_t nonzero) {
  uint64_t z = ~(nonzero | 1);
  z &= z << 1;
  z &= z << 2;
  z &= z << 4;
  z &= z << 8;  // bit i: positions i - 15 to i all zero
  return nonzero & z << 1;
}

// The AC coefficients of `nonzero` into the open bits, up to four a turn joined into one field
// while they fit 56 bits. kLongRuns: some coefficient follows 16 zeros or more, and its ZRLs
// go first; without, no run needs a look.
template <bool kLongRuns, class ValueAt>
inline bool ac_direct(Direct& d, const JpegHuffEncode* ac, uint64_t nonzero, int32_t& prev, ValueAt value_at) {
  // The next non-zero coefficient as one field, after the ZRLs its run needs; false when a code
  // is missing.
  const auto next = [&](uint64_t* f, uint32_t* len) {
    const int32_t k = __builtin_ctzll(nonzero);
    nonzero &= nonzero - 1;
    int32_t run = k - prev - 1;
    prev = k;
    if (kLongRuns && __builtin_expect(run >= 16, 0)) {
      for (; run >= 16; run -= 16) {
        uint64_t zrl;
        uint32_t zrl_length;
        if (!code_and_bits(ac, 0xF0, 0, 0, &zrl, &zrl_length)) return false;
        put_field(d, zrl, zrl_length);
      }
    }
    const int32_t v = value_at(k);
    const int32_t size = category_nonzero(static_cast<uint32_t>(v < 0 ? -v : v));
    if (size > 15) return false;  // -32768: no symbol holds its size
    const int32_t sym = (run << 4) | size;
    // -32768 is of size 16, which no symbol holds
    if (size > 15 || ac->length[sym] == 0) return false;
    // code and low bits in one sum: for v < 0, (code + 1) << size plus v - 1 is code << size plus
    // the size low bits of v - 1
    const int64_t sign = v >> 31;
    *f = static_cast<uint64_t>((static_cast<int64_t>(ac->code[sym]) - sign) << size) + static_cast<uint64_t>(v + sign);
    *len = ac->length[sym] + static_cast<uint32_t>(size);
    return true;
  };
  while (nonzero) {
    uint64_t g;
    uint32_t gl;
    if (!next(&g, &gl)) return false;
#pragma GCC unroll 3
    for (int i = 1; i < 4; ++i) {
      // stop at the end, and before a coefficient whose ZRLs must go first
      if (!nonzero || (kLongRuns && static_cast<int32_t>(__builtin_ctzll(nonzero)) - prev > 16)) break;
      uint64_t f;
      uint32_t l;
      if (!next(&f, &l)) {
        put_field(d, g, gl);
        return false;
      }
      if (__builtin_expect(gl + l <= 56, 1)) {
        g = g << l | f;
        gl += l;
      } else {
        put_field(d, g, gl);
        g = f;
        gl = l;
      }
    }
    put_field(d, g, gl);
  }
  return true;
}

// One block into the open bits, with kBlockRoom bytes free: the DC difference, then the non-zero
// AC coefficients of `nonzero` (bit k for zig-zag position k), value_at(k) giving each.
template <class ValueAt>
inline int32_t block_direct(Direct& d, const JpegHuffEncode* dc, const JpegHuffEncode* ac, int32_t* last_dc,
                            int32_t dc_value, uint64_t nonzero, ValueAt value_at) {
  uint64_t field;
  uint32_t length;
  const int32_t diff = dc_value - *last_dc;
  *last_dc = dc_value;
  const int32_t c = category(static_cast<uint32_t>(diff < 0 ? -diff : diff));
  if (c > 15) return JPEG_ERR_HUFFMAN;  // a DC difference needs at most 15 bits
  if (!code_and_bits(dc, c, diff, c, &field, &length)) return JPEG_ERR_HUFFMAN;
  put_field(d, field, length);
  int32_t prev = 0;
  const bool ok = after_long_runs(nonzero) ? ac_direct<true>(d, ac, nonzero, prev, value_at)
                                           : ac_direct<false>(d, ac, nonzero, prev, value_at);
  if (!ok) return JPEG_ERR_HUFFMAN;
  if (prev != 63) {
    if (!code_and_bits(ac, 0x00, 0, 0, &field, &length)) return JPEG_ERR_HUFFMAN;
    put_field(d, field, length);
  }
  return 0;
}

// One block straight into the buffer, which has kBlockRoom bytes free.
template <class ValueAt>
inline int32_t encode_direct(JpegOutput* out, const JpegHuffEncode* dc, const JpegHuffEncode* ac, int32_t* last_dc,
                             int32_t dc_value, uint64_t nonzero, ValueAt value_at) {
  Direct d = open_direct(out);
  uint8_t* const start = d.p;
  const int32_t rc = block_direct(d, dc, ac, last_dc, dc_value, nonzero, value_at);
  close_direct(out, d, start);
  return rc;
}

// The blocks of an MCU in natural order, with the bits kept open from one block to the next (the
// bytes of n one_block calls); nonzero(block) gives a block's bitmap in zig-zag order. Short of
// room for all of them, one block at a time.
template <class Nonzero, class OneBlock>
inline int32_t encode_blocks_direct(JpegOutput* out, const jcodec::JpegBlockJob* jobs, int32_t n, Nonzero nonzero,
                                    OneBlock one_block) {
  if (out->size - out->cur < static_cast<size_t>(n) * kBlockRoom) {
    for (int32_t i = 0; i < n; ++i) {
      const int32_t rc = one_block(out, jobs[i].dc, jobs[i].ac, jobs[i].last_dc, jobs[i].block);
      if (rc) return rc;
    }
    return 0;
  }
  Direct d = open_direct(out);
  uint8_t* const start = d.p;
  int32_t rc = 0;
  for (int32_t i = 0; i < n && !rc; ++i) {
    const int16_t* block = jobs[i].block;
    rc = block_direct(d, jobs[i].dc, jobs[i].ac, jobs[i].last_dc, block[0], nonzero(block),
                      [block](int32_t k) { return static_cast<int32_t>(block[jcodec::kZigzag[k]]); });
  }
  close_direct(out, d, start);
  return rc;
}

}  // namespace venc
}  // namespace
