// Random argument vectors for each host function, through the real library: every row must take
// any count and any mix of numbers (NaN, infinities and huge values included), strings and nils.
//
// Input: up to 16 calls, each u8 row (mod 23), u8 count (mod 9), then per argument u8 kind
//   (0 nil, 1 a double's 8 bytes, 2 a small integer i16, 3 a string: u8 length and its bytes).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/fuzz_macro.h"
#include "plat/bytes.h"
#include "social/macro/macro_system.h"

namespace {

std::string luaNumber(double v) {
  if (std::isnan(v)) return "(0/0)";
  if (std::isinf(v)) return v > 0 ? "math.huge" : "-math.huge";
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string luaString(plat::ByteReader& in) {
  const size_t n = in.u8();
  std::string out = "\"";
  for (uint8_t c : in.bytes(std::min(n, in.remaining()))) {
    char esc[8];
    std::snprintf(esc, sizeof esc, "\\%u", c);
    out += esc;
  }
  return out + "\"";
}

std::string script(const uint8_t* data, size_t size) {
  plat::ByteReader in(data, size);
  std::string text;
  try {
    for (int call = 0; call < 16 && !in.empty(); ++call) {
      const MACRO_HOST_FUNC& row = macro_host_funcs[in.u8() % MACRO_HOST_COUNT];
      const int count = in.u8() % 9;
      std::string args;
      for (int i = 0; i < count; ++i) {
        if (i) args += ", ";
        switch (in.u8() % 4) {
          case 0: args += "nil"; break;
          case 1: {
            const uint64_t bits = in.u64();
            double v;
            std::memcpy(&v, &bits, sizeof v);
            args += luaNumber(v);
            break;
          }
          case 2: args += std::to_string(in.i16()); break;
          default: args += luaString(in); break;
        }
      }
      text += std::string(row.name) + "(" + args + ")\n";
    }
  } catch (const plat::MalformedInput&) {
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_macro::setUp("macro_hosts");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = script(data, size);
  fuzz_macro::runText("hosts.mda", reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0);
  return 0;
}
