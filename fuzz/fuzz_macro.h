// Harness of the fuzz targets that run macro text through the real library and host functions:
// a headless platform over a fresh game folder, the screen and hit map the drawing hosts use, and
// a fresh script state and drain budget for each input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/windows/hit_map.h"
#include "core/reset/module_resets.h"
#include "fuzz/fuzz_support.h"
#include "graphics/bitmap/screen_buffers.h"
#include "plat/headless.h"
#include "plat/test.h"
#include "social/macro/macro_state.h"
#include "social/macro/macro_system.h"

namespace fuzz_macro {

// Each input may drain the platform's queue this often: a nested modal loop ends quickly with
// FrameBudgetExceeded.
constexpr uint64_t kDrainsPerInput = 200;

// Once, from LLVMFuzzerInitialize: a headless platform over a fresh game folder. Its fake clock
// is unbounded: the drains and the fake time add up over the whole run, and each input gets its
// own drain budget instead.
inline void setUp(const std::string& tag) {
  fuzz_support::installHeadlessGameDir(tag, fuzz_support::runLongOptions(kDrainsPerInput));
  plat::test::setExitHandler(true);
}

// Writes the text as the game folder's "system/<file>" and runs it as "system\<file>" with arg;
// every module goes back to its start afterwards.
inline void runText(const std::string& file, const uint8_t* text, size_t size, int32_t arg) {
  fuzz_support::grantDrains(kDrainsPerInput);
  if (screen_buffers_create() != 0) std::abort();
  hit_map_create();
  if (macro_system_load() != 1) std::abort();
  macro_state_init();  // a fresh state: nothing cached from the last input
  fuzz_support::writeGameFile("system/" + file, text, size);
  try {
    macro_exec_file(("system\\" + file).c_str(), arg);
  } catch (const plat::test::ExitCalled&) {
  } catch (const plat::test::FrameBudgetExceeded&) {
  }
  module_resets_run_all();
  screen_buffers_free();
}

}  // namespace fuzz_macro
