// The macro system's costs: the sample per-frame script with its help box shown against the same
// drawing calls made from C++, the sandbox's count hook against a plain state, and the guild
// directory's sorted insertion against std::upper_bound into a vector.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "base/game/system_mda.h"
#include "base/windows/hit_map.h"
#include "bench/bench_headless.h"
#include "bench/bench_ratio.h"
#include "core/reset/module_resets.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/primitives/gfx16.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "plat/platform.h"
#include "platform/bench/macro_lua_bench.h"
#include "social/guild/guild_rules.h"
#include "social/macro/macro_state.h"
#include "social/macro/macro_system.h"
#include "tools/mkgame/mkgame.h"

namespace {

// Sums 1..100000 to 5000050000, which is past 32 bits. The same text runs under the count hook and
// in plain Lua, so the ratio isolates the hook.
constexpr const char* kLoop = "local s = 0 for i = 1, 100000 do s = s + i end return s";

// Writes nothing if the open fails.
void writeFile(const std::string& path, const void* bytes, size_t n) {
  if (std::unique_ptr<plat::File> out = plat::get().files().open(path, "wb")) out->write(bytes, n);
}

// The sample folder's macro files, the screen and the macro library, macros on and event 10 up.
void setUpMacros() {
  // Only the headless install happens once; the rest of setUpMacros runs on every call to rebuild
  // the macro state.
  static const bool ready = [] {
    plat::installHeadless(bench_headless::options("macro"));
    return true;
  }();
  (void)ready;
  // Resets every module first, so each benchmark starts from the same state whatever ran before
  // it.
  module_resets_run_all();
  plat::get().files().mkdir("system");
  // The sample macro files must be in the headless file system before macro_system_load reads
  // them.
  for (const mkgame::GameFile& f : mkgame::macroFiles()) writeFile(f.path, f.bytes.data(), f.bytes.size());
  screen_buffers_create();
  hit_map_create();
  macro_system_load();
  macro_state_init();
  // An all-zero 8-byte mask is passed to macro_state_on_mask.
  const uint8_t zero[8] = {};
  macro_state_on_mask(zero, 8);
  macro_raise_event(10, 1);
}

void BM_MacroPendingFile(benchmark::State& state) {
  setUpMacros();
  for (auto _ : state) macro_run_pending_file();
  // Resetting after the timed loop keeps macro state from leaking into the next benchmark.
  module_resets_run_all();
}

// The help box's drawing calls in the script's order, without the script.
void BM_AnchorHelpBoxCalls(benchmark::State& state) {
  setUpMacros();
  for (auto _ : state) {
    gfx16_fill_rect_blend(250, 150, 300, 90, 255, screen_back, 100);
    gfx16_fill_rect(250, 150, 300, 90, 0xFFFE, screen_hit_map);
    gfx16_draw_dashed_rect(250, 150, 550, 240, 0, 255, screen_back);
    // Drawn only when system_mda is non-negative.
    if (system_mda >= 0) mda_run_command(system_mda, "MainCommand2", 522, 150, screen_back, 2, 0, 0, 0);
    // Makes the drawing stores count as observable, so they are not optimized away.
    benchmark::ClobberMemory();
  }
  module_resets_run_all();
}

void BM_MacroLoopWithHook(benchmark::State& state) {
  setUpMacros();
  // The loop script is written before timing; each iteration then executes the file under the
  // hook.
  writeFile("system/loop.mda", kLoop, std::char_traits<char>::length(kLoop));
  for (auto _ : state) benchmark::DoNotOptimize(macro_exec_file("system\\loop.mda", 0));
  module_resets_run_all();
}

// No setUp, because a plain Lua state needs none of the macro system.
void BM_AnchorLoopPlainLua(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plat::macro::detail::runPlainLuaForBench(kLoop));
}

// Builds 10,000 entries with unique ids 1..10000. Keys run 0..9999 when ascending, or 10000 down
// to 1 when descending.
std::vector<GUILD_LIST_ENTRY> entries(bool ascending) {
  std::vector<GUILD_LIST_ENTRY> out(10000);
  for (int i = 0; i < 10000; ++i) {
    out[i].id = static_cast<uint32_t>(i + 1);
    out[i].key = ascending ? i : 10000 - i;
  }
  return out;
}

// A fresh directory each iteration means every run inserts all 10,000 entries into an empty
// directory.
void BM_GuildInsertSorted(benchmark::State& state) {
  const std::vector<GUILD_LIST_ENTRY> input = entries(state.range(0) != 0);
  for (auto _ : state) {
    GUILD_DIRECTORY d{};
    for (const GUILD_LIST_ENTRY& e : input) guild_list_insert_sorted(d, e);
    benchmark::DoNotOptimize(d.entries.data());
  }
}

void BM_AnchorUpperBoundInsert(benchmark::State& state) {
  const std::vector<GUILD_LIST_ENTRY> input = entries(state.range(0) != 0);
  for (auto _ : state) {
    std::vector<GUILD_LIST_ENTRY> v;
    for (const GUILD_LIST_ENTRY& e : input) {
      v.insert(std::upper_bound(v.begin(), v.end(), e,
                                [](const GUILD_LIST_ENTRY& a, const GUILD_LIST_ENTRY& b) {
                                  // Orders by key descending, then by id ascending, and
                                  // upper_bound places a new entry after equal ones. Ascending
                                  // input makes each new key the largest, so it goes to the front
                                  // and shifts the whole vector; descending input appends at the
                                  // end.
                                  return a.key != b.key ? a.key > b.key : a.id < b.id;
                                }),
               e);
    }
    benchmark::DoNotOptimize(v.data());
  }
}

BENCHMARK(BM_MacroPendingFile)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AnchorHelpBoxCalls)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MacroLoopWithHook)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AnchorLoopPlainLua)->Unit(benchmark::kMicrosecond)->UseRealTime();
// Arg 1 selects ascending keys and Arg 0 descending.
BENCHMARK(BM_GuildInsertSorted)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AnchorUpperBoundInsert)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

// Each entry pairs a measured benchmark with its anchor by reported name; the name carries the Arg
// and the "/real_time" suffix that UseRealTime adds.
int main(int argc, char** argv) {
  return bench_ratio::run(
      argc, argv,
      {{"BM_MacroPendingFile/real_time", "BM_AnchorHelpBoxCalls/real_time",
        "sample script with its help box over the same calls from C++, target 1.3", false},
       {"BM_MacroLoopWithHook/real_time", "BM_AnchorLoopPlainLua/real_time",
        "100,000 additions with the count hook over a plain state, target 1.15", false},
       {"BM_GuildInsertSorted/1/real_time", "BM_AnchorUpperBoundInsert/1/real_time",
        "10,000 ascending keys over upper_bound insertion, target 1.5", false},
       {"BM_GuildInsertSorted/0/real_time", "BM_AnchorUpperBoundInsert/0/real_time",
        "10,000 descending keys over upper_bound insertion, target 1.5", false}});
}
