// The AC walks of the progressive coder, shared by the generic coder and the vector one: a walk
// goes over a block's band in zig-zag order from non-zero to non-zero and hands the symbols, value
// bits and correction bits to a sink, which counts them (the statistics pass) or writes them. The
// two coders differ only in how they find the band's non-zero coefficients and in their sinks, so
// they write the same bytes.
//
// A sink has kCounts and three members, each returning 0 or an error:
//   symbol(sym)                 the code of sym
//   symbol_bits(sym, bits, n)   the code of sym, then the low n bits of bits (n up to 15)
//   correction(bits, n)         n correction bits, one a byte
#pragma once
#include <cstdint>
#include <cstring>

#include "jpeg/internal.h"

namespace jcodec::progressive {

// The band ss..se of a block in zig-zag order as magnitudes shifted down by al (-32768 as 32768)
// in mag[ss..se], with bitmaps (bit k for position k) of the non-zero ones and of the ones equal
// to 1, and nothing outside the band.
struct Band {
  uint64_t nonzero, ones;
};
using BandFn = Band (*)(const int16_t* zz, int32_t ss, int32_t se, int32_t al, uint16_t* mag);

inline int32_t category(uint32_t v) { return v ? (31 ^ __builtin_clz(v)) + 1 : 0; }

// The statistics pass: symbols into freq (257 entries), no bits.
struct Counter {
  static constexpr bool kCounts = true;
  uint32_t* freq;
  int32_t symbol(int32_t sym) {
    ++freq[sym];
    return 0;
  }
  int32_t symbol_bits(int32_t sym, uint32_t, int32_t) { return symbol(sym); }
  int32_t correction(const uint8_t*, int32_t) { return 0; }
};

template <class Sink>
int32_t eob_run_out(Sink& s, int32_t* eob_run) {
  if (*eob_run == 0) return 0;
  const int32_t r = category(static_cast<uint32_t>(*eob_run)) - 1;
  const int32_t rc = s.symbol_bits(r << 4, static_cast<uint32_t>(*eob_run), r);
  *eob_run = 0;
  return rc;
}

template <class Sink, BandFn kBand>
int32_t ac_first(Sink& s, const int16_t* zz, int32_t ss, int32_t se, int32_t al, int32_t* eob_run) {
  if (ss > se) return 0;
  uint16_t mag[64];
  uint64_t nonzero = kBand(zz, ss, se, al, mag).nonzero;
  int32_t prev = ss - 1;
  while (nonzero) {
    const int32_t k = __builtin_ctzll(nonzero);
    nonzero &= nonzero - 1;
    int32_t run = k - prev - 1;
    prev = k;
    const int32_t v = mag[k];
    int32_t rc = eob_run_out(s, eob_run);
    for (; !rc && run > 15; run -= 16) rc = s.symbol(0xF0);
    if (rc) return rc;
    const int32_t c = category(static_cast<uint32_t>(v));
    if (c > 15) return JPEG_ERR_HUFFMAN;  // -32768: no symbol holds its size
    rc = s.symbol_bits((run << 4) | c, static_cast<uint32_t>(zz[k] < 0 ? ~v : v), c);
    if (rc) return rc;
  }
  if (prev < se && ++*eob_run == 0x7FFF) return eob_run_out(s, eob_run);
  return 0;
}

// The pending end-of-band run and its correction bits.
template <class Sink>
int32_t refine_flush(Sink& s, AcRefineState* rs) {
  if (rs->eob_run == 0 && rs->be == 0) return 0;
  int32_t rc = eob_run_out(s, &rs->eob_run);
  if (!rc) rc = s.correction(rs->bits, rs->be);
  rs->be = 0;
  return rc;
}

template <class Sink, BandFn kBand>
int32_t ac_refine(Sink& s, const int16_t* zz, int32_t ss, int32_t se, int32_t al, AcRefineState* rs) {
  if (ss > se) return 0;
  uint16_t absval[64];
  const Band band = kBand(zz, ss, se, al, absval);
  uint64_t nonzero = band.nonzero;
  // the last newly significant coefficient: runs of zeros past it go into the end of band
  const int32_t eob = band.ones ? 63 - __builtin_clzll(band.ones) : 0;
  int32_t run = 0;
  int32_t br = 0;             // correction bits of this block
  int32_t br_start = rs->be;  // where they sit in the buffer
  int32_t prev = ss - 1;
  while (nonzero) {
    const int32_t k = __builtin_ctzll(nonzero);
    nonzero &= nonzero - 1;
    run += k - prev - 1;
    prev = k;
    const int32_t v = absval[k];
    while (run > 15 && k <= eob) {
      int32_t rc = refine_flush(s, rs);
      if (!rc) rc = s.symbol(0xF0);
      if (!rc) rc = s.correction(rs->bits + br_start, br);
      if (rc) return rc;
      run -= 16;
      br_start = 0;
      br = 0;
    }
    if (v > 1) {
      if (!Sink::kCounts && br_start + br < 1000) rs->bits[br_start + br] = static_cast<uint8_t>(v & 1);
      ++br;
      continue;
    }
    int32_t rc = refine_flush(s, rs);
    if (!rc) rc = s.symbol_bits((run << 4) | 1, zz[k] < 0 ? 0u : 1u, 1);
    if (!rc) rc = s.correction(rs->bits + br_start, br);
    if (rc) return rc;
    br_start = 0;
    br = 0;
    run = 0;
  }
  run += se - prev;
  if (run > 0 || br > 0) {
    ++rs->eob_run;
    // keep this block's bits behind the pending ones
    if (!Sink::kCounts && br_start != rs->be)
      std::memmove(rs->bits + rs->be, rs->bits + br_start, static_cast<size_t>(br));
    rs->be += br;
    if (rs->eob_run == 0x7FFF || rs->be > 1000 - 63) return refine_flush(s, rs);
  }
  return 0;
}

}  // namespace jcodec::progressive
