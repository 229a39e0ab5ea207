// Bits of a frame or granule through a 64-bit window, so that a run of small fields costs one
// bounds check per refill instead of one per field.
#pragma once

#include <cstdint>
#include <cstring>

#include "audio/mpeg/mpa_frame.h"

namespace mpa {

// The eight bytes from `byte` on as one big-endian word; bytes outside [0, held) read as zero.
inline uint64_t load_window(const uint8_t* base, int64_t held, int64_t byte) {
  uint64_t w = 0;
  if (byte >= 0 && byte + 8 <= held) {
    std::memcpy(&w, base + byte, sizeof w);
    return __builtin_bswap64(w);
  }
  for (int64_t i = byte; i < byte + 8; ++i) w = w << 8 | (i >= 0 && i < held ? base[i] : 0u);
  return w;
}

// Starts at the reader's position and does not move it. Bytes at or past `held` read as zero,
// like BitReader's.
class WindowBits {
 public:
  explicit WindowBits(const BitReader& r) : base_(r.base), held_(r.held), pos_(*r.pos) { refill(); }
  int64_t position() const { return pos_; }
  // n = 1..32.
  uint32_t peek(int n) {
    int64_t off = pos_ - at_;
    if (off + n > 64) {
      refill();
      off = pos_ - at_;
    }
    return static_cast<uint32_t>((window_ << off) >> (64 - n));
  }
  uint32_t bits(int n) {
    const uint32_t v = peek(n);
    pos_ += n;
    return v;
  }
  void skip(int n) { pos_ += n; }

 private:
  void refill() {
    at_ = pos_ & ~int64_t{7};
    window_ = load_window(base_, held_, at_ >> 3);
  }
  const uint8_t* base_;
  int64_t held_;
  int64_t pos_;
  int64_t at_ = 0;
  uint64_t window_ = 0;
};

}  // namespace mpa
