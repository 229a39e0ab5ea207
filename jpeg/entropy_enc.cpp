// Writing side of the Huffman coder: the bit writer and its output, the baseline block encoder,
// the progressive statistics and emitters and the optimal-table builder.
#include <cstring>
#include <utility>

#include "jpeg/internal.h"
#include "jpeg/progressive_walks.h"

namespace jcodec {

namespace {

// Counts the shifts until v is zero, which is the position of its highest set bit: 0 gives 0, 5
// (binary 101) gives 3 and 255 gives 8. This is the size category used for DC differences and AC
// values.
inline int32_t category(uint32_t v) {
  int32_t n = 0;
  while (v) {
    ++n;
    v >>= 1;
  }
  return n;
}

// When the buffer is full and there is a file, the whole buffer goes to ops->write and filling
// starts again at 0, so a short write is an error. Without a file, a full buffer fails. count
// grows by one for every byte accepted, stuffing zeros included.
int32_t put_byte(JpegOutput* out, uint8_t b) {
  if (out->cur >= out->size) {
    if (!out->file) return JPEG_ERR_OUTPUT_SMALL;
    int64_t n = out->ops->write(out->file, out->buf, out->cur, out->ops->ctx);
    if (n != static_cast<int64_t>(out->cur)) return JPEG_ERR_FILE;
    out->cur = 0;
  }
  out->buf[out->cur++] = b;
  ++out->count;
  return 0;
}

// An 0xFF data byte is followed by a zero byte so that it cannot be read as the start of a marker.
// The pair adds two to count.
int32_t put_stuffed(JpegOutput* out, uint8_t b) {
  int32_t rc = put_byte(out, b);
  if (!rc && b == 0xFF) rc = put_byte(out, 0);
  return rc;
}

// Whole bytes leave from the top of the pending bits and the new ones taken as one word; the
// rest stays pending (up to 32 new bits).
__attribute__((noinline)) int32_t bits_out_bytes(JpegOutput* out, uint64_t word, int32_t total) {
  // total is the number of valid low bits in word, and each byte leaves from the top of them.
  // Example: with total 13, word >> 5 is sent, 5 bits remain, free_bits becomes 3 and acc holds
  // those 5 bits shifted up by 3 to the top of its byte.
  while (total >= 8) {
    total -= 8;
    const int32_t rc = put_stuffed(out, static_cast<uint8_t>(word >> total));
    if (rc) return rc;
  }
  out->free_bits = 8 - total;
  out->acc = (word & ((uint64_t(1) << total) - 1)) << out->free_bits;
  return 0;
}

// Pending bits sit at the top of acc's low byte, above free_bits unused bits. Shifting right by
// free_bits brings them down, and the masked new bits go below them. Example: pending 101 with
// value 0011 and count 4 gives word 1010011 and total 7, so nothing is sent, free_bits becomes 1
// and acc becomes word << 1.
inline int32_t bits_out(JpegOutput* out, uint32_t value, int32_t count) {
  if (count <= 0) return 0;
  const int32_t pending = 8 - out->free_bits;
  const uint64_t word = (out->acc >> out->free_bits) << count | (value & ((uint64_t(1) << count) - 1));
  const int32_t total = pending + count;
  if (total >= 8) return bits_out_bytes(out, word, total);
  out->free_bits = 8 - total;
  out->acc = word << out->free_bits;
  return 0;
}

// Symbols outside 0..255, and those with length 0, are refused with an error rather than written
// as nothing.
int32_t emit_symbol(JpegOutput* out, const JpegHuffEncode* t, int32_t sym) {
  if (sym < 0 || sym > 255 || t->length[sym] == 0) return JPEG_ERR_HUFFMAN;  // no code for it
  return bits_out(out, t->code[sym], static_cast<int32_t>(t->length[sym]));
}

}  // namespace

// File output goes through the struct's own file_buffer and is flushed whenever it fills;
// otherwise the caller's buffer is used. A null buffer gets size 0, so the first byte written
// fails. The bit state and eob_run start empty.
int32_t jpeg_output_init(JpegOutput* out, uint8_t* buffer, size_t size) {
  if (out->file) {
    out->buf = out->file_buffer;
    out->size = sizeof out->file_buffer;
  } else {
    out->buf = buffer;
    out->size = buffer ? size : 0;
  }
  out->cur = 0;
  out->count = 0;
  out->acc = 0;
  out->free_bits = 8;
  out->eob_run = 0;
  return 0;
}

int32_t put_bits(JpegOutput* out, uint32_t value, int32_t count) { return bits_out(out, value, count); }

// A partial byte is completed first: acc is sent as it stands, with its free low bits as bits_out
// left them, and it is stuffed because it is entropy data. The given bytes then go out unstuffed,
// as headers and markers need.
int32_t jpeg_output_bytes(const uint8_t* bytes, size_t count, JpegOutput* out) {
  if (out->free_bits < 8) {
    int32_t rc = put_stuffed(out, static_cast<uint8_t>(out->acc));
    if (rc) return rc;
    out->acc = 0;
    out->free_bits = 8;
  }
  for (size_t i = 0; i < count; ++i) {
    int32_t rc = put_byte(out, bytes[i]);
    if (rc) return rc;
  }
  return 0;
}

// Calling through the dispatch table with no bytes completes any partial byte. Only file output
// then needs its buffered bytes written; memory output already lies in the caller's buffer.
int32_t finish_output(JpegOutput* out, const JPEG_DISPATCH_TABLE* t) {
  int32_t rc = t->jpeg_output_bytes(nullptr, 0, out);
  if (rc) return rc;
  if (out->file && out->cur) {
    int64_t n = out->ops->write(out->file, out->buf, out->cur, out->ops->ctx);
    if (n != static_cast<int64_t>(out->cur)) return JPEG_ERR_FILE;
    out->cur = 0;
  }
  return 0;
}

// last_dc is updated before any error return, so the next block is coded against this one's DC
// either way. A negative value is sent as the low c bits of v - 1. Example: diff -5 has category 3
// and sends 010 (from -6), while diff 5 sends 101.
int32_t encode_block(JpegOutput* out, const JpegHuffEncode* dc, const JpegHuffEncode* ac, int32_t* last_dc,
                     const int16_t* block) {
  int32_t diff = block[0] - *last_dc;
  *last_dc = block[0];
  uint32_t mag = static_cast<uint32_t>(diff < 0 ? -diff : diff);
  int32_t c = category(mag);
  if (c > 15) return JPEG_ERR_HUFFMAN;  // a DC difference needs at most 15 bits
  int32_t rc = emit_symbol(out, dc, c);
  if (rc) return rc;
  if (c) {
    rc = bits_out(out, static_cast<uint32_t>(diff < 0 ? diff - 1 : diff), c);
    if (rc) return rc;
  }
  int32_t run = 0;
  // Zero runs are counted in zig-zag order, and each full 16 zeros before a nonzero value sends
  // ZRL (0xF0). Example: 20 zeros then 3 gives one 0xF0, then symbol 0x42 (run 4, size 2) and bits
  // 11. EOB (0x00) is sent only when zeros remain after the last nonzero value.
  for (int k = 1; k < 64; ++k) {
    int32_t v = block[kZigzag[k]];
    if (v == 0) {
      ++run;
      continue;
    }
    while (run >= 16) {
      rc = emit_symbol(out, ac, 0xF0);
      if (rc) return rc;
      run -= 16;
    }
    uint32_t m = static_cast<uint32_t>(v < 0 ? -v : v);
    c = category(m);
    if (c > 15) return JPEG_ERR_HUFFMAN;  // -32768: no symbol holds its size
    rc = emit_symbol(out, ac, (run << 4) | c);
    if (rc) return rc;
    rc = bits_out(out, static_cast<uint32_t>(v < 0 ? v - 1 : v), c);
    if (rc) return rc;
    run = 0;
  }
  if (run > 0) return emit_symbol(out, ac, 0x00);
  return 0;
}

// ---- progressive ----------------------------------------------------------------------------------

void count_dc_first(const int16_t* block, int32_t* last_dc, int32_t al, uint32_t* dc_freq) {
  // Statistics twin of encode_dc_progressive: it applies the same shift by al and the same
  // difference, and updates last_dc the same way. A counting pass and a writing pass therefore see
  // equal categories when each starts from the same last_dc.
  int32_t v = block[0] >> al;
  int32_t diff = v - *last_dc;
  *last_dc = v;
  ++dc_freq[category(static_cast<uint32_t>(diff < 0 ? -diff : diff))];
}

int32_t encode_dc_progressive(JpegOutput* out, const JpegHuffEncode* dc, const int16_t* block, int32_t* last_dc,
                              int32_t al) {
  int32_t v = block[0] >> al;
  int32_t diff = v - *last_dc;
  *last_dc = v;
  int32_t c = category(static_cast<uint32_t>(diff < 0 ? -diff : diff));
  if (c > 15) return JPEG_ERR_HUFFMAN;  // a DC difference needs at most 15 bits
  int32_t rc = emit_symbol(out, dc, c);
  if (rc || !c) return rc;
  return bits_out(out, static_cast<uint32_t>(diff < 0 ? diff - 1 : diff), c);
}

// Sends the single bit al of the DC coefficient, with no Huffman code.
int32_t encode_dc_refine(JpegOutput* out, const int16_t* block, int32_t al) {
  return bits_out(out, static_cast<uint32_t>(block[0] >> al) & 1u, 1);
}

int32_t emit_zrl(JpegOutput* out, const JpegHuffEncode* ac) { return emit_symbol(out, ac, 0xF0); }

// Only bit 0 of each entry is used, and entries are packed first-bit-most-significant. Example: 30
// bits go out as calls of 24 and 6.
int32_t emit_correction_bits(JpegOutput* out, const uint8_t* bits, int32_t count) {
  // up to 24 bits a call
  for (int32_t i = 0; i < count;) {
    const int32_t n = count - i < 24 ? count - i : 24;
    uint32_t v = 0;
    for (int32_t j = 0; j < n; ++j) v = v << 1 | (bits[i + j] & 1u);
    const int32_t rc = bits_out(out, v, n);
    if (rc) return rc;
    i += n;
  }
  return 0;
}

namespace {

// mag is indexed by zig-zag position and is only written for ss..se. The two masks set bit k where
// the shifted magnitude is nonzero or exactly 1; positions outside the band stay clear.
inline progressive::Band band_magnitudes(const int16_t* zz, int32_t ss, int32_t se, int32_t al, uint16_t* mag) {
  uint64_t nonzero = 0, ones = 0;
  for (int32_t k = ss; k <= se; ++k) {
    const int32_t x = zz[k];
    mag[k] = static_cast<uint16_t>(static_cast<uint16_t>(x < 0 ? -x : x) >> al);
    nonzero |= static_cast<uint64_t>(mag[k] != 0) << k;
    ones |= static_cast<uint64_t>(mag[k] == 1) << k;
  }
  return {nonzero, ones};
}

// Writes through the byte-at-a-time bit writer.
struct Emitter {
  static constexpr bool kCounts = false;
  JpegOutput* out;
  const JpegHuffEncode* table;
  int32_t symbol(int32_t sym) { return emit_symbol(out, table, sym); }
  // The extra bits follow only when the symbol itself was written.
  int32_t symbol_bits(int32_t sym, uint32_t bits, int32_t n) {
    const int32_t rc = emit_symbol(out, table, sym);
    return rc ? rc : bits_out(out, bits, n);
  }
  int32_t correction(const uint8_t* bits, int32_t n) { return emit_correction_bits(out, bits, n); }
};

// A block copy in zig-zag order, for the walks' natural-order entries.
struct Zigzag {
  // The constructor fills the copy. Zigzag(block).v passed as an argument lives until the end of
  // that full call expression.
  alignas(16) int16_t v[64];
  explicit Zigzag(const int16_t* block) { block_to_zigzag(block, v); }
};

}  // namespace

namespace {

// Unrolled over the constant table: every load and store has a fixed offset.
template <size_t... K>
inline void zigzag_copy(const int16_t* block, int16_t* zz, std::index_sequence<K...>) {
  ((zz[K] = block[kZigzag[K]]), ...);
}

}  // namespace

// zz[k] = block[kZigzag[k]] for k 0..63; only the first 64 table entries are read.
void block_to_zigzag(const int16_t* block, int16_t* zz) { zigzag_copy(block, zz, std::make_index_sequence<64>()); }

// A null out selects counting into freq with progressive::Counter; otherwise the walk writes
// through ac. eob_run carries over between blocks, so a counting pass and a writing pass each need
// their own run starting from the same value.
int32_t ac_first_zigzag(JpegOutput* out, const JpegHuffEncode* ac, uint32_t* freq, const int16_t* zz, int32_t ss,
                        int32_t se, int32_t al, int32_t* eob_run) {
  if (!out) {
    progressive::Counter s{freq};
    return progressive::ac_first<progressive::Counter, band_magnitudes>(s, zz, ss, se, al, eob_run);
  }
  Emitter s{out, ac};
  return progressive::ac_first<Emitter, band_magnitudes>(s, zz, ss, se, al, eob_run);
}

// The same choice as ac_first_zigzag, with the refinement state (its run and pending correction
// bits) carried between blocks.
int32_t ac_refine_zigzag(JpegOutput* out, const JpegHuffEncode* ac, uint32_t* freq, const int16_t* zz, int32_t ss,
                         int32_t se, int32_t al, AcRefineState* rs) {
  if (!out) {
    progressive::Counter s{freq};
    return progressive::ac_refine<progressive::Counter, band_magnitudes>(s, zz, ss, se, al, rs);
  }
  Emitter s{out, ac};
  return progressive::ac_refine<Emitter, band_magnitudes>(s, zz, ss, se, al, rs);
}

// Natural-order entry point: the block is copied into zig-zag order before the shared walk.
void count_ac_first(const int16_t* block, int32_t ss, int32_t se, int32_t al, int32_t* eob_run, uint32_t* ac_freq) {
  ac_first_zigzag(nullptr, nullptr, ac_freq, Zigzag(block).v, ss, se, al, eob_run);
}

int32_t encode_ac_first(JpegOutput* out, const JpegHuffEncode* ac, const int16_t* block, int32_t ss, int32_t se,
                        int32_t al, int32_t* eob_run) {
  return ac_first_zigzag(out, ac, nullptr, Zigzag(block).v, ss, se, al, eob_run);
}

void count_ac_refine(const int16_t* block, int32_t ss, int32_t se, int32_t al, AcRefineState* rs, uint32_t* ac_freq) {
  ac_refine_zigzag(nullptr, nullptr, ac_freq, Zigzag(block).v, ss, se, al, rs);
}

int32_t encode_ac_refine(JpegOutput* out, const JpegHuffEncode* ac, const int16_t* block, int32_t ss, int32_t se,
                         int32_t al, AcRefineState* rs) {
  return ac_refine_zigzag(out, ac, nullptr, Zigzag(block).v, ss, se, al, rs);
}

// Counts the symbols that progressive::eob_run_out produces for the run in *eob_run, through the
// same routine that emit_eob_run writes with.
void count_eob_run(int32_t* eob_run, uint32_t* ac_freq) {
  progressive::Counter s{ac_freq};
  progressive::eob_run_out(s, eob_run);
}

int32_t emit_eob_run(JpegOutput* out, const JpegHuffEncode* ac, int32_t* eob_run) {
  Emitter s{out, ac};
  return progressive::eob_run_out(s, eob_run);
}

// Unlike the end-of-band run, this has no counting twin here; it hands rs to
// progressive::refine_flush through the writer.
int32_t flush_ac_refine(JpegOutput* out, const JpegHuffEncode* ac, AcRefineState* rs) {
  Emitter s{out, ac};
  return progressive::refine_flush(s, rs);
}

// ---- optimal table (T.81 K.2, K.3) ---------------------------------------------------------------

int32_t build_optimal_huffman(const uint32_t freq_in[257], uint8_t bits[16], uint8_t huffval[256]) {
  // Frequencies are widened to 64 bits so that merged sums cannot overflow.
  int64_t freq[257];
  int32_t codesize[257];
  int32_t others[257];
  for (int i = 0; i < 257; ++i) {
    freq[i] = freq_in[i];
    codesize[i] = 0;
    others[i] = -1;
  }
  freq[256] = 1;  // reserves one code point so no code is all ones
  // Each round takes the two smallest nonzero frequencies, ties going to the higher index, and
  // merges c2 into c1. Every symbol chained from either gains one bit of length. The loop ends
  // when one entry remains; zero-frequency symbols never get a length.
  for (;;) {
    int32_t c1 = -1, c2 = -1;
    int64_t v = INT64_MAX;
    for (int i = 0; i <= 256; ++i)
      if (freq[i] && freq[i] <= v) {
        v = freq[i];
        c1 = i;
      }
    v = INT64_MAX;
    for (int i = 0; i <= 256; ++i)
      if (freq[i] && freq[i] <= v && i != c1) {
        v = freq[i];
        c2 = i;
      }
    if (c2 < 0) break;
    freq[c1] += freq[c2];
    freq[c2] = 0;
    ++codesize[c1];
    while (others[c1] >= 0) {
      c1 = others[c1];
      ++codesize[c1];
    }
    others[c1] = c2;
    ++codesize[c2];
    while (others[c2] >= 0) {
      c2 = others[c2];
      ++codesize[c2];
    }
  }
  // Lengths are tallied per size, any above 32 being counted at 32.
  int32_t count[33] = {};
  for (int i = 0; i <= 256; ++i)
    if (codesize[i]) count[codesize[i] > 32 ? 32 : codesize[i]]++;
  // Each step removes two codes of length i, adds one at i - 1, and splits one code of the longest
  // shorter length j into two at j + 1, so the number of codes is unchanged. Example: count[17] =
  // 2 with j = 15 moves both to length 16 and takes one from 15.
  for (int i = 32; i > 16; --i) {
    while (count[i] > 0) {
      int j = i - 2;
      while (j > 0 && count[j] == 0) --j;
      count[i] -= 2;
      count[i - 1]++;
      count[j + 1] += 2;
      count[j]--;
    }
  }
  // The reserved point holds one of the longest codes. When all input frequencies are zero nothing
  // is counted, bits stays all zero and 0 is returned.
  int i = 16;
  while (i > 0 && count[i] == 0) --i;
  if (i > 0) count[i]--;  // the reserved code point
  for (int l = 1; l <= 16; ++l) bits[l - 1] = static_cast<uint8_t>(count[l]);
  // Symbols are listed by length, then by value; j stops before 256, so the reserved point is
  // never listed. The return value is the number of entries in huffval.
  int32_t p = 0;
  for (int l = 1; l <= 32; ++l)
    for (int j = 0; j < 256; ++j)
      if (codesize[j] == l && p < 256) huffval[p++] = static_cast<uint8_t>(j);
  return p;
}

}  // namespace jcodec
