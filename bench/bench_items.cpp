// The item table's lookups: item_find_def of the last of 20,000 records through the id index
// against a search from the front, and the item list (96 entries over 20,000 records) against
// the same list with the search from the front for each entry; and one frame of the NPC shop's
// buy window with 24 goods and a shown 1 KB tooltip against the tooltip box alone.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/game/frame_input.h"
#include "base/items/item_def.h"
#include "base/windows/tip_state.h"
#include "bench/bench_ratio.h"
#include "bench/emote_renderer.h"
#include "items/common/item_money.h"
#include "items/containers/item_entry.h"
#include "items/handlers/items_handlers.h"
#include "items/shop/shop_goods.h"
#include "items/windows/shop_windows.h"
#include "items/windows/tip_box.h"

namespace {

constexpr uint32_t kRecords = 20000;

void fill_table() {
  static const bool filled = [] {
    emote_text = &bench_emote::renderer();  // the platform, the screen and the text renderer
    item_defs_clear();
    for (uint32_t id = 1; id <= kRecords; ++id) {
      ITEM_DEF d{};
      for (int i = 0; i < 4; ++i) d.bytes[i] = static_cast<uint8_t>(id >> (8 * i));
      item_defs_append(d);
    }
    (void)item_find_def(1);  // the index is built once, outside the timing
    return true;
  }();
  (void)filled;
}

const ITEM_DEF* find_linear(uint32_t id) {
  for (int32_t i = 0; i < item_def_count(); ++i)
    if (item_def_id(item_defs()[i]) == id) return &item_defs()[i];
  return nullptr;
}

std::vector<uint8_t> list_payload() {
  plat::ByteWriter w;
  for (uint32_t code = 0; code < 96; ++code) {
    ITEM_ENTRY_MSG e;
    e.code = code;
    e.slot.id = static_cast<int32_t>(kRecords - code);
    e.slot.amount = 1;
    item_entry_write(w, e);
  }
  return w.data();
}

void BM_ItemFindDef(benchmark::State& state) {
  fill_table();
  for (auto _ : state) benchmark::DoNotOptimize(item_find_def(kRecords));
}
BENCHMARK(BM_ItemFindDef)->UseRealTime();

void BM_AnchorItemFindLinear(benchmark::State& state) {
  fill_table();
  for (auto _ : state) benchmark::DoNotOptimize(find_linear(kRecords));
}
BENCHMARK(BM_AnchorItemFindLinear)->UseRealTime();

void BM_ItemOnList(benchmark::State& state) {
  fill_table();
  const std::vector<uint8_t> p = list_payload();
  for (auto _ : state) item_on_list(0x70001, 0, net_msg::Payload(p.data(), static_cast<uint32_t>(p.size())));
}
BENCHMARK(BM_ItemOnList)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The list as it was with the search from the front: the handler plus one linear search per
// entry in place of the indexed one.
void BM_AnchorItemOnListLinear(benchmark::State& state) {
  fill_table();
  const std::vector<uint8_t> p = list_payload();
  for (auto _ : state) {
    item_on_list(0x70001, 0, net_msg::Payload(p.data(), static_cast<uint32_t>(p.size())));
    for (uint32_t code = 0; code < 96; ++code) benchmark::DoNotOptimize(find_linear(kRecords - code));
  }
}
BENCHMARK(BM_AnchorItemOnListLinear)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The buy window's goods, a selection and a tooltip of 1 KB shown over the first cell.
void shop_scene() {
  fill_table();
  shop_open_buy_window();
  for (int32_t row = 0; row < SHOP_GOODS_ROWS; ++row) {
    shop_goods.rows[row].id = row + 1;
    shop_goods.rows[row].amount = 1;
    shop_goods.rows[row].icon = static_cast<int16_t>(row);
    shop_goods.rows[row].price = 20 + row;
  }
  shop_goods.loaded = 1;
  shop_goods.selected = 0;
  shop_goods.amount = 2;
  item_money.pocket = 5000;
  item_money.loaded = 1;
  std::string text;
  while (text.size() < 1000) text += "#C00ff24Small Potion#E#NRestores a little blood.#E";
  tip_state.hovered_row = 0;
  tip_show_text(text.c_str(), TIP_TEXT_SIZE - 1, TIP_KIND_SHOP);
  frame_input = FRAME_INPUT{};
  frame_input.raw_mouse_x = frame_input.mouse_x = 40 + 26 + 5;
  frame_input.raw_mouse_y = frame_input.mouse_y = 60 + 56 + 5;
}

void BM_ShopBuyFrame(benchmark::State& state) {
  shop_scene();
  for (auto _ : state) {
    frame_input.event_code = 0;
    shop_buy_window_run();
  }
}
BENCHMARK(BM_ShopBuyFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_AnchorTipDrawBox(benchmark::State& state) {
  shop_scene();
  for (auto _ : state) tip_draw_box(0, shop_goods.rows[0]);
}
BENCHMARK(BM_AnchorTipDrawBox)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_ratio::run(
      argc, argv,
      {{"BM_ItemFindDef/real_time", "BM_AnchorItemFindLinear/real_time", "time over the search from the front, at most 0.02", false},
       {"BM_ItemOnList/real_time", "BM_AnchorItemOnListLinear/real_time", "time over the list with searches from the front, at most 0.1", false},
       {"BM_ShopBuyFrame/real_time", "BM_AnchorTipDrawBox/real_time", "time over the tooltip box alone, at most 3", false}});
}
