// The item table's lookups: item_find_def of the last of 20,000 records through the id index
// against a search from the front, and the item list (96 entries over 20,000 records) against
// the same list with the search from the front for each entry.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_headless.h"
#include "bench/bench_ratio.h"
#include "items/containers/item_entry.h"
#include "items/handlers/items_handlers.h"
#include "items/item_def/item_def.h"

namespace {

constexpr uint32_t kRecords = 20000;

void fill_table() {
  static const bool filled = [] {
    bench_headless::install_once();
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

}  // namespace

int main(int argc, char** argv) {
  return bench_ratio::run(
      argc, argv,
      {{"BM_ItemFindDef/real_time", "BM_AnchorItemFindLinear/real_time", "time over the search from the front, at most 0.02", false},
       {"BM_ItemOnList/real_time", "BM_AnchorItemOnListLinear/real_time", "time over the list with searches from the front, at most 0.1", false}});
}
