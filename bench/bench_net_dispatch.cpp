// The world dispatcher's cost:
// - dispatch overhead per message (flags, lookup, guard, a no-op handler, recording off) over a
//   realistic id mix, against a plain switch over the message list's ids calling the same no-op
//   functions. Target: at most 1.5 x the switch's time per message (the ratio is printed).
// - recording on, into a game folder on tmpfs, each entry opened, appended and closed: a burst
//   of 1,000 position messages (0x30001, 20 records of 12 bytes). Target: under 20 ms a burst.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/game/frame_input.h"
#include "base/net/net_dispatch.h"
#include "base/net/net_msg_table.h"
#include "base/record/record.h"
#include "base/windows/message_box.h"
#include "bench/bench_ratio.h"
#include "plat/headless.h"

namespace {


// Four no-op handlers spread over the rows, the same in both dispatchers.
__attribute__((noinline, noipa)) void noop0(uint32_t id, int32_t, net_msg::Payload) { benchmark::DoNotOptimize(id); }
__attribute__((noinline, noipa)) void noop1(uint32_t id, int32_t, net_msg::Payload) { benchmark::DoNotOptimize(id); }
__attribute__((noinline, noipa)) void noop2(uint32_t id, int32_t, net_msg::Payload) { benchmark::DoNotOptimize(id); }
__attribute__((noinline, noipa)) void noop3(uint32_t id, int32_t, net_msg::Payload) { benchmark::DoNotOptimize(id); }
constexpr net_msg::Handler kNoops[4] = {noop0, noop1, noop2, noop3};

// noipa: called as the dispatcher is, without constants propagated from the caller.
__attribute__((noinline, noipa)) int switch_dispatch(uint32_t id, int32_t arg, const uint8_t* payload, uint32_t len) {
  const net_msg::Payload view(payload, len);
  switch (id) {
// One case per id of the message list, calling the no-op its row gets in useNoops.
#define NET_MSG_CASE(v, ...)                        \
  case v:                                           \
    kNoops[net_msg_row_of(v) % 4](id, arg, view); \
    break;
    NET_MSG_LIST(NET_MSG_CASE, NET_MSG_CASE, NET_MSG_CASE)
#undef NET_MSG_CASE
    default:
      break;
  }
  return 0;
}

void platform() {
  static const bool ready = [] {
    std::random_device rd;
    // tmpfs when there is one: the recording figure is about the recorder, not the disk.
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    const auto dir = base / ("veldra-bench-dispatch-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    plat::HeadlessOptions o;
    o.gameDir = dir.string();
    o.watchdog = false;
    plat::installHeadless(o);
    static const std::filesystem::path made = dir;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(made, ec);
    });
    return true;
  }();
  (void)ready;
}

void useNoops() {
  net_dispatch_reset();
  const auto table = net_msg_table();
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].kind == NetMsgKind::Handler) net_msg_swap_handler(table[i].id, kNoops[i % 4]);
}

// Positions most, battle actions and item updates next, the rest spread over the table, and a
// few ids the client does not know.
const std::vector<uint32_t>& idMix() {
  static const std::vector<uint32_t> mix = [] {
    std::mt19937 rng(7);
    const auto table = net_msg_table();
    std::vector<uint32_t> m;
    for (int i = 0; i < 4096; ++i) {
      const uint32_t r = rng() % 100;
      if (r < 40) {
        m.push_back(0x30001);
      } else if (r < 50) {
        m.push_back(0x30002);
      } else if (r < 55) {
        m.push_back(0xc0006);
      } else if (r < 60) {
        m.push_back(0x70002);
      } else if (r < 63) {
        m.push_back(0x3000b + (rng() % 4) * 0x10000);
      } else {
        uint32_t id = table[rng() % table.size()].id;
        if (id == MSG_RECORD_MIRROR) id = 0x30001;
        m.push_back(id);
      }
    }
    return m;
  }();
  return mix;
}

const std::vector<uint8_t> kPositions(20 * 12, 0x11);

void BM_Dispatch(benchmark::State& state) {
  platform();
  useNoops();
  record_state_reset();
  const std::vector<uint32_t>& mix = idMix();
  size_t i = 0;
  for (auto _ : state) {
    const uint32_t id = mix[i++ & 4095];
    benchmark::DoNotOptimize(net_dispatch_message(id, 20, kPositions.data(), 240, false));
  }
  state.SetItemsProcessed(state.iterations());
  net_dispatch_reset();
}

void BM_SwitchBaseline(benchmark::State& state) {
  const std::vector<uint32_t>& mix = idMix();
  size_t i = 0;
  for (auto _ : state) {
    const uint32_t id = mix[i++ & 4095];
    benchmark::DoNotOptimize(switch_dispatch(id, 20, kPositions.data(), 240));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RecordedPositionBurst(benchmark::State& state) {
  platform();
  useNoops();
  for (auto _ : state) {
    state.PauseTiming();
    record_state_reset();
    message_slots_clear();  // record_start shows a pop-up each time
    record_start();
    state.ResumeTiming();
    for (int n = 0; n < 1000; ++n) {
      frame_input.frame_time += 2;  // 2 s of play: the header is updated twice
      net_dispatch_message(0x30001, 20, kPositions.data(), static_cast<uint32_t>(kPositions.size()), false);
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  record_state_reset();
  net_dispatch_reset();
}

BENCHMARK(BM_Dispatch);
BENCHMARK(BM_SwitchBaseline);
BENCHMARK(BM_RecordedPositionBurst)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_ratio::run(argc, argv, {{"BM_Dispatch", "BM_SwitchBaseline", "dispatch / switch, at most 1.5", false}});
}
