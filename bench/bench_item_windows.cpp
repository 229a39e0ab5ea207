// One game-main frame of the game screen with the item windows open: the bag (24 cells), the
// trade window (24 cells, three offers each side), the stall browse window (24 rows) and the bank
// (36 cells), the bank in front taking the frame's input under a shown 1 KB tooltip, beside the
// same frame with no window open. Target: the windows add at most 0.5 ms to the frame.
#include <benchmark/benchmark.h>

#include <string>

#include "base/game/frame_input.h"
#include "base/items/item_containers.h"
#include "base/windows/tip_state.h"
#include "base/windows/window_slots.h"
#include "bench/bench_ratio.h"
#include "bench/bench_screen_setup.h"
#include "graphics/bitmap/screen_buffers.h"
#include "items/common/item_money.h"
#include "items/handlers/items_handlers.h"
#include "items/stall/stall_browse.h"
#include "items/windows/bag_window.h"
#include "items/windows/bank_window.h"
#include "items/windows/trade_window.h"
#include "ui/hud/hud.h"

namespace {

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  bench_screen::start("item-windows");
  ITEM_CONTAINERS& c = item_containers();
  for (ITEM_BAG_PAGE& p : c.pages) p.loaded = 1;
  for (int32_t s = 0; s < ITEM_BAG_SLOTS; ++s) c.pages[0].slots[s] = ITEM_SLOT{2001, 5 + s, static_cast<int16_t>(s % 8)};
  c.bank[0].loaded = 1;
  for (int32_t s = 0; s < ITEM_BANK_SLOTS; ++s) c.bank[0].slots[s] = ITEM_SLOT{2001, 2 + s, static_cast<int16_t>(s % 8)};
  item_money = ITEM_MONEY{1234567, 7654321, 0, 1, 0, 0};
  stall_browse_owner = 1002;
  stall_goods.item_count = STALL_ITEM_ROWS;
  for (int32_t r = 0; r < STALL_ITEM_ROWS; ++r)
    stall_goods.items[r] = STALL_ROW{static_cast<uint32_t>(r), static_cast<uint32_t>(r % 8), 40, 5};
}

void openWindows(bool open) {
  if ((window_slots[WindowKind::Bag] >= 0) != open) item_toggle_bag_window();
  if ((window_slots[WindowKind::StallBrowse] >= 0) != open) stall_browse_toggle();
  if (open && window_slots[WindowKind::Trade] < 0) {
    trade_open_window();
    ITEM_BAG_PAGE& p = item_containers().pages[0];
    p.own_trade.group = ITEM_OFFER_GROUP{{0, 1, 2}, {1, 2, 3}, 100};
    p.partner_trade.placed = 1;
    p.partner_trade.group = ITEM_OFFER_GROUP{{3, 4, 5}, {1, 1, 1}, 100};
  } else if (!open) {
    trade_close_window();
  }
  if ((window_slots[WindowKind::Bank] >= 0) != open) bank_open_window();
  // The pointer rests on the bank's first cell with its tooltip shown.
  frame_input.raw_mouse_x = frame_input.mouse_x = 40 + 26 + 5;
  frame_input.raw_mouse_y = frame_input.mouse_y = 40 + 81 + 5;
  std::string text;
  while (text.size() < 1000) text += "#C00ff24Small Potion#E#NRestores a little blood.#E";
  tip_state.hovered_row = 0;
  tip_show_text(text.c_str(), TIP_TEXT_SIZE - 1, TIP_KIND_BANK);
}

void BM_ItemWindowsFrame(benchmark::State& state) {
  setUp();
  openWindows(true);
  for (auto _ : state) bench_screen::game_frame();
}

void BM_AnchorEmptyFrame(benchmark::State& state) {
  setUp();
  openWindows(false);
  for (auto _ : state) bench_screen::game_frame();
}

BENCHMARK(BM_ItemWindowsFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AnchorEmptyFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench_ratio::run(argc, argv,
                          {{"BM_ItemWindowsFrame/real_time", "BM_AnchorEmptyFrame/real_time",
                            "the frame with the bag, trade, stall browse and bank windows over the empty frame (target: at most 0.5 ms more)",
                            false}});
}
