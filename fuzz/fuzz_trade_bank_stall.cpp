// Message sequences of the trade (group 0x08), bank (0x0A) and stall (0x12) replies, the give
// window's opening (0x40012), the pet and prize replies, through the real dispatcher, each message
// followed by one frame of the open windows (trade, give, the stall set-up and browse windows) at
// a mouse position and event the input gives: no payload, count or click order breaks the
// offers, the stall rows or the window slots.
//
// Input: as fuzz/fuzz_dispatch.h gives it, each message followed by a frame record: u8 event
// index, u16 x, u16 y (the frame is skipped when the input ends first). A first scene holds the
// player (1001) and a second player (1002) whose trade, give and stall the messages name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/game/frame_input.h"
#include "client/net_msg/net_msg_table.h"
#include "client/window/window_manager.h"
#include "fuzz/fuzz_dispatch.h"
#include "items/containers/item_containers.h"
#include "items/stall/stall_browse.h"
#include "items/stall/stall_seams.h"
#include "world/scene/scene_chars.h"

namespace {

constexpr uint8_t kEvents[] = {0, 241, 242, 244, 245, 247, 248};

bool wanted(uint32_t id) {
  const uint32_t group = id >> 16;
  return group == 0x08 || group == 0x0A || group == 0x12 || id == 0x40012 || id == 0xd0005 || id == 0xf000a ||
         id == 0xf000c || id == 0x70018 || id == 0x70002 || id == 0x70006;
}

void scene() {
  for (uint32_t id : {1001u, 1002u}) {
    SCENE_CHAR_RECORD r{};
    r.id = id;
    std::memcpy(r.name, id == 1001 ? "Hero" : "Trader", id == 1001 ? 4 : 6);
    r.x = r.target_x = static_cast<uint16_t>(400 + (id - 1001) * 40);
    r.y = r.target_y = 300;
    r.look = -1;
    r.icon = -1;
    const int32_t at = scene_alloc_char();
    if (at < 0) std::abort();
    SCENE_CHAR& c = scene_chars[at];
    c.id = r.id;
    std::memcpy(c.name, r.name, sizeof c.name);
    c.x = r.x;
    c.y = r.y;
    c.kind = SCENE_KIND_PLAYER;
  }
  scene_player_id = 1001;
}

void frame(plat::ByteReader& in) {
  if (in.remaining() < 5) return;
  frame_input.event_code = kEvents[in.u8() % sizeof kEvents];
  frame_input.raw_mouse_x = frame_input.mouse_x = in.u16() % 820;
  frame_input.raw_mouse_y = frame_input.mouse_y = in.u16() % 620;
  frame_input.frame_time += 600;
  window_drag_update();
  window_lists_run(0);
}

void check() {
  if (stall_goods.item_count < 0 || stall_goods.item_count > STALL_ITEM_ROWS || stall_goods.pet_count < 0 ||
      stall_goods.pet_count > STALL_PET_ROWS)
    std::abort();
  if (stall_prices.count < 0 || stall_prices.count > 38) std::abort();
  for (const ITEM_BAG_PAGE& p : item_containers().pages)
    for (int i = 0; i < 3; ++i)
      if (p.own_trade.group.code[i] < -1 || p.give.code[i] < -1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint32_t> rows = [] {
    fuzz_dispatch::setUp("trade_bank_stall");
    std::vector<uint32_t> ids;
    for (const NET_MSG_ROW& row : net_msg_table())
      if (wanted(static_cast<uint32_t>(row.id))) ids.push_back(static_cast<uint32_t>(row.id));
    if (ids.empty()) std::abort();
    return ids;
  }();
  return fuzz_dispatch::runGuarded(data, size, [&](plat::ByteReader& in) {
    scene();
    frame_input.own_char_id = 1001;
    for (ITEM_BAG_PAGE& p : item_containers().pages) p.loaded = 1;
    in.u8();  // the switch byte: no recording here
    for (int i = 0; i < fuzz_dispatch::kMaxMessages && !in.empty(); ++i) {
      const fuzz_dispatch::Message m = fuzz_dispatch::readMessage(in, rows);
      net_dispatch_message(m.id, m.arg, m.payload.block.get(), static_cast<uint32_t>(m.payload.length),
                           (m.form & 0x40) != 0);
      frame(in);
      check();
    }
  });
}
