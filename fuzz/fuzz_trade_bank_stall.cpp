// Replies of the bank and second storage, the trade, the stalls, the give window's opening, the
// pet information, the pet item-use and prize results and the bag and bank slot updates through
// the real dispatcher, interleaved with frames of the open item windows (bank, storage, the gold
// boxes, the three battle item windows, trade, give and both stall windows) on the fake clock: no
// input may fault, at each step's end every slot names a live window or none, and the stall rows
// and offers stay within their bounds. Hero (1001) and the second player Trader (1002) stand in
// the scene.
//
// Input: one switch byte (bit 0 the bank, bit 1 the pet item use window, bit 2 the character's
// battle items, bit 3 the pet's, bit 4 a gold box, bit 6 the trade with Trader, bit 7 the give
// window for him), then at most kSteps steps, each
//   u8 kind: bit 7 a frame, else a message (bit 6 do_not_record, bit 5 an empty payload passed
//            as a null pointer);
//   frame: x (u16), y (u16), event, scan byte, clock step (x 16 ms);
//   message: row index (u8), i32 argument, u16 length (cut to what is left), the payload.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "base/game/frame_input.h"
#include "base/items/item_containers.h"
#include "base/net/net_msg_table.h"
#include "base/windows/modal_box.h"
#include "base/windows/system_colours.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "fuzz/fuzz_dispatch.h"
#include "fuzz/fuzz_sample_game.h"
#include "graphics/bitmap/screen_buffers.h"
#include "items/handlers/items_handlers.h"
#include "items/stall/stall_browse.h"
#include "items/stall/stall_prices.h"
#include "items/trade/trade_state.h"
#include "items/windows/bank_window.h"
#include "items/windows/battle_item_windows.h"
#include "items/windows/give_window.h"
#include "items/windows/gold_boxes.h"
#include "items/windows/trade_window.h"
#include "plat/tier0.h"
#include "tools/mkgame/mkgame.h"
#include "ui/game_screen/pick_mode.h"
#include "world/scene/scene_chars.h"

namespace {

constexpr int kSteps = 200;
constexpr uint64_t kDrainsPerInput = 2000;

constexpr net_msg::Handler kHandlers[] = {
    bank_on_deposit_gold_result, bank_on_withdraw_gold_result, bank_on_list,        bank_on_item_move_result,
    bank_on_withdraw_item_result, bank_on_open,                pet_on_info,         pet_on_item_use_result,
    prize_on_reminder,           prize_on_result,              item_on_slots_update, item_on_move,
    item_on_list,                item_on_gold_change,
};
// The trade's and the stalls' rows come after those, so that the seeds of the bank keep their rows.
constexpr net_msg::Handler kTradeStallHandlers[] = {
    trade_on_request_refused, trade_on_request,         trade_on_cancel,     trade_on_offer_placed,
    trade_on_partner_offer,   trade_on_offer_withdrawn, stall_on_setup_result, stall_on_closed,
    stall_on_buy_result,      stall_on_goods_list,      stall_on_setup_allowed,
};
// The rows whose handler takes another call shape: the trade's close and the give window's opening.
constexpr uint32_t kAdaptedIds[] = {0x80007, 0x40012};

constexpr WindowKind kKinds[] = {WindowKind::Bank,        WindowKind::SecondStorage,  WindowKind::PetItemUse,
                                 WindowKind::BattleItems, WindowKind::BattlePetItems, WindowKind::AmountEntry,
                                 WindowKind::Bag,  WindowKind::Trade,          WindowKind::Give,
                                 WindowKind::OwnStall, WindowKind::StallBrowse};

void checkSlots() {
  int32_t rect[4];
  for (WindowKind k : kKinds) {
    const int32_t id = window_slots[k];
    if (id >= 0 && window_get_rect(id, rect, nullptr, 0) != 0) std::abort();
  }
  if (stall_goods.item_count < 0 || stall_goods.item_count > STALL_ITEM_ROWS || stall_goods.pet_count < 0 ||
      stall_goods.pet_count > STALL_PET_ROWS)
    std::abort();
  for (const ITEM_BAG_PAGE& p : item_containers().pages)
    for (int i = 0; i < 3; ++i)
      if (p.own_trade.group.code[i] < -1) std::abort();
  // A give entry is free or names a bag place.
  for (int32_t code : item_containers().give.code)
    if (code < -1 || code >= ITEM_BAG_PAGES * ITEM_BAG_SLOTS) std::abort();
}

// Hero and Trader side by side, as the scene's entry leaves them (no looks).
void scene() {
  for (uint32_t id : {1001u, 1002u}) {
    const int32_t at = scene_alloc_char();
    if (at < 0) std::abort();
    SCENE_CHAR& c = scene_chars[at];
    c.id = id;
    std::memcpy(c.name, id == 1001 ? "Hero" : "Trader", id == 1001 ? 4 : 6);
    c.x = static_cast<uint16_t>(400 + (id - 1001) * 40);
    c.y = 300;
    c.kind = SCENE_KIND_PLAYER;
  }
  scene_player_id = 1001;
}

void openWindows(uint8_t switches) {
  // The pages as a list would leave them, so that the windows have something to pick.
  for (ITEM_BAG_PAGE& p : item_containers().pages) p.loaded = 1;
  item_containers().bank[0].loaded = 1;
  if (switches & 1) bank_open_window();
  if (switches & 2) item_toggle_pet_use_window();
  if (switches & 4) item_toggle_battle_window();
  if (switches & 8) item_toggle_battle_pet_window();
  if (switches & 16) gold_box_open(switches & 32 ? GOLD_BOX_WITHDRAW : GOLD_BOX_DEPOSIT);
  if (switches & 64) {
    trade_state.partner_id = 1002;
    trade_open_window();
  }
  if (switches & 128) {
    pick_give_target = 1002;
    give_open_window();
  }
}

void runFrame(plat::ByteReader& in) {
  const int32_t x = in.u16() % 1000 - 100, y = in.u16() % 800 - 100;
  frame_input.raw_mouse_x = frame_input.mouse_x = x;
  frame_input.raw_mouse_y = frame_input.mouse_y = y;
  frame_input.event_code = in.u8();
  frame_input.scan_code = in.u8();
  plat::headless()->fakeClock().advance(16u * in.u8());
  frame_input.frame_time = plat::tier0::msTime();
  window_drag_update();
  window_lists_run(0);
  if (MODAL_BOX_HANDLER) MODAL_BOX_HANDLER();
}

// The ids the input's row indexes pick from.
std::vector<uint32_t> rows;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_dispatch::setUp("trade_bank_stall");
  plat::headless()->options().maxFakeMs = std::numeric_limits<uint64_t>::max();
  // The sample folder: the start-up media with the item windows' art.
  mkgame::writeFiles(fuzz_support::gameDir().string(), mkgame::gameFiles(mkgame::defaultStartupDir()));
  for (const NET_MSG_ROW& row : net_msg_table())
    if (std::find(std::begin(kHandlers), std::end(kHandlers), row.handler) != std::end(kHandlers))
      rows.push_back(static_cast<uint32_t>(row.id));
  for (const NET_MSG_ROW& row : net_msg_table())
    if (std::find(std::begin(kTradeStallHandlers), std::end(kTradeStallHandlers), row.handler) !=
        std::end(kTradeStallHandlers))
      rows.push_back(static_cast<uint32_t>(row.id));
  rows.insert(rows.end(), std::begin(kAdaptedIds), std::end(kAdaptedIds));
  if (rows.empty()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::HeadlessPlatform& hp = *plat::headless();
  hp.options().maxDrains = hp.drains() + kDrainsPerInput;
  return fuzz_dispatch::runGuarded(data, size, [&](plat::ByteReader& in) {
    fuzz_support::loadSystemImages();
    frame_input = FRAME_INPUT{};
    scene();
    openWindows(in.u8());
    for (int i = 0; i < kSteps && !in.empty(); ++i) {
      const uint8_t kind = in.u8();
      if (kind & 0x80) {
        runFrame(in);
      } else {
        const uint32_t id = rows[in.u8() % rows.size()];
        const int32_t arg = in.i32();
        const fuzz_dispatch::Payload p = fuzz_dispatch::readPayload(in, in.u16());
        const uint8_t* payload = p.block.get();
        uint8_t none = 0;
        if (p.length == 0 && !(kind & 0x20)) payload = &none;  // a pointer with nothing behind it
        net_dispatch_message(id, arg, payload, static_cast<uint32_t>(p.length), (kind & 0x40) != 0);
      }
      checkSlots();
    }
  });
}
