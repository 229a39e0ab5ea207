// The input stream: memory bytes or a file read through a 4096-byte buffer, with the segment and
// marker readers of the parser.
#include <cstdio>
#include <cstring>
#include <memory>

#include "jpeg/internal.h"
#include "plat/platform.h"

namespace {

// Returns nullptr when no platform is installed; otherwise ownership of the opened file passes out
// as a raw pointer, which plat_close later deletes.
void* plat_open(const char* name, const char* mode) {
  if (!plat::installed()) return nullptr;
  std::unique_ptr<plat::File> f = plat::get().files().open(name, mode);
  return f.release();
}
// Both adapters ignore the context argument; writing opens with "wb+", so the file can also be
// read back.
void* plat_open_read(const char* name, void*) { return plat_open(name, "rb"); }
void* plat_open_write(const char* name, void*) { return plat_open(name, "wb+"); }
int64_t plat_read(void* f, void* dst, size_t n, void*) {
  return static_cast<int64_t>(static_cast<plat::File*>(f)->read(dst, n));
}
int64_t plat_write(void* f, const void* src, size_t n, void*) {
  return static_cast<int64_t>(static_cast<plat::File*>(f)->write(src, n));
}
// Reports the new absolute position through tell, or -1 when the seek fails; stream_reset calls it
// with offset 0 and SEEK_CUR only to learn where the file already stands.
int64_t plat_seek(void* f, int64_t offset, int whence, void*) {
  auto* file = static_cast<plat::File*>(f);
  if (!file->seek(offset, whence)) return -1;
  return file->tell();
}
// The file is deleted whether or not the flush succeeds; only the return value reports a failed
// flush.
int32_t plat_close(void* f, void*) {
  auto* file = static_cast<plat::File*>(f);
  bool ok = file->flush();
  delete file;
  return ok ? 0 : -1;
}

const JpegFileOps kPlatformOps{plat_open_read, plat_open_write, plat_read, plat_write, plat_seek, plat_close, nullptr};

}  // namespace

namespace jcodec {

const JpegFileOps* file_ops_of(const JPEG_PROPERTIES* st) { return st->file_ops ? st->file_ops : &kPlatformOps; }

void stream_reset(JPEG_PROPERTIES* st) {
  JpegStream& s = st->stream;
  s.acc = 0;
  s.bits = 0;
  s.consumed = 0;
  s.pending_marker = 0;
  s.eob_run = 0;
  s.overrun = 0;
  s.eof = 0;
  s.starved = 0;
  s.table = st->table;
  // File input starts with an empty buffer (cur = end = 0), so the first take triggers a refill.
  // file_origin records the file's current position so that stream_position gives absolute
  // offsets; a failed position query counts as 0.
  if (s.file) {
    s.ops = file_ops_of(st);
    s.buf = s.file_buffer;
    s.cur = s.end = 0;
    int64_t pos = s.ops->seek(s.file, 0, SEEK_CUR, s.ops->ctx);
    s.file_origin = pos < 0 ? 0 : pos;
  } else {
    s.buf = st->f.jpg_bytes;
    // A zero or negative size gives an empty input, and a start beyond the end is clamped so cur
    // never exceeds end.
    s.total = st->f.jpg_size_bytes > 0 ? static_cast<uint64_t>(st->f.jpg_size_bytes) : 0;
    s.end = static_cast<size_t>(s.total);
    s.cur = s.start <= s.end ? s.start : s.end;
    s.file_origin = 0;
  }
}

// Keeps the unread rest of the buffer (moved to its start) and fills behind it. Discarding it,
// as a plain refill would, loses bytes of a field that straddles the buffer boundary.
int32_t stream_refill(JpegStream* s) {
  size_t rest = s->end - s->cur;
  if (rest && s->cur) std::memmove(s->file_buffer, s->file_buffer + s->cur, rest);
  // Advancing the origin by the discarded bytes keeps file_origin + cur equal to the absolute
  // position. Example: with cur 4090 and end 4096, six bytes move to the front, the origin grows
  // by 4090, and the read may add up to 4090 bytes behind them.
  s->file_origin += static_cast<int64_t>(s->cur);
  s->cur = 0;
  s->end = rest;
  int64_t n = s->ops->read(s->file, s->file_buffer + rest, sizeof s->file_buffer - rest, s->ops->ctx);
  // After a failed or empty read the kept bytes stay readable (cur 0, end rest), but the caller
  // still sees JPEG_ERR_FILE.
  if (n <= 0) return JPEG_ERR_FILE;
  s->end = rest + static_cast<size_t>(n);
  return 0;
}

int64_t stream_position(const JpegStream* s) {
  return s->file ? s->file_origin + static_cast<int64_t>(s->cur) : static_cast<int64_t>(s->cur);
}

// Memory input accepts any offset from 0 to end inclusive; anything else is JPEG_ERR_FILE.
int32_t stream_seek(JpegStream* s, int64_t pos) {
  if (!s->file) {
    if (pos < 0 || static_cast<uint64_t>(pos) > s->end) return JPEG_ERR_FILE;
    s->cur = static_cast<size_t>(pos);
    return 0;
  }
  // A target inside the buffered window only moves cur and keeps the bytes; any other target seeks
  // the file and empties the buffer, so the next take refills from pos.
  if (pos >= s->file_origin && pos <= s->file_origin + static_cast<int64_t>(s->end)) {
    s->cur = static_cast<size_t>(pos - s->file_origin);
    return 0;
  }
  if (s->ops->seek(s->file, pos, SEEK_SET, s->ops->ctx) < 0) return JPEG_ERR_FILE;
  s->file_origin = pos;
  s->cur = s->end = 0;
  return 0;
}

// The result points into the buffer and holds only until the next refill moves the bytes. A
// request larger than the buffer can never fit and is refused; smaller ones loop because one read
// may return fewer bytes than needed.
int32_t stream_take(JpegStream* s, size_t n, const uint8_t** out) {
  if (s->end - s->cur < n) {
    if (!s->file) return JPEG_ERR_MEMORY;
    if (n > sizeof s->file_buffer) return JPEG_ERR_INTERNAL;
    while (s->end - s->cur < n) {
      int32_t rc = stream_refill(s);
      if (rc) return rc;
    }
  }
  *out = s->buf + s->cur;
  s->cur += n;
  s->consumed += n;
  return 0;
}

// Takes any length: when the bytes are already buffered the result points into the buffer and
// *owned stays null; otherwise it is a heap copy handed out through *owned. Pieces are capped at
// the buffer size so stream_take never refuses them.
int32_t stream_take_block(JpegStream* s, size_t n, const uint8_t** out, uint8_t** owned) {
  *owned = nullptr;
  if (s->end - s->cur >= n) return stream_take(s, n, out);
  if (!s->file) return JPEG_ERR_DATA;
  uint8_t* block = alloc_array<uint8_t>(n);
  if (!block) return JPEG_ERR_MEMORY;
  size_t have = s->end - s->cur;
  std::memcpy(block, s->buf + s->cur, have);
  s->cur += have;
  s->consumed += have;
  while (have < n) {
    size_t piece = n - have < sizeof s->file_buffer ? n - have : sizeof s->file_buffer;
    const uint8_t* p = nullptr;
    if (stream_take(s, piece, &p)) {
      release(block);
      return JPEG_ERR_DATA;
    }
    std::memcpy(block + have, p, piece);
    have += piece;
  }
  *out = block;
  *owned = block;
  return 0;
}

// Big-endian: bytes 0x01 0x2C give 300.
int32_t stream_u16(JpegStream* s, int32_t* v) {
  const uint8_t* p = nullptr;
  int32_t rc = stream_take(s, 2, &p);
  if (rc) return rc;
  *v = (p[0] << 8) | p[1];
  return 0;
}

int32_t stream_skip(JpegStream* s, size_t n) {
  while (n) {
    size_t avail = s->end - s->cur;
    // Refills only once the buffer is drained, so the whole buffer is free for the read; a drained
    // memory input gives JPEG_ERR_DATA.
    if (avail == 0) {
      if (!s->file || stream_refill(s)) return JPEG_ERR_DATA;
      continue;
    }
    size_t piece = n < avail ? n : avail;
    s->cur += piece;
    s->consumed += piece;
    n -= piece;
  }
  return 0;
}

namespace {

// Next byte without taking it: 0 ok, 1 end of file input, -5 end of memory input.
int32_t peek_byte(JpegStream* s, uint8_t* b) {
  if (s->cur >= s->end) {
    if (!s->file) return JPEG_ERR_MEMORY;
    if (stream_refill(s)) return 1;
  }
  *b = s->buf[s->cur];
  return 0;
}

}  // namespace

// Leaves cur on the marker code. 1 at the end of file input.
int32_t stream_find_marker(JpegStream* s) {
  // Example: bytes 12 FF FF D9 skip 12, take the first FF, pass the second as fill, and stop with
  // cur on D9. An FF 00 pair is a stuffed data byte, and the scan goes on past it.
  for (;;) {
    uint8_t b = 0;
    int32_t rc = peek_byte(s, &b);
    if (rc) return rc;
    ++s->cur;
    ++s->consumed;
    if (b != 0xFF) continue;
    for (;;) {
      rc = peek_byte(s, &b);
      if (rc) return rc;
      if (b != 0xFF) break;
      ++s->cur;
      ++s->consumed;
    }
    if (b == 0x00) {
      ++s->cur;
      ++s->consumed;
      continue;
    }
    return 0;
  }
}

int32_t stream_next_marker(JpegStream* s, int32_t* code) {
  // A marker left pending by another reader is returned first and cleared.
  if (s->pending_marker) {
    *code = s->pending_marker;
    s->pending_marker = 0;
    return 0;
  }
  int32_t rc = stream_find_marker(s);
  // End of file input becomes code 256, which no marker byte can equal; end of memory input stays
  // an error.
  if (rc == 1) {
    *code = 256;
    return 0;
  }
  if (rc) return rc;
  *code = s->buf[s->cur];
  ++s->cur;
  ++s->consumed;
  return 0;
}

}  // namespace jcodec
