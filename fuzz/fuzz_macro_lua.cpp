// Random text as a macro file through the real library and the 23 host functions: no crash, no
// sanitizer report, and every run ends (the instruction budget and the memory cap hold).
//
// Input: the file's bytes, run as "system\fuzz.mda" in a fresh script state.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_macro.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_macro::setUp("macro_lua");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_macro::runText("fuzz.mda", data, size, 1);
  return 0;
}
