// One frame of the in-game window lists (every window drawn, the front one's input) with the bag,
// the trade window (24 cells, three offers each side) and the stall browse window (24 rows) open
// and a 1 KB tooltip shown, into the screen bitmap, beside the same frame with no window open:
// the windows are to add at most 0.5 ms, keeping the game main frame within its 2 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_ratio.h"
#include "bench/emote_renderer.h"
#include "client/game/frame_input.h"
#include "client/window/window_manager.h"
#include "items/bag/bag_window.h"
#include "items/containers/item_containers.h"
#include "items/money/item_money.h"
#include "items/stall/stall_browse.h"
#include "items/tip/tip_state.h"
#include "items/trade/trade_seams.h"
#include "items/trade/trade_window.h"
#include "ui/windows/window_slots.h"
#include "world/scene/scene_chars.h"

namespace {

void emptyScene() {
  emote_text = &bench_emote::renderer();  // the platform, the screen and the text renderer
  window_manager_reset();  // no window left from the other run
  window_slots_reset();
  frame_input = FRAME_INPUT{};
  frame_input.raw_mouse_x = frame_input.mouse_x = 40 + 26 + 5;  // over the trade window's first cell
  frame_input.raw_mouse_y = frame_input.mouse_y = 60 + 56 + 5;
}

void windowsScene() {
  emptyScene();
  item_money.pocket = 5000;
  item_money.loaded = 1;
  ITEM_CONTAINERS& c = item_containers();
  for (ITEM_BAG_PAGE& p : c.pages) {
    p.loaded = 1;
    for (int32_t s = 0; s < ITEM_BAG_SLOTS; ++s) {
      p.slots[s].id = 2001 + s;
      p.slots[s].amount = 1 + s;
      p.slots[s].icon = static_cast<int16_t>(s);
    }
  }
  item_toggle_bag_window();
  stall_goods.owner = 1002;
  stall_goods.item_count = STALL_ITEM_ROWS;
  for (int32_t r = 0; r < STALL_ITEM_ROWS; ++r)
    stall_goods.items[r] = STALL_ROW{static_cast<uint32_t>(r), static_cast<uint32_t>(r), 40, 5};
  stall_browse_toggle();
  trade_open_window();  // the front window
  for (ITEM_BAG_PAGE& p : c.pages) {
    p.own_trade.group = ITEM_OFFER_GROUP{{0, 1, 2}, {1, 2, 3}, 100};
    p.partner_trade.placed = 1;
    p.partner_trade.group = ITEM_OFFER_GROUP{{3, 4, 5}, {1, 1, 1}, 100};
  }
  std::string text;
  while (text.size() < 1000) text += "#C00ff24Small Potion#E#NRestores a little blood.#E";
  tip_state.hovered_row = 0;
  tip_show_text(text.c_str(), TIP_TEXT_SIZE - 1, TIP_KIND_BAG);
}

void runFrames(benchmark::State& state) {
  for (auto _ : state) {
    frame_input.event_code = 0;
    window_lists_run(0);
    benchmark::ClobberMemory();
  }
}

void BM_ItemWindowsFrame(benchmark::State& state) {
  windowsScene();
  runFrames(state);
}
BENCHMARK(BM_ItemWindowsFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_AnchorNoWindowFrame(benchmark::State& state) {
  emptyScene();
  runFrames(state);
}
BENCHMARK(BM_AnchorNoWindowFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench_ratio::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto m = reporter.times.find("BM_ItemWindowsFrame/real_time");
  const auto a = reporter.times.find("BM_AnchorNoWindowFrame/real_time");
  if (m != reporter.times.end() && a != reporter.times.end())
    std::printf("item windows add %.3f ms to the frame (%.3f ms beside %.3f ms; at most 0.5 aimed at)\n",
                (m->second - a->second) / 1000.0, m->second / 1000.0, a->second / 1000.0);
  return 0;
}
