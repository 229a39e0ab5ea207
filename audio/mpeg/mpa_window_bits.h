// Bits of a frame or granule through a 64-bit window, so that a run of small fields costs one
// bounds check per refill instead of one per field.
#pragma once

#include <cstdint>

#include "audio/mpeg/mpa_frame.h"

namespace mpa {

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
    const int64_t byte = at_ >> 3;
    uint64_t w = 0;
    if (byte >= 0 && byte + 8 <= held_) {
      for (int i = 0; i < 8; ++i) w = w << 8 | base_[byte + i];
    } else {
      for (int64_t i = byte; i < byte + 8; ++i) w = w << 8 | (i >= 0 && i < held_ ? base_[i] : 0u);
    }
    window_ = w;
  }
  const uint8_t* base_;
  int64_t held_;
  int64_t pos_;
  int64_t at_ = 0;
  uint64_t window_ = 0;
};

}  // namespace mpa
