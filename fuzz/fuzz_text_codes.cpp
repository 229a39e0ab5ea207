// The length of a text without its colour codes over any bytes (NUL-terminated at the input's
// first NUL), against a walk written out from the rule: a "~" takes the two bytes after it as a
// code, a "~" without two bytes after it ends the text, a double-byte character counts 2.
#include <cstddef>
#include <cstdint>
#include <string>

#include "world/battle/battle_overlays.h"

namespace {

int32_t reference(const std::string& s) {
  int32_t n = 0;
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t c = static_cast<uint8_t>(s[i]);
    if (c == '~') {
      if (i + 2 >= s.size()) return n;  // fewer than two bytes after it
      i += 3;
    } else if (c >= 0x81 && c <= 0xFE && i + 1 < s.size()) {
      n += 2;
      i += 2;
    } else {
      n += 1;
      i += 1;
    }
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string s(reinterpret_cast<const char*>(data), size);
  s = s.substr(0, s.find('\0'));
  const int32_t got = text_length_without_codes(s.c_str());
  if (got != reference(s) || got < 0 || static_cast<size_t>(got) > s.size()) __builtin_trap();
  return 0;
}
