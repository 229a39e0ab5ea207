// The item mall: one frame of the mall window (36 goods with their definitions' icons, the
// selected goods' description and a shown 1 KB tooltip) against one frame of the bag window
// (24 slots, the same tooltip shown); and the goods list of 5,000 rows followed by a category switch against the same
// payload's bounded read alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/game/frame_input.h"
#include "base/items/item_containers.h"
#include "base/items/item_def.h"
#include "base/windows/tip_state.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "bench/bench_ratio.h"
#include "bench/emote_renderer.h"
#include "items/common/item_money.h"
#include "items/handlers/items_handlers.h"
#include "items/windows/bag_window.h"
#include "items/windows/mall_window.h"

namespace {

// Row count for the goods-list benchmarks; the mall frame uses 180 rows.
constexpr int32_t kRows = 5000;

// Item ids cycle through 1..100, matching the 100 definitions set_up appends, and the second field
// cycles through 0..4.
std::vector<uint8_t> goods_payload(int32_t rows) {
  plat::ByteWriter w;
  for (int32_t i = 0; i < rows; ++i)
    plat::writeFields(w, MALL_ROW{static_cast<uint32_t>(1 + i % 100), static_cast<uint16_t>(i % 5), 10, 0, 0.8f},
                      MALL_ROW_WALK);
  return w.data();
}

void set_up() {
  // Definitions are built once per process, while the money fields below are reset on every call.
  static const bool done = [] {
    emote_text = &bench_emote::renderer();
    item_defs_clear();
    for (uint32_t id = 1; id <= 100; ++id) {
      ITEM_DEF d{};
      // Stores id little-endian in the definition's first four bytes.
      for (int i = 0; i < 4; ++i) d.bytes[i] = static_cast<uint8_t>(id >> (8 * i));
      item_defs_append(d);
    }
    (void)item_find_def(1);
    return true;
  }();
  (void)done;
  item_money.pocket = 5000;
  item_money.gold_ingots = 1200;
  item_money.loaded = 1;
}

// Only the window of the kind is open.
void open_only(WindowKind kind) {
  // Closes each window that holds a slot, then reopens only the asked kind. WindowKind::Count
  // opens none, which the benchmarks use to close everything afterwards.
  if (window_slots[WindowKind::Mall] >= 0) mall_toggle_window();
  if (window_slots[WindowKind::Bag] >= 0) item_toggle_bag_window();
  if (kind == WindowKind::Mall) mall_toggle_window();
  if (kind == WindowKind::Bag) item_toggle_bag_window();
}

// The same 1 KB tooltip shown over the first cell of either window.
void show_tip(uint8_t kind) {
  // Repeats the coloured fragment until the text reaches at least 1000 bytes.
  std::string text;
  while (text.size() < 1000) text += "#C00ff24Small Potion#E#NRestores a little blood.#E";
  tip_state.hovered_row = 0;
  tip_show_text(text.c_str(), TIP_TEXT_SIZE - 1, kind);
}

void BM_MallFrame(benchmark::State& state) {
  set_up();
  open_only(WindowKind::Mall);
  const std::vector<uint8_t> p = goods_payload(180);
  // Loads 180 rows before timing, so each frame only draws and handles input.
  mall_on_goods_list(0x70012, 180, net_msg::Payload(p.data(), static_cast<uint32_t>(p.size())));
  mall.selected = 0;
  show_tip(TIP_KIND_MALL);
  frame_input = FRAME_INPUT{};
  frame_input.raw_mouse_x = frame_input.mouse_x = 145 + 28 + 5;  // over the first cell
  frame_input.raw_mouse_y = frame_input.mouse_y = 110 + 83 + 5;
  for (auto _ : state) {
    // Cleared every frame so no event is replayed.
    frame_input.event_code = 0;
    window_lists_run(0);
  }
  // Leaves no window open for the next benchmark.
  open_only(WindowKind::Count);
}
BENCHMARK(BM_MallFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_AnchorBagFrame(benchmark::State& state) {
  set_up();
  ITEM_CONTAINERS& c = item_containers();
  c.pages[0].loaded = 1;
  // Every bag slot gets an item, id 1 + s, with amounts and icons that differ by slot.
  for (int32_t s = 0; s < ITEM_BAG_SLOTS; ++s) {
    c.pages[0].slots[s].id = 1 + s;
    c.pages[0].slots[s].amount = 1 + s;
    c.pages[0].slots[s].icon = static_cast<int16_t>(s);
  }
  open_only(WindowKind::Bag);
  show_tip(TIP_KIND_BAG);
  frame_input = FRAME_INPUT{};
  frame_input.raw_mouse_x = frame_input.mouse_x = 420 + 44 + 5;
  frame_input.raw_mouse_y = frame_input.mouse_y = 40 + 268 + 5;
  for (auto _ : state) {
    frame_input.event_code = 0;
    window_lists_run(0);
  }
  open_only(WindowKind::Count);
}
BENCHMARK(BM_AnchorBagFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_MallGoodsList(benchmark::State& state) {
  set_up();
  const std::vector<uint8_t> p = goods_payload(kRows);
  for (auto _ : state) {
    // Each iteration decodes all 5,000 rows and then switches category.
    mall_on_goods_list(0x70012, kRows, net_msg::Payload(p.data(), static_cast<uint32_t>(p.size())));
    mall_set_category(3);
  }
}
BENCHMARK(BM_MallGoodsList)->UseRealTime()->Unit(benchmark::kMicrosecond);

// No set_up, because only the payload read is timed.
void BM_AnchorGoodsRead(benchmark::State& state) {
  const std::vector<uint8_t> p = goods_payload(kRows);
  for (auto _ : state) {
    const net_msg::Payload payload(p.data(), static_cast<uint32_t>(p.size()));
    benchmark::DoNotOptimize(payload.fieldRecords<MALL_ROW>(kRows, MALL_ROW_FIELDS, MALL_ROW_WALK));
  }
}
BENCHMARK(BM_AnchorGoodsRead)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

// Pairs each mall benchmark with its anchor; the texts give the allowed ratio and the absolute
// limit.
int main(int argc, char** argv) {
  return bench_ratio::run(argc, argv,
                          {{"BM_MallFrame/real_time", "BM_AnchorBagFrame/real_time",
                            "time over one bag frame, at most 2 (and under 0.5 ms)", false},
                           {"BM_MallGoodsList/real_time", "BM_AnchorGoodsRead/real_time",
                            "time over the bounded read alone, at most 3 (and under 1 ms)", false}});
}
