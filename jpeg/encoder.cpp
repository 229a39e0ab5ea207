// The writer: tables, switches and geometry of a write, the header and segment writers, the
// sequential scan with restarts and resumption, and the progressive scan scripts with a table
// of their own for every scan.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "jpeg/internal.h"
#include "jpeg/simd/vector_kernels.h"

namespace jcodec {

namespace {

// Every segment, marker and table write in this file goes out through the dispatch table's output
// function, so its return code is what each writer passes on; a nonzero code stops the caller at
// once.
int32_t out_bytes(JPEG_PROPERTIES* st, const uint8_t* b, size_t n) {
  return st->table->jpeg_output_bytes(b, n, &st->output);
}

// A marker is 0xFF followed by its code; for example 0xD9 gives FF D9, the end-of-image marker
// that write_eoi_and_flush sends.
int32_t write_marker(JPEG_PROPERTIES* st, uint8_t code) {
  const uint8_t m[2] = {0xFF, code};
  return out_bytes(st, m, 2);
}

// Big-endian, as JPEG segment fields are stored; v = 300 gives 0x01 0x2C, and any bits above the
// low sixteen are dropped.
inline void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

// JFIF APP0 segment of 18 bytes: the length 16 counts everything after the marker, and the
// identifier bytes 4 to 8 include their zero terminator. Version, units and densities follow from
// the state unchanged.
int32_t write_app0(JPEG_PROPERTIES* st) {
  uint8_t s[18] = {0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};
  put16(s + 9, st->jfif_version);
  s[11] = st->jfif_units;
  put16(s + 12, st->jfif_xdensity);
  put16(s + 14, st->jfif_ydensity);
  s[16] = s[17] = 0;  // no thumbnail
  return out_bytes(st, s, sizeof s);
}

// Adobe APP14 segment of 16 bytes (length 14). The transform byte comes last; write_headers passes
// 0 for RGB and four-channel streams and 2 for YCC4 ones.
int32_t write_app14(JPEG_PROPERTIES* st, uint8_t transform) {
  uint8_t s[16] = {0xFF, 0xEE, 0, 14, 'A', 'd', 'o', 'b', 'e'};
  put16(s + 9, st->adobe_version);
  put16(s + 11, st->adobe_flags0);
  put16(s + 13, st->adobe_flags1);
  s[15] = transform;
  return out_bytes(st, s, sizeof s);
}

// A caller comment takes the place of the banner. A caller comment of size zero writes no COM
// segment at all, not even the banner.
int32_t write_com(JPEG_PROPERTIES* st) {
  uint8_t head[4] = {0xFF, 0xFE};
  if (st->jpeg_comment) {
    if (st->jpeg_comment_size == 0) return 0;
    // The clamp is stored back into the state, so a later write sees the shortened size too; the
    // length field is then size + 2, counting its own two bytes.
    if (st->jpeg_comment_size > 65531) st->jpeg_comment_size = 65531;
    put16(head + 2, st->jpeg_comment_size + 2u);
    int32_t rc = out_bytes(st, head, 4);
    return rc ? rc : out_bytes(st, reinterpret_cast<const uint8_t*>(st->jpeg_comment), st->jpeg_comment_size);
  }
  // the banner, with its terminating zero byte; formatted per call, nothing shared
  char text[80] = {};
  // snprintf returns the length it would have written, which can exceed what the 80-byte buffer
  // kept.
  const int formatted = std::snprintf(text, sizeof text, "Vorn JPEG Codec, version %s",
                                      JpegCodecGetVersion()->internal_version);
  // A formatting failure or empty text skips the COM segment and still reports success.
  if (formatted <= 0) return 0;
  const int n = std::min(formatted, static_cast<int>(sizeof text) - 1);  // what snprintf kept
  // The length counts the n text bytes, the terminating zero and its own two bytes; n = 40 gives
  // 43, and 41 bytes of text follow the four header bytes.
  put16(head + 2, static_cast<uint32_t>(n) + 3);
  int32_t rc = out_bytes(st, head, 4);
  return rc ? rc : out_bytes(st, reinterpret_cast<const uint8_t*>(text), static_cast<size_t>(n) + 1);
}

// Baseline (0xC0) or progressive (0xC2) frame header: length 8 + 3 per component, 8-bit precision,
// height before width. The buffer holds four components, the most setup_geometry lets through.
int32_t write_sof(JPEG_PROPERTIES* st, bool progressive) {
  const JpegFrame& fr = st->frame;
  uint8_t s[10 + 3 * 4];
  const int32_t nf = fr.ncomp;
  s[0] = 0xFF;
  s[1] = progressive ? 0xC2 : 0xC0;
  put16(s + 2, static_cast<uint32_t>(3 * nf + 8));
  s[4] = 8;
  put16(s + 5, static_cast<uint32_t>(fr.height));
  put16(s + 7, static_cast<uint32_t>(fr.width));
  s[9] = static_cast<uint8_t>(nf);
  for (int32_t i = 0; i < nf; ++i) {
    uint8_t* c = s + 10 + 3 * i;
    const JpegFrameComponent& fc = fr.comps[i];
    // The ids here have to match the ones write_sos emits for the same mode: 0 for a lone
    // component, the index in progressive scans, index + 1 in sequential ones.
    c[0] = static_cast<uint8_t>(nf == 1 ? 0 : progressive ? i : i + 1);
    c[1] = nf == 1 ? 0x11 : static_cast<uint8_t>(fc.h << 4 | fc.v);
    c[2] = static_cast<uint8_t>(fc.tq);
  }
  return out_bytes(st, s, 10 + 3 * size_t(nf));
}

// Written only when restart_interval is nonzero; the 16-bit interval is the MCU count between
// restart markers.
int32_t write_dri(JPEG_PROPERTIES* st) {
  uint8_t s[6] = {0xFF, 0xDD, 0, 4};
  put16(s + 4, static_cast<uint32_t>(st->restart_interval));
  return out_bytes(st, s, sizeof s);
}

// One scan: ns components named by their frame index in comps, spectral band ss..se, and
// successive-approximation bit positions ah (previous) and al (current).
struct ProgScan {
  int32_t ns;
  int32_t comps[4];
  int32_t ss, se, ah, al;
};

// Sequential scans number the components 1..Ns (0 alone); progressive scans by their index.
int32_t write_sos(JPEG_PROPERTIES* st, const ProgScan& sc, bool progressive) {
  // Marker, length, count, two bytes for each of up to four components, then the three band bytes;
  // the length field 2 * ns + 6 leaves out the marker, so three components give 12.
  uint8_t s[6 + 2 * 4 + 3];
  size_t n = 0;
  s[n++] = 0xFF;
  s[n++] = 0xDA;
  put16(s + n, static_cast<uint32_t>(2 * sc.ns + 6));
  n += 2;
  s[n++] = static_cast<uint8_t>(sc.ns);
  for (int32_t i = 0; i < sc.ns; ++i) {
    const int32_t c = sc.comps[i];
    if (progressive) {
      // Progressive scans use table 0 for component 0 and table 1 for every other, for DC and AC
      // alike; these are the numbers progressive_scan builds with optimal_table.
      const int32_t t = c == 0 ? 0 : 1;
      s[n++] = static_cast<uint8_t>(c);
      s[n++] = static_cast<uint8_t>(t << 4 | t);
    } else if (sc.ns == 1) {
      // A sequential scan of one component only occurs when the frame has one component; id 0 and
      // tables 0/0 match write_sof and the tables encode_sequential picks.
      s[n++] = 0;
      s[n++] = 0;
    } else {
      s[n++] = static_cast<uint8_t>(i + 1);
      // Multi-component sequential scans take each component's DC and AC selectors, the same
      // tables encode_sequential hands its block jobs.
      s[n++] = static_cast<uint8_t>(st->sel_dc[c] << 4 | st->sel_ac[c]);
    }
  }
  s[n++] = static_cast<uint8_t>(sc.ss);
  s[n++] = static_cast<uint8_t>(sc.se);
  // Sequential scans pass 0, 63, 0, 0 here: the whole band in a single pass.
  s[n++] = static_cast<uint8_t>(sc.ah << 4 | sc.al);
  return out_bytes(st, s, n);
}

int32_t write_rst(JPEG_PROPERTIES* st, int32_t n) {
  // Only RST0 to RST7 exist; any other n is refused before anything is written.
  if (n < 0 || n > 7) return JPEG_ERR_RST;
  return write_marker(st, static_cast<uint8_t>(0xD0 + n));
}

int32_t write_eoi_and_flush(JPEG_PROPERTIES* st) {
  int32_t rc = write_marker(st, 0xD9);
  // The output is finished only after the EOI marker went out without error.
  return rc ? rc : finish_output(&st->output, st->table);
}

// ---- tables, switches and geometry --------------------------------------------------------------

int32_t setup_tables(JPEG_PROPERTIES* st) {
  // Defaults are installed first; caller tables then decide how many quantisation and Huffman
  // slots count.
  int32_t rc = install_default_tables(st);
  if (rc) return rc;
  // caller tables name how many slots there are; the others stay missing
  if (st->caller_quant_on) {
    int32_t count = 0;
    for (const auto& cq : st->caller_quant)
      if (cq.write_values && cq.number >= 0 && cq.number < 4) count = std::max(count, cq.number + 1);
    if (count) st->quant_count = count;
    for (auto& q : st->quant) q.present = 0;
  }
  if (st->caller_huff_on) {
    int32_t count = 0;
    for (const auto& ch : st->caller_huff)
      if (ch.counts && ch.values && ch.number < 4) count = std::max(count, ch.number + 1);
    // Unlike the quantisation count, the pair count is set even when no caller Huffman table
    // qualifies, so it can become 0.
    st->pair_count = count;
  }
  for (int32_t i = 0; i < 4; ++i) {
    // Encoding tables are marked absent in every slot, so each write has to build them again
    // before encode_sequential's presence check passes.
    st->enc_dc[i].present = st->enc_ac[i].present = 0;
  }
  return 0;
}

// Derives frame geometry, sampling, table selectors, block offsets and MCU counts from the field
// copy, and grows the MCU buffer when needed.
int32_t setup_geometry(JPEG_PROPERTIES* st) {
  JpegFieldCopy& f = st->f;
  JpegFrame& fr = st->frame;
  const int32_t nc = f.jpg_channels;
  // a single scan names at most four components
  if (nc < 1 || nc > 4) return JPEG_ERR_PROPS;
  if (f.jpg_width < 1 || f.jpg_width > 65535 || f.jpg_height < 1 || f.jpg_height > 65535) return JPEG_ERR_PROPS;
  const int32_t j = f.jpg_color, d = f.dib_color;
  // Conversion is on unless the stream is RGB or four-channel or the buffer is YCbCr, grey or
  // other; an RGB buffer into a YCbCr stream converts, into an RGB stream it does not.
  st->conversion = !(j == JPEG_COLOR_RGB || j == JPEG_COLOR_QUAD || d == JPEG_COLOR_YCBCR || d == JPEG_COLOR_GRAY ||
                     d == JPEG_COLOR_OTHER);
  fr.ncomp = nc;
  fr.width = f.jpg_width;
  fr.height = f.jpg_height;
  fr.precision = 8;
  int32_t h0 = 1, v0 = 1;
  // Subsampling codes 1 and 3 give the sampled components 2 x 2, codes 2 and 4 give 2 x 1; every
  // other code leaves 1 x 1.
  switch (f.jpg_subsampling) {
    case 1:
    case 3: h0 = v0 = 2; break;
    case 2:
    case 4: h0 = 2; break;
    default: break;
  }
  for (int32_t i = 0; i < nc; ++i) {
    JpegFrameComponent& c = fr.comps[i];
    // Component 0 takes the sampling, and component 3 does too with codes 3 and 4; with code 3 and
    // four components the factors are 2x2, 1x1, 1x1, 2x2, ten blocks per MCU.
    const bool sampled = i == 0 || (i == 3 && (f.jpg_subsampling == 3 || f.jpg_subsampling == 4));
    c.h = sampled ? h0 : 1;
    c.v = sampled ? v0 : 1;
    if (nc == 1) c.h = c.v = 1;
  }
  // upsample marks any component above 1 x 1; select_encode_mcu chooses its kernels by it.
  st->upsample = 0;
  fr.hmax = fr.vmax = 1;
  for (int32_t i = 0; i < nc; ++i) {
    fr.hmax = std::max(fr.hmax, fr.comps[i].h);
    fr.vmax = std::max(fr.vmax, fr.comps[i].v);
    if (fr.comps[i].h != 1 || fr.comps[i].v != 1) st->upsample = 1;
  }
  // quantisation selectors
  if (!st->caller_quant_on) {
    st->sel_quant[0] = 0;
    for (int32_t i = 1; i < nc; ++i) {
      // Without subsampling, other components move to table 1 only when converting and otherwise
      // keep their earlier selector; with subsampling, component 3 uses table 0 and the rest table
      // 1 when color_conversion is set.
      if (f.jpg_subsampling == 0) {
        if (st->conversion) st->sel_quant[i] = 1;
      } else {
        st->sel_quant[i] = i == 3 ? 0 : (f.color_conversion ? 1 : 0);
      }
    }
  }
  // Block offsets are running sums of h * v in component order, so a 2 x 2 YCbCr MCU holds luma in
  // blocks 0 to 3, Cb in 4 and Cr in 5, six in all.
  int32_t blocks = 0;
  for (int32_t i = 0; i < nc; ++i) {
    fr.comps[i].tq = st->sel_quant[i];
    fr.comps[i].block_offset = blocks;
    blocks += fr.comps[i].h * fr.comps[i].v;
  }
  fr.blocks_per_mcu = blocks;
  // MCU counts round up: a 100-pixel width with 16-pixel MCUs gives 7 across, the last one partly
  // outside the image.
  const int32_t mw = st->interleave == 1 ? 8 : 8 * fr.hmax, mh = st->interleave == 1 ? 8 : 8 * fr.vmax;
  fr.mcus_across = (fr.width + mw - 1) / mw;
  fr.mcu_rows = (fr.height + mh - 1) / mh;
  // The total is formed in 64 bits; two 65535-pixel dimensions would overflow a 32-bit count of 8
  // x 8 MCUs.
  fr.mcu_total = int64_t(fr.mcus_across) * fr.mcu_rows;
  st->mcus_across = fr.mcus_across;
  st->mcu_rows = fr.mcu_rows;
  // The buffer only grows. The size is zeroed before allocating, so a failed allocation leaves a
  // null buffer recorded as holding no blocks.
  if (st->mcu_buf_blocks < size_t(blocks)) {
    release_ptr(st->mcu_buf);
    st->mcu_buf_blocks = 0;
    st->mcu_buf = alloc_array<int16_t>(size_t(blocks) * 64, 32);
    if (!st->mcu_buf) return JPEG_ERR_MEMORY;
    st->mcu_buf_blocks = size_t(blocks);
  }
  return 0;
}

// Quantisation tables that an earlier tables write prepared, kept for an abbreviated image.
struct KeptTables {
  // One 64-value table per quantisation slot; had marks which slots were copied.
  int16_t values[4][64];
  bool had[4] = {false, false, false, false};
};

// Starts the stream with SOI. Modes 8 to 11 write APP, COM and quantisation data and prepare the
// tables; the other modes prepare the tables without output and restore kept quantisation values.
int32_t write_headers(JPEG_PROPERTIES* st, int32_t mode, const KeptTables& kept) {
  int32_t rc = write_marker(st, 0xD8);
  if (rc) return rc;
  const bool progressive = st->progressive_switch != 0;
  if (mode >= 8 && mode <= 11) {
    const int32_t j = st->f.jpg_color;
    // APP14 for RGB, four-channel and YCC4 streams, whose transform byte tells a reader how to
    // treat the colours; JFIF APP0 for every other stream colour.
    if (j == JPEG_COLOR_RGB || j == JPEG_COLOR_QUAD) rc = write_app14(st, 0);
    else if (j == JPEG_COLOR_YCC4) rc = write_app14(st, 2);
    else rc = write_app0(st);
    if (!rc) rc = write_com(st);
    if (rc) return rc;
    // Progressive writes prepare tables without output and write one DQT per slot up to
    // quant_count (at most four); Huffman tables come later with each scan. Sequential writes hand
    // the output to prepare_encoder_tables instead.
    if (progressive) {
      rc = prepare_encoder_tables(st, nullptr, st->enc_recip);
      for (int32_t t = 0; !rc && t < st->quant_count && t < 4; ++t)
        rc = write_dqt(&st->output, st->table, 0, t, st->quant[t].values);
    } else {
      rc = prepare_encoder_tables(st, &st->output, st->enc_recip);
    }
    if (rc) return rc;
    // encode_image checks this flag to keep quantisation values in modes 12 and 13.
    st->enc_tables_ready = 1;
  } else {
    // tables prepared by an earlier write are kept; anything else is prepared now
    rc = prepare_encoder_tables(st, nullptr, st->enc_recip);
    if (rc) return rc;
    // Kept values replace those just prepared for slots that still count, and their reciprocals
    // are rebuilt for the DCT method in use: fast for method 0, accurate otherwise.
    for (int32_t t = 0; t < 4; ++t)
      if (kept.had[t] && t < st->quant_count) {
        std::memcpy(st->quant[t].values, kept.values[t], sizeof kept.values[t]);
        if (st->dct_method == 0) prepare_fast_encoder(kept.values[t], st->enc_recip[t]);
        else prepare_accurate_encoder(kept.values[t], st->enc_recip[t]);
      }
  }
  JPEG_DISPATCH_TABLE* t = st->table;
  // mcu_coefficients calls these two unless the table offers a combined vector transform and
  // quantiser.
  t->fdct_current = st->dct_method == 0 ? t->fdct_fast : t->fdct_accurate;
  t->quantize_current = st->dct_method == 0 ? t->quantize_fast : t->quantize_accurate;
  // Modes 10 and 11 end right after the headers with EOI, giving a stream of tables with no frame.
  if (mode == 10 || mode == 11) return write_eoi_and_flush(st);
  return 0;
}

// ---- blocks of one MCU ------------------------------------------------------------------------------

// Fills st->mcu_buf with the MCU's quantised coefficients, from the pixel buffer or the planes.
int32_t mcu_coefficients(JPEG_PROPERTIES* st, int32_t col, int32_t row) {
  // Without planes, the selected MCU routine first fills mcu_buf with level-shifted samples; every
  // block is then transformed and quantised in place with its component's reciprocal table.
  JPEG_DISPATCH_TABLE* t = st->table;
  const JpegFrame& fr = st->frame;
  const JpegPlanar* pl = st->planar;
  // A combined vector routine, where the table has one, replaces the separate fdct and quantize
  // calls.
  const JpegQuantFn fdct_quant = vector_fdct_quant_of(t);
  if (!pl) {
    int32_t rc = t->encode_mcu_current(st, col, row);
    if (rc) return rc;
  }
  for (int32_t c = 0; c < fr.ncomp; ++c) {
    const JpegFrameComponent& fc = fr.comps[c];
    for (int32_t k = 0; k < fc.h * fc.v; ++k) {
      int16_t* b = st->mcu_buf + (fc.block_offset + k) * 64;
      if (pl) {
        // Block k of a component sits in MCU row k / h, column k % h; with h = 2, col 3 and k = 3
        // it is grid column 7 and row row * v + 1.
        const size_t bx = size_t(col) * fc.h + k % fc.h, by = size_t(row) * fc.v + k / fc.h;
        std::memcpy(b, pl->planes[c] + (by * size_t(fr.mcus_across) * fc.h + bx) * 64, 64 * sizeof(int16_t));
        if (pl->mode == 0) continue;  // coefficients as they stand
        // Planes in any other mode hold samples, shifted by 128 here and then transformed like
        // pixel input.
        for (int i = 0; i < 64; ++i) b[i] = static_cast<int16_t>(b[i] - 128);
      }
      if (fdct_quant) {
        fdct_quant(b, st->enc_recip[fc.tq]);
      } else {
        t->fdct_current(b);
        t->quantize_current(b, st->enc_recip[fc.tq]);
      }
    }
  }
  return 0;
}

int32_t check_planes(const JPEG_PROPERTIES* st) {
  // Without planar input there is nothing to check; with it, each frame component needs its plane.
  if (!st->planar) return 0;
  for (int32_t c = 0; c < st->frame.ncomp; ++c)
    if (!st->planar->planes[c]) return JPEG_ERR_PROPS;
  return 0;
}

// ---- sequential ---------------------------------------------------------------------------------------

int32_t encode_sequential(JPEG_PROPERTIES* st) {
  const JpegFrame& fr = st->frame;
  // A fresh start writes SOF, DRI and SOS and zeroes position, restart count and predictors; a
  // resumed write skips all of this and continues at enc_next_mcu.
  if (!st->enc_resume) {
    ProgScan sc{fr.ncomp, {0, 1, 2, 3}, 0, 63, 0, 0};
    int32_t rc = write_sof(st, false);
    if (!rc && st->restart_interval) rc = write_dri(st);
    if (!rc) rc = write_sos(st, sc, false);
    if (rc) return rc;
    st->enc_next_mcu = 0;
    st->enc_restart_count = 0;
    for (int32_t& p : st->enc_pred) p = 0;
  }
  for (int32_t c = 0; c < fr.ncomp; ++c) {
    // These checks run again on each resumption as well.
    if (!st->enc_dc[st->sel_dc[c]].present || !st->enc_ac[st->sel_ac[c]].present) return JPEG_ERR_NO_HUFFMAN;
    const int32_t tq = fr.comps[c].tq;
    if (tq < 0 || tq > 3 || !st->quant[tq].present) return JPEG_ERR_NO_QUANT;
  }
  JPEG_DISPATCH_TABLE* t = st->table;
  const int32_t r = st->restart_interval;
  // The MCU's blocks in order, the same for every MCU: handed over at once where the table has
  // an encoder for that, else one at a time.
  std::vector<JpegBlockJob> jobs;
  for (int32_t c = 0; c < fr.ncomp; ++c) {
    const JpegFrameComponent& fc = fr.comps[c];
    // A one-component frame uses tables 0, matching the 0/0 that write_sos writes for a single
    // component.
    const JpegHuffEncode* dc = &st->enc_dc[fr.ncomp == 1 ? 0 : st->sel_dc[c]];
    const JpegHuffEncode* ac = &st->enc_ac[fr.ncomp == 1 ? 0 : st->sel_ac[c]];
    // Jobs point at fixed block slots of mcu_buf and at their component's predictor, so they are
    // built once and refilling mcu_buf per MCU is enough.
    for (int32_t k = 0; k < fc.h * fc.v; ++k)
      jobs.push_back({dc, ac, &st->enc_pred[c], st->mcu_buf + (fc.block_offset + k) * 64});
  }
  const JpegBlocksEncodeFn encode_blocks = vector_blocks_encoder_of(t);
  for (int64_t m = st->enc_next_mcu; m < fr.mcu_total; ++m) {
    // MCUs in raster order; with 4 across, m = 10 is column 2 of row 2.
    const int32_t col = static_cast<int32_t>(m % fr.mcus_across), row = static_cast<int32_t>(m / fr.mcus_across);
    int32_t rc = mcu_coefficients(st, col, row);
    if (rc) return rc;
    if (encode_blocks) {
      rc = encode_blocks(&st->output, jobs.data(), static_cast<int32_t>(jobs.size()));
      // Only a negative result is an error; the encoders may return nonnegative values.
      if (rc < 0) return rc;
    } else {
      for (const JpegBlockJob& j : jobs) {
        rc = t->encode_block(&st->output, j.dc, j.ac, j.last_dc, j.block);
        if (rc < 0) return rc;
      }
    }
    if (r) {
      // After every r MCUs a restart marker follows, numbered modulo 8: with r = 2, MCU 2 gets
      // RST0 and MCU 16 RST7, where the count restarts. Predictors restart at each marker.
      ++st->enc_restart_count;
      if (st->enc_restart_count % r == 0) {
        const int32_t n = static_cast<int32_t>((st->enc_restart_count / r - 1) % 8);
        rc = write_rst(st, n);
        if (rc) return rc;
        if (n == 7) st->enc_restart_count = 0;
        for (int32_t& p : st->enc_pred) p = 0;
      }
    }
    // An interruption takes effect only between MCUs and never after the last; encode_image sees
    // enc_resume and comes straight back here.
    if (st->interrupt_request && m + 1 < fr.mcu_total) {
      st->enc_next_mcu = m + 1;
      st->enc_resume = 1;
      return JPEG_INTERRUPTED;
    }
  }
  // Cleared before EOI so the next encode_image starts a new image.
  st->enc_resume = 0;
  return write_eoi_and_flush(st);
}

// ---- progressive --------------------------------------------------------------------------------------

// The scan scripts by component count and stream colour; 0 scans for any other combination.
int32_t progressive_script(int32_t nc, int32_t color, ProgScan* out) {
  // Each row is one scan; ns 0 marks a DC scan over all components, otherwise comp names the
  // single component.
  struct Row {
    int32_t ns;  // 0 = every component (a DC scan)
    int32_t comp, ss, se, ah, al;
  };
  // The grey script: DC at al 1, AC bands 1..5 and 6..63 at al 2, an AC refinement from bit 2 to
  // bit 1, then DC and AC refinements down to bit 0.
  static const Row kGray[] = {{0, 0, 0, 0, 0, 1},  {1, 0, 1, 5, 0, 2}, {1, 0, 6, 63, 0, 2},
                              {1, 0, 1, 63, 2, 1}, {0, 0, 0, 0, 1, 0}, {1, 0, 1, 63, 1, 0}};
  static const Row kTwo[] = {
      {0, 0, 0, 0, 0, 0}, {1, 0, 1, 5, 0, 0}, {1, 1, 1, 5, 0, 0}, {1, 0, 6, 63, 0, 0}, {1, 1, 6, 63, 0, 0}};
  static const Row kYcc[] = {{0, 0, 0, 0, 0, 1},  {1, 0, 1, 5, 0, 2},  {1, 2, 1, 63, 0, 1}, {1, 1, 1, 63, 0, 1},
                             {1, 0, 6, 63, 0, 2}, {1, 0, 1, 63, 2, 1}, {0, 0, 0, 0, 1, 0},  {1, 2, 1, 63, 1, 0},
                             {1, 1, 1, 63, 1, 0}, {1, 0, 1, 63, 1, 0}};
  static const Row kRgb[] = {{0, 0, 0, 0, 0, 1}, {1, 0, 1, 5, 0, 0},  {1, 1, 1, 5, 0, 0},  {1, 2, 1, 5, 0, 0},
                             {0, 0, 0, 0, 1, 0}, {1, 0, 6, 63, 0, 0}, {1, 1, 6, 63, 0, 0}, {1, 2, 6, 63, 0, 0}};
  static const Row kYcc4[] = {{0, 0, 0, 0, 0, 1},  {1, 0, 1, 5, 0, 2},  {1, 2, 1, 63, 0, 1}, {1, 1, 1, 63, 0, 1},
                              {1, 3, 1, 63, 0, 0}, {1, 0, 6, 63, 0, 2}, {1, 0, 1, 63, 2, 1}, {0, 0, 0, 0, 1, 0},
                              {1, 2, 1, 63, 1, 0}, {1, 1, 1, 63, 1, 0}, {1, 0, 1, 63, 1, 0}};
  static const Row kQuad[] = {{0, 0, 0, 0, 0, 1},  {1, 0, 1, 5, 0, 0}, {1, 1, 1, 5, 0, 0},  {1, 2, 1, 5, 0, 0},
                              {1, 3, 1, 5, 0, 0},  {0, 0, 0, 0, 1, 0}, {1, 0, 6, 63, 0, 0}, {1, 1, 6, 63, 0, 0},
                              {1, 2, 6, 63, 0, 0}, {1, 3, 6, 63, 0, 0}};
  const Row* rows = nullptr;
  int32_t n = 0;
  auto pick = [&](const Row* r, int32_t count) { rows = r, n = count; };
  // Three YCbCr components pick the ten-scan script; component counts and colours not listed give
  // 0 scans, which encode_progressive refuses.
  if (nc == 1 && color == JPEG_COLOR_GRAY) pick(kGray, 6);
  else if (nc == 2 && color == JPEG_COLOR_OTHER) pick(kTwo, 5);
  else if (nc == 3 && color == JPEG_COLOR_YCBCR) pick(kYcc, 10);
  else if (nc == 3 && (color == JPEG_COLOR_RGB || color == JPEG_COLOR_OTHER)) pick(kRgb, 8);
  else if (nc == 4 && color == JPEG_COLOR_YCC4) pick(kYcc4, 11);
  else if (nc == 4 && (color == JPEG_COLOR_QUAD || color == JPEG_COLOR_OTHER)) pick(kQuad, 10);
  // With a null out only the count is returned; encode_progressive calls once to count and once to
  // fill.
  if (out)
    for (int32_t i = 0; i < n; ++i) {
      const Row& r = rows[i];
      ProgScan& s = out[i];
      // DC rows become scans of all nc components with comps 0..3; AC rows name one component,
      // repeated in all four slots.
      s.ns = r.ns ? 1 : nc;
      for (int32_t k = 0; k < 4; ++k) s.comps[k] = r.ns ? r.comp : k;
      s.ss = r.ss, s.se = r.se, s.ah = r.ah, s.al = r.al;
    }
  return n;
}

// The image's coefficients laid out as the scans read them: per component, its blocks (zig-zag
// order) in one plane and their DC values again in a small plane of their own, each plane the
// component's MCU-padded block grid row by row. A scan of one component reads its plane front to
// back, the DC scans only the DC planes.
struct CoefPlanes {
  // Per component, 64 zig-zag coefficients per block of its grid.
  int16_t* ac[4];
  // Per component, one DC value per block, a copy of the first zig-zag coefficient.
  int16_t* dc[4];
  int32_t across[4];  // blocks in a row of the component's grid
};

// One scan of the script and the statistics for its tables, gathered while the coefficients are
// made, so that the scan itself reads them once.
struct ScanWork {
  ProgScan sc;
  // DC statistics go in table 0 for component 0 and table 1 for others; AC scans use only table 0,
  // as they cover one component.
  uint32_t freq[2][257];
  // DC predictors for counting, kept across rows as count_rows runs one row at a time.
  int32_t last_dc[4];
  // The pending end-of-block run of an AC first scan while counting.
  int32_t eob;
  AcRefineState rs;
};

// ss = se = 0 is a DC scan; ah = 0 is a first pass, anything else a refinement of earlier bits.
enum class ScanKind { DcFirst, DcRefine, AcFirst, AcRefine };
inline ScanKind kind_of(const ProgScan& sc) {
  if (sc.ss == 0 && sc.se == 0) return sc.ah == 0 ? ScanKind::DcFirst : ScanKind::DcRefine;
  return sc.ah == 0 ? ScanKind::AcFirst : ScanKind::AcRefine;
}

// Asks for the block `ahead` blocks past b, when inside its plane: its first line, or the whole
// block for a band past the first line.
inline void prefetch_ahead(const int16_t* b, const int16_t* end, bool whole) {
  // Sixteen blocks ahead; nothing is asked for when 17 or fewer blocks remain before end. The
  // second request, 32 samples further, is the block's second half, which holds coefficients 32 to
  // 63.
  constexpr size_t kAhead = 16 * 64;
  if (size_t(end - b) <= kAhead + 64) return;
  __builtin_prefetch(b + kAhead);
  if (whole) __builtin_prefetch(b + kAhead + 32);
}

// Calls fn(component, block index in its planes) for the blocks a scan codes in MCU rows
// [row0, row1), in stream order.
template <class Fn>
int32_t walk_rows(const JpegFrame& fr, const CoefPlanes& cp, const ProgScan& sc, int32_t row0, int32_t row1, Fn&& fn) {
  // A one-component scan walks only the component's own blocks. Width 100, hmax 2, h 1 gives cw 50
  // and 7 block columns; luma gets 13 of the 14 grid columns, skipping the padded one.
  if (sc.ns == 1) {
    const int32_t c = sc.comps[0];
    const JpegFrameComponent& fc = fr.comps[c];
    // a scan of one component covers its own blocks, not the MCU padding
    const int32_t cw = (fr.width * fc.h + fr.hmax - 1) / fr.hmax, chh = (fr.height * fc.v + fr.vmax - 1) / fr.vmax;
    const int32_t bw = (cw + 7) / 8, bh = (chh + 7) / 8;
    // Block rows beyond the component's own height are skipped as well, even when the MCU rows
    // reach them.
    const int32_t by_end = std::min(row1 * fc.v, bh);
    for (int32_t by = row0 * fc.v; by < by_end; ++by) {
      const size_t first = size_t(by) * size_t(cp.across[c]);
      for (int32_t bx = 0; bx < bw; ++bx) {
        const int32_t rc = fn(c, first + size_t(bx));
        if (rc) return rc;
      }
    }
    return 0;
  }
  // An interleaved scan takes each MCU's components in scan order, each component's h * v blocks
  // row by row, the same positions make_row fills.
  for (int32_t row = row0; row < row1; ++row)
    for (int32_t col = 0; col < fr.mcus_across; ++col)
      for (int32_t i = 0; i < sc.ns; ++i) {
        const int32_t c = sc.comps[i];
        const JpegFrameComponent& fc = fr.comps[c];
        for (int32_t y = 0; y < fc.v; ++y) {
          const size_t first = size_t(row * fc.v + y) * size_t(cp.across[c]) + size_t(col) * size_t(fc.h);
          for (int32_t x = 0; x < fc.h; ++x) {
            const int32_t rc = fn(c, first + size_t(x));
            if (rc) return rc;
          }
        }
      }
  return 0;
}

// The statistics of every scan over MCU rows [row0, row1), just made.
void count_rows(const JPEG_PROPERTIES* st, const CoefPlanes& cp, ScanWork* works, int32_t count, int32_t row0,
                int32_t row1) {
  // AC walks called with null output and table and a frequency array only count; DC refinement
  // bits are sent raw and need no statistics.
  const ProgressiveWalks walks = progressive_walks_of(st->table);
  for (int32_t i = 0; i < count; ++i) {
    ScanWork& w = works[i];
    const ProgScan& sc = w.sc;
    switch (kind_of(sc)) {
      case ScanKind::DcFirst:
        walk_rows(st->frame, cp, sc, row0, row1, [&](int32_t c, size_t b) {
          // The freq table chosen here matches the DC table number optimal_table builds for the
          // component.
          count_dc_first(cp.dc[c] + b, &w.last_dc[c], sc.al, w.freq[c == 0 ? 0 : 1]);
          return 0;
        });
        break;
      case ScanKind::DcRefine: break;
      case ScanKind::AcFirst:
        walk_rows(st->frame, cp, sc, row0, row1, [&](int32_t c, size_t b) {
          walks.ac_first(nullptr, nullptr, w.freq[0], cp.ac[c] + b * 64, sc.ss, sc.se, sc.al, &w.eob);
          return 0;
        });
        break;
      case ScanKind::AcRefine:
        walk_rows(st->frame, cp, sc, row0, row1, [&](int32_t c, size_t b) {
          walks.ac_refine(nullptr, nullptr, w.freq[0], cp.ac[c] + b * 64, sc.ss, sc.se, sc.al, &w.rs);
          return 0;
        });
        break;
    }
  }
}

// Bits and values come from the frequencies; the encoding table goes into the DC or AC slot, and
// DHT is written only when that build succeeds.
int32_t optimal_table(JPEG_PROPERTIES* st, const uint32_t* freq, int32_t tclass, int32_t number) {
  uint8_t bits[16] = {};
  uint8_t vals[256] = {};
  build_optimal_huffman(freq, bits, vals);
  JpegHuffEncode* e = tclass == 0 ? &st->enc_dc[number] : &st->enc_ac[number];
  if (build_encode_table(bits, vals, e)) return JPEG_ERR_HUFFMAN;
  return write_dht(&st->output, st->table, bits, vals, tclass, number);
}

// One scan: its tables from the statistics, its header, then one pass over its coefficients.
int32_t progressive_scan(JPEG_PROPERTIES* st, const CoefPlanes& cp, ScanWork& w) {
  const ProgScan& sc = w.sc;
  const JpegFrame& fr = st->frame;
  const ScanKind kind = kind_of(sc);
  int32_t rc = 0;
  // DC first scans build table 0, and table 1 only for more than one component; DC refinement
  // writes no table.
  if (kind == ScanKind::DcFirst) {
    rc = optimal_table(st, w.freq[0], 0, 0);
    if (!rc && fr.ncomp > 1) rc = optimal_table(st, w.freq[1], 0, 1);
  } else if (kind != ScanKind::DcRefine) {
    // The end-of-block run still pending after counting is added to the statistics before the
    // table is built, since the scan will emit it too.
    count_eob_run(kind == ScanKind::AcFirst ? &w.eob : &w.rs.eob_run, w.freq[0]);
    rc = optimal_table(st, w.freq[0], 1, sc.comps[0] == 0 ? 0 : 1);
  }
  if (!rc) rc = write_sos(st, sc, true);
  if (rc) return rc;
  JpegOutput* out = &st->output;
  if (kind == ScanKind::DcFirst) {
    // Fresh predictors per DC scan, walking the same blocks in the same order as the counting
    // pass, so the coded differences match the counted ones.
    int32_t last_dc[4] = {};
    return walk_rows(fr, cp, sc, 0, fr.mcu_rows, [&](int32_t c, size_t b) {
      return encode_dc_progressive(out, &st->enc_dc[c == 0 ? 0 : 1], cp.dc[c] + b, &last_dc[c], sc.al);
    });
  }
  if (kind == ScanKind::DcRefine)
    return walk_rows(fr, cp, sc, 0, fr.mcu_rows,
                     [&](int32_t c, size_t b) { return encode_dc_refine(out, cp.dc[c] + b, sc.al); });
  const ProgressiveWalks walks = progressive_walks_of(st->table);
  const JpegHuffEncode* ac = &st->enc_ac[sc.comps[0] == 0 ? 0 : 1];
  const int32_t c0 = sc.comps[0];
  // End of component c0's AC plane: across * mcu_rows * v blocks, the size encode_progressive gave
  // it.
  const int16_t* const end = cp.ac[c0] + size_t(cp.across[c0]) * size_t(fr.mcu_rows * fr.comps[c0].v) * 64;
  const bool whole = sc.se > 31;
  if (kind == ScanKind::AcFirst) {
    int32_t eob = 0;
    rc = walk_rows(fr, cp, sc, 0, fr.mcu_rows, [&](int32_t c, size_t b) {
      const int16_t* zz = cp.ac[c] + b * 64;
      prefetch_ahead(zz, end, whole);
      return walks.ac_first(out, ac, nullptr, zz, sc.ss, sc.se, sc.al, &eob);
    });
    // The last end-of-block run is sent after the final block.
    return rc ? rc : emit_eob_run(out, ac, &eob);
  }
  AcRefineState rs{};
  rc = walk_rows(fr, cp, sc, 0, fr.mcu_rows, [&](int32_t c, size_t b) {
    const int16_t* zz = cp.ac[c] + b * 64;
    prefetch_ahead(zz, end, whole);
    return walks.ac_refine(out, ac, nullptr, zz, sc.ss, sc.se, sc.al, &rs);
  });
  // The refinement's pending run and correction bits are flushed after the final block.
  return rc ? rc : flush_ac_refine(out, ac, &rs);
}

// The coefficients of one MCU row into the planes.
int32_t make_row(JPEG_PROPERTIES* st, const CoefPlanes& cp, int32_t row) {
  // Each MCU's coefficients go to the planes in zig-zag order at the grid position walk_rows later
  // reads, and each DC value is copied again into the DC plane.
  const JpegFrame& fr = st->frame;
  for (int32_t col = 0; col < fr.mcus_across; ++col) {
    const int32_t rc = mcu_coefficients(st, col, row);
    if (rc) return rc;
    for (int32_t c = 0; c < fr.ncomp; ++c) {
      const JpegFrameComponent& fc = fr.comps[c];
      const int16_t* from = st->mcu_buf + size_t(fc.block_offset) * 64;
      for (int32_t y = 0; y < fc.v; ++y) {
        const size_t first = size_t(row * fc.v + y) * size_t(cp.across[c]) + size_t(col) * size_t(fc.h);
        for (int32_t x = 0; x < fc.h; ++x, from += 64) {
          int16_t* zz = cp.ac[c] + (first + size_t(x)) * 64;
          block_to_zigzag(from, zz);
          cp.dc[c][first + size_t(x)] = zz[0];
        }
      }
    }
  }
  return 0;
}

int32_t encode_progressive(JPEG_PROPERTIES* st) {
  const JpegFrame& fr = st->frame;
  // A null out asks only for the scan count; 0 means no script exists for these components and
  // colour.
  const int32_t count = progressive_script(fr.ncomp, st->f.jpg_color, nullptr);
  if (count == 0) return JPEG_ERR_PROPS;
  // Only quantisation tables are checked; Huffman tables are built per scan from the statistics.
  for (int32_t c = 0; c < fr.ncomp; ++c) {
    const int32_t tq = fr.comps[c].tq;
    if (tq < 0 || tq > 3 || !st->quant[tq].present) return JPEG_ERR_NO_QUANT;
  }
  // the whole image's coefficients and the scans' statistics, sized in size_t and capped like
  // every allocation; the block is kept for the next image
  const size_t blocks = size_t(fr.mcu_total) * size_t(fr.blocks_per_mcu);
  if (blocks > kMemoryCap / (65 * sizeof(int16_t))) return JPEG_ERR_MEMORY;
  const size_t coef_bytes = (blocks * 65 * sizeof(int16_t) + 63) & ~size_t(63);
  WorkBlock mem = take_work_block(64 + coef_bytes + size_t(count) * sizeof(ScanWork));
  int32_t rc = mem.p ? 0 : JPEG_ERR_MEMORY;
  CoefPlanes cp{};
  ScanWork* works = nullptr;
  if (!rc) {
    // the block planes first, from a cache line boundary and each a multiple of 128 bytes, so that
    // every block is two whole lines; then the DC planes, then the statistics
    char* const first = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(mem.p) + 63) & ~uintptr_t(63));
    int16_t* at = reinterpret_cast<int16_t*>(first);
    for (int32_t c = 0; c < fr.ncomp; ++c) {
      cp.across[c] = fr.mcus_across * fr.comps[c].h;
      cp.ac[c] = at;
      at += size_t(fr.mcu_total) * size_t(fr.comps[c].h * fr.comps[c].v) * 64;
    }
    for (int32_t c = 0; c < fr.ncomp; ++c) {
      cp.dc[c] = at;
      at += size_t(fr.mcu_total) * size_t(fr.comps[c].h * fr.comps[c].v);
    }
    // The statistics follow the coefficient area; coef_bytes is a multiple of 64, so they start on
    // a boundary too.
    works = reinterpret_cast<ScanWork*>(first + coef_bytes);
    ProgScan scans[16];  // the longest script has 11
    progressive_script(fr.ncomp, st->f.jpg_color, scans);
    for (int32_t i = 0; i < count; ++i) {
      // Zeroes frequencies, predictors, the end-of-block run and the refinement state before any
      // counting.
      std::memset(static_cast<void*>(&works[i]), 0, sizeof works[i]);
      works[i].sc = scans[i];
    }
    // The progressive frame header precedes all scans; each scan writes its own tables.
    rc = write_sof(st, true);
  }
  // row by row, the statistics of every scan taken while the row is still in the caches
  for (int32_t row = 0; !rc && row < fr.mcu_rows; ++row) {
    rc = make_row(st, cp, row);
    if (!rc) count_rows(st, cp, works, count, row, row + 1);
  }
  // Scans run only after every row is made, each writing its tables, SOS and data in script order.
  for (int32_t i = 0; !rc && i < count; ++i) rc = progressive_scan(st, cp, works[i]);
  if (!rc) rc = write_eoi_and_flush(st);
  // The work block is given back on every path, errors included.
  give_back_work_block(mem);
  return rc;
}

}  // namespace

int32_t encode_image(JPEG_PROPERTIES* st, int32_t mode) {
  // A resumed write goes straight back into the sequential loop, skipping tables, geometry and
  // headers.
  if (st->enc_resume) return encode_sequential(st);
  KeptTables kept;
  // setup_tables replaces the quantisation tables, so in modes 12 and 13 those an earlier tables
  // write prepared are copied first.
  if ((mode == 12 || mode == 13) && st->enc_tables_ready)
    for (int32_t t = 0; t < 4; ++t)
      if (st->quant[t].present) {
        kept.had[t] = true;
        std::memcpy(kept.values[t], st->quant[t].values, sizeof kept.values[t]);
      }
  int32_t rc = setup_tables(st);
  // Modes 10 and 11 write only tables and need no geometry or MCU routine.
  if (!rc && mode != 10 && mode != 11) {
    rc = setup_geometry(st);
    if (!rc) rc = check_planes(st);
    // Planar input supplies its blocks itself, so no pixel routine is chosen.
    if (!rc && !st->planar) rc = select_encode_mcu(st);
    // interleave 1 is refused here, after selection, for every input.
    if (!rc && st->interleave == 1) rc = JPEG_ERR_PROPS;
  }
  if (rc) return rc;
  // When writing to a file the size limit passed is 0; otherwise it is the caller's buffer size.
  st->table->jpeg_output_init(&st->output, st->f.jpg_bytes,
                              st->output.file ? 0 : static_cast<size_t>(st->f.jpg_size_bytes));
  rc = write_headers(st, mode, kept);
  // Tables-only modes end after write_headers, which already sent EOI.
  if (rc || mode == 10 || mode == 11) return rc;
  return st->progressive_switch ? encode_progressive(st) : encode_sequential(st);
}

}  // namespace jcodec
