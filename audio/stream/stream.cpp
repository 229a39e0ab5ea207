/*
 * Implements every CStream operation on top of the raw slots, each first forwarding to chained_
 * when one is set. Reads pass through readRaw, which takes one of three paths: straight to rawRead
 * when there is no read buffer, the random-access cache (cacheRead), or sequential read-ahead
 * (readBuffered). Writes likewise go to the cache, to the sequential write buffer, or straight to
 * rawWrite. Bit, integer and string calls are built only from byte reads and writes, so they share
 * that buffering. Closing flushes pending bits before the write buffer, then writes back the
 * cache.
 */
#include "audio/stream/stream.h"

#include <algorithm>
#include <cstring>

namespace audio {

namespace {
// Size of the stack chunk through which read(nullptr, n) discards bytes.
constexpr int64_t kSkipChunk = 256;
// Caps bit counts so a value fits in uint32_t; 25 bits starting at bit offset 7 span at most 4
// bytes.
constexpr int kMaxBits = 25;
}  // namespace

// Inside ~CStream the virtual rawClose call resolves to CStream's own version, as the language
// requires, so a subclass's extra close work only runs if close is called earlier.
CStream::~CStream() { close(); }

// Pending bits are flushed first so their byte still reaches the write buffer, which is flushed
// next. Mode 1 drops bytes the device refuses. A random stream's cache is written back and the
// device left at the logical position.
int CStream::rawClose() {
  flushBits();
  flushWriteBuffer(1);
  if (flags_ & kRandomAccess) {
    writeBackCache(1, position_);
    rawSeek(position_);
  }
  return 0;
}
// Default slots move nothing and report 0 bytes.
int64_t CStream::rawRead(uint8_t*, int64_t) { return 0; }
int64_t CStream::rawPeek(uint8_t*, int64_t) { return 0; }
int64_t CStream::rawWrite(const uint8_t*, int64_t) { return 0; }
int64_t CStream::rawSeek(int64_t) { return 0; }

// Numbered control codes. For codes 18, 19, 25 and 26 the answer depends on the kind: random
// streams use the read side because the cache also takes writes. End tests 2 and 3 go through
// control so that an override of codes 49 and 50 decides them.
int64_t CStream::rawControl(int code, void* arg, int64_t v) {
  const bool random = (flags_ & kRandomAccess) != 0;
  switch (code) {
    case 0: return position_;
    case 1: return random ? position_ : writePosition_;
    case 2:
      if (!(flags_ & kReadable)) return 1;
      // Unconsumed buffered bytes mean input is not at its end, whatever the device says.
      return buffered() > 0 ? 0 : control(49, nullptr, 0);
    case 3:
      if (!(flags_ & kWritable)) return 1;
      if (!random) return control(50, nullptr, 0);
      return position_ == size_ && !(flags_ & kExtendable) ? 1 : 0;
    case 4: return size_;
    case 9: return shortRead_ ? 1 : 0;
    case 10: {
      const bool f = shortRead_;
      shortRead_ = false;
      return f ? 1 : 0;
    }
    case 11: return writeError_ ? 1 : 0;
    case 12: {
      const bool f = writeError_;
      writeError_ = false;
      return f ? 1 : 0;
    }
    case 13:
    case 14: return size_ - position_;
    case 15: return setReadBuffer(v);
    case 16: return static_cast<int64_t>(readBuf_.size());
    case 17: return buffered();
    case 18: return random ? setReadBuffer(v) : setWriteBuffer(v);
    case 19: return static_cast<int64_t>(random ? readBuf_.size() : writeBuf_.size());
    // Random: offset of the position inside the cache, clamped to the valid bytes. For example,
    // base 100, 50 valid bytes and position 120 gives 20.
    case 20: return random ? std::clamp<int64_t>(position_ - cacheBase_, 0, readValid_) : readOffset_;
    case 29: return writeBackCache(0, position_) ? 1 : 0;
    case 30: return writeBackCache(1, position_) ? 1 : 0;
    case 31: return writeBackCache(2, position_) ? 1 : 0;
    case 21: {
      const int old = fillByte_;
      // A negative value turns padding of short reads off; otherwise only the low byte is kept.
      fillByte_ = v < 0 ? -1 : static_cast<int>(v & 0xFF);
      return old;
    }
    case 22: return fillByte_;
    case 23: {
      const int old = bitReadOrder_;
      bitReadOrder_ = v != 0;
      return old;
    }
    case 24: return bitReadOrder_;
    case 25:
      if (random) {
        const int old = bitReadOrder_;
        bitReadOrder_ = v != 0;
        return old;
      } else {
        const int old = bitWriteOrder_;
        bitWriteOrder_ = v != 0;
        return old;
      }
    case 26: return random ? bitReadOrder_ : bitWriteOrder_;
    case 27: {
      const bool old = padOnes_;
      padOnes_ = v != 0;
      return old ? 0xFF : 0;
    }
    case 28: return padOnes_ ? 0xFF : 0;
    case 32: return flushWriteBuffer(0) ? 1 : 0;
    case 33: return flushWriteBuffer(1) ? 1 : 0;
    case 34: return flushWriteBuffer(2) ? 1 : 0;
    // Drops the read side: the cache is written back in mode 2 and the read buffer emptied. A
    // sequential stream also stops being readable.
    case 42: {
      alignBits();
      const bool ok = writeBackCache(2, position_);
      readValid_ = readOffset_ = 0;
      if (!ok) return 0;
      if (!random) flags_ &= ~kReadable;
      return 1;
    }
    // Finishes writing. kWritable is cleared even when flushing failed.
    case 43: {
      bool ok = flushBits();
      ok = flushWriteBuffer(1) && ok;
      flags_ &= ~kWritable;
      return ok ? 1 : 0;
    }
    case 44:
      flushBits();
      flushWriteBuffer(1);
      return 1;
    case 49: return position_ == size_ ? 1 : 0;
    case 50: return 0;
    // Every later successful read copies its bytes to this stream; the result of that write is
    // ignored.
    case 51: tee_ = static_cast<CStream*>(arg); return 0;
    default: return 0;
  }
}

// With a chain, the last stream in it answers the call.
int64_t CStream::control(int code, void* arg, int64_t v) {
  return chained_ ? chained_->control(code, arg, v) : rawControl(code, arg, v);
}

void CStream::chain(CStream* other, bool owns, int64_t position, int64_t writePosition, int64_t size,
                    uint32_t clearFlags) {
  // Closing first releases any earlier chained stream. Null or self therefore leaves this stream
  // closed and unchained.
  close();
  if (other == nullptr || other == this) return;
  if (position != -1) other->position_ = position;
  if (writePosition != -1) other->writePosition_ = writePosition;
  if (size != -1) other->size_ = size;
  // The cleared flags let the target act, for example, as a read-only view.
  other->flags_ &= ~clearFlags;
  chained_ = other;
  ownsChained_ = owns;
}

int CStream::close() {
  // chained_ is cleared before the target is closed and possibly deleted, so this stream never
  // reaches a freed object. Only the target's state is closed in this case.
  if (chained_ != nullptr) {
    CStream* other = chained_;
    const bool owned = ownsChained_;
    chained_ = nullptr;
    ownsChained_ = false;
    const int r = other->close();
    if (owned) delete other;
    return r;
  }
  if (!(flags_ & kOpen)) return 0;
  const int r = rawClose();
  // A failing rawClose leaves all state in place so the stream stays open. Fill byte, bit orders,
  // padding and the short-read and write-error flags survive a close.
  if (r == 0) {
    flags_ = 0;
    position_ = writePosition_ = size_ = 0;
    tee_ = nullptr;
    bitReadOffset_ = bitWritePending_ = 0;
    readBuf_.reset(0);
    readValid_ = readOffset_ = 0;
    writeBuf_.reset(0);
    writePending_ = 0;
  }
  return r;
}

// Marks a short read and pads the missing tail. With n=4, got=1 and fill byte 0, bytes 1 to 3
// become 0; with fill -1 they are left untouched.
void CStream::fillShort(uint8_t* buffer, int64_t got, int64_t n) {
  if (got >= n) return;
  shortRead_ = true;
  if (fillByte_ >= 0) std::memset(buffer + got, fillByte_, static_cast<size_t>(n - got));
}

int64_t CStream::buffered() const {
  // Random: bytes from the position to the end of the valid cache, or 0 when the position lies
  // outside it.
  if (flags_ & kRandomAccess) return inCache(position_) ? cacheBase_ + readValid_ - position_ : 0;
  return readValid_ - readOffset_;
}

bool CStream::writeBackCache(int mode, int64_t restartAt) {
  // Only dirty bytes are written, all at once from cacheBase_.
  if (dirty_ && readValid_ > 0) {
    const int64_t end = cacheBase_ + readValid_;
    rawSeek(cacheBase_);
    const int64_t put = std::clamp<int64_t>(rawWrite(readBuf_.data(), readValid_), 0, readValid_);
    if (put < readValid_) {
      writeError_ = true;
      // Mode 0 keeps the unwritten tail at the front of the buffer, advances the base past what
      // landed, and leaves dirty_ set so a later call retries.
      if (mode == 0) {
        std::memmove(readBuf_.data(), readBuf_.data() + put, static_cast<size_t>(readValid_ - put));
        cacheBase_ += put;
        readValid_ -= put;
        return false;
      }
      // Dropped bytes that formed the end of the stream shrink it. Base 1000, 200 valid bytes,
      // size 1200 and 50 written gives size 1050.
      if (size_ == end) {
        size_ = cacheBase_ + put;
        position_ = std::min(position_, size_);
        restartAt = std::min(restartAt, size_);
      }
    }
  }
  dirty_ = false;
  // Random streams and mode 2 restart an empty cache at restartAt. A sequential stream keeps its
  // buffer and reports whether it has been fully consumed.
  if ((flags_ & kRandomAccess) || mode == 2) {
    cacheBase_ = restartAt;
    readValid_ = readOffset_ = 0;
    return true;
  }
  return readValid_ == readOffset_;
}

int64_t CStream::cacheRead(uint8_t* buffer, int64_t n) {
  const int64_t cap = static_cast<int64_t>(readBuf_.size());
  int64_t at = position_;
  int64_t given = 0;
  // cacheRead and cacheWrite call rawSeek before every device access, so callers only need to
  // maintain position_. position_ itself is advanced by readRaw, not here.
  while (given < n) {
    // inCache includes the end of the valid bytes, so reading just past them extends the cache
    // instead of restarting it.
    if (!inCache(at) && !writeBackCache(0, at)) break;
    const int64_t held = cacheBase_ + readValid_ - at;
    if (held > 0) {
      const int64_t take = std::min(held, n - given);
      std::memcpy(buffer + given, readBuf_.data() + (at - cacheBase_), static_cast<size_t>(take));
      at += take;
      given += take;
      continue;
    }
    // Refills the free tail from the device right after the valid bytes. A read of 0 bytes means
    // the input has ended.
    if (readValid_ < cap) {
      rawSeek(cacheBase_ + readValid_);
      const int64_t got = std::clamp<int64_t>(rawRead(readBuf_.data() + readValid_, cap - readValid_), 0,
                                              cap - readValid_);
      readValid_ += got;
      if (got == 0) break;
      continue;
    }
    // The cache is full and exhausted: it is written back and restarted at the read point.
    if (!writeBackCache(0, at)) break;
    const int64_t rest = n - given;
    // Requests of at least a full cache bypass it. With cap 4096 and 10000 bytes wanted, all of
    // them go straight into the caller's buffer and the empty cache restarts after them.
    if (rest >= cap) {
      rawSeek(at);
      const int64_t got = std::clamp<int64_t>(rawRead(buffer + given, rest), 0, rest);
      given += got;
      cacheBase_ = at + got;
      break;
    }
  }
  return given;
}

int64_t CStream::cacheWrite(const uint8_t* buffer, int64_t n) {
  const int64_t cap = static_cast<int64_t>(readBuf_.size());
  int64_t at = position_;
  int64_t given = 0;
  while (given < n) {
    if (!inCache(at) && !writeBackCache(0, at)) break;
    // off never exceeds readValid_ because inCache held, so cached bytes stay contiguous and a
    // write never leaves a hole.
    const int64_t off = at - cacheBase_;
    if (off == cap) {
      if (!writeBackCache(0, at)) break;
      continue;
    }
    const int64_t take = std::min(cap - off, n - given);
    std::memcpy(readBuf_.data() + off, buffer + given, static_cast<size_t>(take));
    dirty_ = true;
    readValid_ = std::max(readValid_, off + take);
    at += take;
    given += take;
  }
  return given;
}

int64_t CStream::setReadBuffer(int64_t capacity) {
  // A held or unwritten byte must not be lost.
  if (capacity < 0) return 0;
  // Random: a failed write-back refuses the resize. Sequential: any unconsumed read-ahead refuses
  // it. Capacity 0 removes the buffer, and reads then go straight to the device.
  if (flags_ & kRandomAccess) {
    if (!writeBackCache(1, position_)) return 0;
  } else if (buffered() > 0) {
    return 0;
  }
  readBuf_.reset(static_cast<size_t>(capacity));
  readValid_ = readOffset_ = 0;
  cacheBase_ = position_;
  return 1;
}

int64_t CStream::readBuffered(uint8_t* buffer, int64_t n) {
  const int64_t cap = static_cast<int64_t>(readBuf_.size());
  // Three stages: unconsumed bytes, one top-up of the free tail, then either a fresh fill or a
  // direct read.
  int64_t given = std::min(buffered(), n);
  std::memcpy(buffer, readBuf_.data() + readOffset_, static_cast<size_t>(given));
  readOffset_ += given;
  if (given < n && readValid_ < cap) {
    readValid_ += std::clamp<int64_t>(rawRead(readBuf_.data() + readValid_, cap - readValid_), 0, cap - readValid_);
    const int64_t more = std::min(buffered(), n - given);
    std::memcpy(buffer + given, readBuf_.data() + readOffset_, static_cast<size_t>(more));
    readOffset_ += more;
    given += more;
  }
  // For example, cap 16 with 4 bytes left at offset 12 and 10 wanted: the 4 bytes are given, the
  // full buffer cannot be topped up, and 6 < 16 refills it. That gives 6 more and leaves
  // readOffset_ at 6.
  if (given < n) {
    readValid_ = readOffset_ = 0;
    const int64_t rest = n - given;
    if (rest < cap) {
      readValid_ = std::clamp<int64_t>(rawRead(readBuf_.data(), cap), 0, cap);
      const int64_t more = std::min(readValid_, rest);
      std::memcpy(buffer + given, readBuf_.data(), static_cast<size_t>(more));
      readOffset_ = more;
      given += more;
    } else {
      given += std::clamp<int64_t>(rawRead(buffer + given, rest), 0, rest);
    }
  }
  return given;
}

int64_t CStream::peekBuffered(uint8_t* buffer, int64_t n) {
  const int64_t cap = static_cast<int64_t>(readBuf_.size());
  // Unconsumed bytes are moved to the front so one rawRead can fill the rest. readOffset_ is not
  // advanced, and fewer than n bytes come back when n exceeds the capacity.
  if (buffered() < n) {
    const int64_t held = buffered();
    std::memmove(readBuf_.data(), readBuf_.data() + readOffset_, static_cast<size_t>(held));
    readOffset_ = 0;
    readValid_ = held;
    readValid_ += std::clamp<int64_t>(rawRead(readBuf_.data() + held, cap - held), 0, cap - held);
  }
  const int64_t k = std::min(buffered(), n);
  std::memcpy(buffer, readBuf_.data() + readOffset_, static_cast<size_t>(k));
  return k;
}

int64_t CStream::readRaw(uint8_t* buffer, int64_t n) {
  int64_t got = readBuf_.empty()           ? rawRead(buffer, n)
                : (flags_ & kRandomAccess) ? cacheRead(buffer, n)
                                           : readBuffered(buffer, n);
  // Clamping ignores negative or excess counts from a raw slot before position_ advances.
  got = std::clamp<int64_t>(got, 0, n);
  fillShort(buffer, got, n);
  position_ += got;
  return got;
}

int64_t CStream::read(void* buffer, int64_t n) {
  if (chained_) return chained_->read(buffer, n);
  if (!(flags_ & kReadable) || n <= 0) return 0;
  // Skipping: each chunk goes through read, so tee and short-read flag still apply. It stops at
  // the first short chunk.
  if (buffer == nullptr) {
    uint8_t chunk[kSkipChunk];
    int64_t total = 0;
    while (total < n) {
      const int64_t want = std::min(kSkipChunk, n - total);
      const int64_t got = read(chunk, want);
      total += got;
      if (got < want) break;
    }
    return total;
  }
  auto* out = static_cast<uint8_t*>(buffer);
  const int64_t got = readRaw(out, n);
  if (tee_ != nullptr && got > 0) tee_->write(out, got);
  return got;
}

int64_t CStream::peek(void* buffer, int64_t n) {
  if (chained_) return chained_->peek(buffer, n);
  if (!(flags_ & kReadable) || n <= 0 || buffer == nullptr) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  // Random: a real read followed by a step back. Without a buffer the device is seeked back; with
  // the cache only position_ moves, because cacheRead seeks for itself.
  if (flags_ & kRandomAccess) {
    const int64_t got = readRaw(out, n);
    if (got > 0) position_ = readBuf_.empty() ? rawSeek(position_ - got) : position_ - got;
    return got;
  }
  // Sequential: nothing is consumed and nothing goes to the tee.
  int64_t got = std::clamp<int64_t>(readBuf_.empty() ? rawPeek(out, n) : peekBuffered(out, n), 0, n);
  fillShort(out, got, n);
  return got;
}

int64_t CStream::setWriteBuffer(int64_t capacity) {
  if (capacity < 0) return 0;
  // Mode 0 keeps unwritten bytes, so any left make the resize fail.
  if (!flushWriteBuffer(0)) return 0;
  writeBuf_.reset(static_cast<size_t>(capacity));
  writePending_ = 0;
  return 1;
}

bool CStream::flushWriteBuffer(int mode) {
  if (writePending_ == 0) return true;
  const int64_t put = std::clamp<int64_t>(rawWrite(writeBuf_.data(), writePending_), 0, writePending_);
  // Mode 0 keeps the unwritten tail and returns false: 100 pending with 60 written leaves 40. Mode
  // 1 drops the tail and returns false; mode 2 drops it and returns true.
  if (put < writePending_) {
    writeError_ = true;
    if (mode == 0) {
      std::memmove(writeBuf_.data(), writeBuf_.data() + put, static_cast<size_t>(writePending_ - put));
      writePending_ -= put;
      return false;
    }
    writePending_ = 0;
    return mode == 2;
  }
  writePending_ = 0;
  return true;
}

int64_t CStream::writeBuffered(const uint8_t* buffer, int64_t n) {
  const int64_t cap = static_cast<int64_t>(writeBuf_.size());
  int64_t given = 0;
  while (given < n) {
    const int64_t rest = n - given;
    // An empty buffer and at least a full buffer's worth of data goes straight through. With cap
    // 8, 3 pending and 20 written: 5 fill the buffer, it is flushed, and the remaining 15 go
    // direct.
    if (writePending_ == 0 && rest >= cap) {
      const int64_t put = std::clamp<int64_t>(rawWrite(buffer + given, rest), 0, rest);
      given += put;
      break;
    }
    const int64_t take = std::min(cap - writePending_, rest);
    std::memcpy(writeBuf_.data() + writePending_, buffer + given, static_cast<size_t>(take));
    writePending_ += take;
    given += take;
    // Bytes already copied count as written even when this flush stalls.
    if (writePending_ == cap && !flushWriteBuffer(0)) break;
  }
  return given;
}

int64_t CStream::write(const void* buffer, int64_t n) {
  if (chained_) return chained_->write(buffer, n);
  if (!(flags_ & kWritable) || n <= 0 || buffer == nullptr) return 0;
  // Random streams with a buffer write into the cache; position and size grow immediately even
  // though the device is written later.
  if ((flags_ & kRandomAccess) && !readBuf_.empty()) {
    const int64_t given = cacheWrite(static_cast<const uint8_t*>(buffer), n);
    if (given < n) writeError_ = true;
    position_ += given;
    size_ = std::max(size_, position_);
    return given;
  }
  if (!writeBuf_.empty() && !(flags_ & kRandomAccess)) {
    const int64_t given = writeBuffered(static_cast<const uint8_t*>(buffer), n);
    if (given < n) writeError_ = true;
    // Sequential writes advance only writePosition_.
    writePosition_ += given;
    return given;
  }
  const int64_t put = std::clamp<int64_t>(rawWrite(static_cast<const uint8_t*>(buffer), n), 0, n);
  if (put < n) writeError_ = true;
  if (flags_ & kRandomAccess) {
    position_ += put;
    size_ = std::max(size_, position_);
  } else {
    writePosition_ += put;
  }
  return put;
}

int64_t CStream::seek(int64_t position) {
  if (chained_) return chained_->seek(position);
  if (!(flags_ & kRandomAccess)) return position_;
  // Non-random streams ignore seeks; negative targets clamp to 0.
  int64_t target = std::max<int64_t>(position, 0);
  if (!readBuf_.empty() && inCache(target)) {
    position_ = target;  // inside the cached bytes: no device seek
  } else {
    if (!readBuf_.empty()) writeBackCache(1, position_);
    // Outside the cache the target is clamped to the size. The result is wherever rawSeek leaves
    // the device.
    target = std::min(target, size_);
    position_ = rawSeek(target);
    if (!readBuf_.empty()) cacheBase_ = position_;
  }
  if (tee_ != nullptr) tee_->seek(position_);
  return position_;
}

int CStream::readByte() {
  if (chained_) return chained_->readByte();
  uint8_t b = 0;
  return read(&b, 1) == 1 ? b : -1;
}

int CStream::peekByte() {
  if (chained_) return chained_->peekByte();
  uint8_t b = 0;
  return peek(&b, 1) == 1 ? b : -1;
}

bool CStream::writeByte(uint8_t b) {
  if (chained_) return chained_->writeByte(b);
  return write(&b, 1) == 1;
}

// The delimiter is compared as an unsigned byte, so any char value works, and NUL always ends the
// string. With capacity 4 and input "abcdef" then NUL, "abc" is stored, all 7 bytes are consumed
// and false is returned.
bool CStream::readString(char* out, int64_t capacity, char delim) {
  if (chained_) return chained_->readString(out, capacity, delim);
  int64_t used = 0;
  bool overflow = false;
  for (;;) {
    const int c = readByte();
    if (c < 0) {
      if (out != nullptr && capacity > 0) out[std::min(used, capacity - 1)] = '\0';
      return false;
    }
    if (c == 0 || c == static_cast<uint8_t>(delim)) break;
    if (out != nullptr && used + 1 < capacity) {
      out[used++] = static_cast<char>(c);
    } else {
      overflow = true;
    }
  }
  // used never exceeds capacity-1, so the terminator fits.
  if (out != nullptr && capacity > 0) out[used] = '\0';
  return !overflow;
}

bool CStream::writeString(const char* s, bool withNul) {
  if (chained_) return chained_->writeString(s, withNul);
  if (s == nullptr) return false;
  // The terminating NUL is included only when asked for. Success requires every byte to be
  // written.
  const int64_t n = static_cast<int64_t>(std::strlen(s)) + (withNul ? 1 : 0);
  return writeAll(s, n);
}

namespace {
// Big order takes b[0] as the most significant byte: {0x12, 0x34} gives 0x1234 in Big and 0x3412
// in Little.
uint64_t assemble(const uint8_t* b, int bytes, ByteOrder order) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) {
    const int k = order == ByteOrder::Big ? i : bytes - 1 - i;
    v = (v << 8) | b[k];
  }
  return v;
}
}  // namespace

uint64_t CStream::readUnsigned(int bytes, ByteOrder order) {
  if (chained_) return chained_->readUnsigned(bytes, order);
  // Out-of-range counts clamp; 0 bytes reads nothing and yields 0.
  bytes = std::clamp(bytes, 0, 8);
  uint8_t b[8] = {};
  const int fill = fillByte_;
  fillByte_ = 0;  // missing bytes read as 0, whatever the caller's fill byte
  read(b, bytes);
  fillByte_ = fill;
  return assemble(b, bytes, order);
}

uint64_t CStream::peekUnsigned(int bytes, ByteOrder order) {
  if (chained_) return chained_->peekUnsigned(bytes, order);
  bytes = std::clamp(bytes, 0, 8);
  uint8_t b[8] = {};
  const int fill = fillByte_;
  fillByte_ = 0;
  peek(b, bytes);
  fillByte_ = fill;
  return assemble(b, bytes, order);
}

bool CStream::writeUnsigned(uint64_t v, int bytes, ByteOrder order) {
  if (chained_) return chained_->writeUnsigned(v, bytes, order);
  bytes = std::clamp(bytes, 0, 8);
  uint8_t b[8] = {};
  // Bytes above the count are dropped. For 0x1234 over 2 Big bytes, i=0 puts 0x34 in b[1] and i=1
  // puts 0x12 in b[0].
  for (int i = 0; i < bytes; ++i) {
    const int k = order == ByteOrder::Big ? bytes - 1 - i : i;
    b[k] = static_cast<uint8_t>(v >> (8 * i));
  }
  return writeAll(b, bytes);
}

// Nonzero bitReadOrder_ takes bits from the most significant end of each byte.
int CStream::readBit() {
  if (chained_) return chained_->readBit();
  // Random: each bit rereads the byte and steps back unless its last bit was taken, so the
  // position keeps pointing at the partly read byte. At end of input it returns 0 without
  // advancing the offset.
  if (flags_ & kRandomAccess) {
    // The partly consumed byte stays under the position.
    const int c = readByte();
    bitReadByte_ = c < 0 ? 0 : static_cast<uint8_t>(c);
    if (c < 0) return 0;
  } else if (bitReadOffset_ == 0) {
    const int c = readByte();
    bitReadByte_ = c < 0 ? 0 : static_cast<uint8_t>(c);
  }
  const int shift = bitReadOrder_ ? 7 - bitReadOffset_ : bitReadOffset_;
  const int bit = (bitReadByte_ >> shift) & 1;
  bitReadOffset_ = (bitReadOffset_ + 1) & 7;
  if ((flags_ & kRandomAccess) && bitReadOffset_ != 0) seek(position_ - 1);
  return bit;
}

uint32_t CStream::readBits(int n) {
  if (chained_) return chained_->readBits(n);
  n = std::clamp(n, 0, kMaxBits);
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) {
    const uint32_t bit = static_cast<uint32_t>(readBit());
    // MSB-first places earlier bits higher; LSB-first puts bit i at bit i. Bits 1, 1, 0 give 6 and
    // 3 respectively.
    v = bitReadOrder_ ? (v << 1) | bit : v | (bit << i);
  }
  return v;
}

uint32_t CStream::peekBits(int n) {
  if (chained_) return chained_->peekBits(n);
  n = std::clamp(n, 0, kMaxBits);
  if (n == 0) return 0;
  // Bytes holding the next n bits: the partial byte first when one is held.
  uint8_t bytes[5] = {};
  int have = 0;
  // Bytes spanned by the bits. For example, offset 5 and 6 bits gives (5+6+7)/8 = 2.
  const int need = (bitReadOffset_ + n + 7) / 8;
  // A sequential stream has already consumed the partial byte, so the held copy comes first. A
  // random stream still has it under the position. Fill 0 turns missing bits into 0, and nothing
  // is moved.
  if (!(flags_ & kRandomAccess) && bitReadOffset_ != 0) {
    bytes[have++] = bitReadByte_;
    const int fill = fillByte_;
    fillByte_ = 0;
    peek(bytes + have, need - have);
    fillByte_ = fill;
  } else {
    const int fill = fillByte_;
    fillByte_ = 0;
    peek(bytes, need);
    fillByte_ = fill;
  }
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) {
    const int at = bitReadOffset_ + i;
    const int shift = bitReadOrder_ ? 7 - (at & 7) : (at & 7);
    const uint32_t bit = (bytes[at >> 3] >> shift) & 1u;
    v = bitReadOrder_ ? (v << 1) | bit : v | (bit << i);
  }
  return v;
}

void CStream::skipBits(int n) {
  if (chained_) {
    chained_->skipBits(n);
    return;
  }
  // Skips in chunks of 25 bits because readBits clamps its count.
  while (n > 0) {
    const int step = std::min(n, kMaxBits);
    readBits(step);
    n -= step;
  }
}

void CStream::alignBits() {
  if (chained_) {
    chained_->alignBits();
    return;
  }
  // Drops the rest of a partial byte. Only a random stream still sits on that byte and must step
  // past it; write bits are unaffected.
  if (bitReadOffset_ == 0) return;
  if (flags_ & kRandomAccess) seek(position_ + 1);
  bitReadOffset_ = 0;
}

bool CStream::writeBit(int bit) {
  if (chained_) return chained_->writeBit(bit);
  // Nonzero bitWriteOrder_ fills each byte from bit 7 down. The finished byte goes through
  // writeByte and thus through any buffering.
  const int shift = bitWriteOrder_ ? 7 - bitWritePending_ : bitWritePending_;
  if (bit) bitWriteAcc_ = static_cast<uint8_t>(bitWriteAcc_ | (1u << shift));
  if (++bitWritePending_ < 8) return true;
  const uint8_t b = bitWriteAcc_;
  bitWritePending_ = 0;
  bitWriteAcc_ = 0;
  return writeByte(b);
}

bool CStream::writeBits(uint32_t v, int n) {
  if (chained_) return chained_->writeBits(v, n);
  n = std::clamp(n, 0, kMaxBits);
  bool ok = true;
  for (int i = 0; i < n; ++i) {
    // Bits above n are ignored. Writing continues after a failure, and the result is false if any
    // bit failed.
    const int bit = bitWriteOrder_ ? (v >> (n - 1 - i)) & 1 : (v >> i) & 1;
    ok = writeBit(bit) && ok;
  }
  return ok;
}

bool CStream::flushBits() {
  if (chained_) return chained_->flushBits();
  if (bitWritePending_ == 0) return true;
  bool ok = true;
  // Pads with 0 bits, or 1 bits when padOnes_ is set, until the byte completes; 3 pending bits get
  // 5 padding bits.
  const int pad = padOnes_ ? 1 : 0;
  while (bitWritePending_ != 0) ok = writeBit(pad) && ok;
  return ok;
}

}  // namespace audio
