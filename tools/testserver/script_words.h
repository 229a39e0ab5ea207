// Small helpers the script readers and the item writers of the test server share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plat/bytes.h"

namespace testserver {

// A "key=value" option after a line's fixed fields: true, with the value, when t is one for key.
inline bool option(const std::string& t, const char* key, std::string& value) {
  const std::string prefix = std::string(key) + "=";
  if (t.rfind(prefix, 0) != 0) return false;
  value = t.substr(prefix.size());
  return true;
}

// The parts of value between the separators (one part, the whole, when it has none).
inline std::vector<std::string> split(const std::string& value, char by) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = value.find(by, start);
    out.push_back(value.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// The low `bytes` bytes of v, least significant first.
inline void le(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A record's bytes as its field list writes them.
template <class R, class Walk>
std::vector<uint8_t> recordBytes(const R& r, Walk walk) {
  plat::ByteWriter w;
  plat::writeFields(w, r, walk);
  return std::vector<uint8_t>(w.data().begin(), w.data().end());
}

}  // namespace testserver
