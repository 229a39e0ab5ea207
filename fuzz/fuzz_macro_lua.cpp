// Random text as a macro file through the real library and the 23 host functions: no crash, no
// sanitizer report, and every run ends (the instruction budget and the memory cap hold).
//
// Input: the file's bytes, run as "system\fuzz.mda" in a fresh script state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/reset/module_resets.h"
#include "fuzz/fuzz_support.h"
#include "graphics/bitmap/screen_buffers.h"
#include "plat/test.h"
#include "social/macro/macro_state.h"
#include "social/macro/macro_system.h"
#include "ui/hud/hit_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    plat::HeadlessOptions o;
    o.maxDrains = 200;
    fuzz_support::installHeadlessGameDir("macro_lua", o);
    plat::test::setExitHandler(true);
    return true;
  }();
  (void)ready;
  if (screen_buffers_create() != 0) std::abort();
  hit_map_create();
  if (macro_system_load() != 1) std::abort();
  macro_state_init();  // a fresh state: nothing cached from the last input
  fuzz_support::writeGameFile("system/fuzz.mda", data, size);
  try {
    macro_exec_file("system\\fuzz.mda", 1);
  } catch (const plat::test::ExitCalled&) {
  } catch (const plat::test::FrameBudgetExceeded&) {
  }
  module_resets_run_all();
  screen_buffers_free();
  return 0;
}
