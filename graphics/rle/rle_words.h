// The 16-bit words of the sprite streams, read and written where they lie (any alignment).
#pragma once
#include <cstdint>
#include <cstring>

inline uint16_t rle_load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

inline void rle_store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
