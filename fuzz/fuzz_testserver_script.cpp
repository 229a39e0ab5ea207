// The test server's script parser over any text, the battle's, guild's and chat's payload items:
// a script either parses or is refused with a ScriptError, never anything else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/testserver/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    (void)testserver::Script::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const testserver::ScriptError&) {
  }
  return 0;
}
