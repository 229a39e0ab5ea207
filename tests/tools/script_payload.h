// The bytes a script's payload items make, read through a `send` step as the server parses it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/script.h"

namespace veldra_test {

inline std::vector<uint8_t> sendPayload(const std::string& items) {
  const testserver::Script s = testserver::Script::parse("send world 0x70001 0 " + items);
  std::vector<uint8_t> out;
  for (const auto& it : s.steps.at(0).frame.items) out.insert(out.end(), it.bytes.begin(), it.bytes.end());
  return out;
}

}  // namespace veldra_test
