// The item requests: the exact frames each sender puts on the world link, and when it sends
// nothing.
#include "base/game/frame_input.h"
#include "base/game/replay_state.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "items/common/bank_requests.h"
#include "items/common/item_requests.h"
#include "items/stall/stall_prices.h"
#include "tests/client/net_msg_fixture.h"
#include "tests/items/item_payloads.h"

namespace item_requests_test {

using namespace item_test;
using ItemRequests = net_msg_test::NetMsgTest;

// Each test writes into the same shared containers that the senders read, so the setup lines below
// feed the senders directly.
ITEM_CONTAINERS& C() { return item_containers(); }

// Expected move payload of ten bytes: the source slot, source kind, target slot and target kind as
// u16, then the amount byte and a trailing zero byte.
std::string move(uint16_t source, uint16_t skind, uint16_t target, uint16_t tkind, uint8_t amount) {
  plat::ByteWriter w;
  w.u16(source);
  w.u16(skind);
  w.u16(target);
  w.u16(tkind);
  w.u8(amount);
  w.u8(0);
  return bytes(w);
}

std::string bytes_of(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

std::string u16s(std::initializer_list<uint16_t> values) {
  plat::ByteWriter w;
  for (uint16_t v : values) w.u16(v);
  return bytes(w);
}

// A drop goes out only for a loaded page whose selected slot is in range and holds an item with a
// nonzero amount and an id other than -1. The rows make each of those conditions fail alone, with
// slot 4 as the one valid choice.
TEST_F(ItemRequests, DropAndDetails) {
  ITEM_BAG_PAGE& w = C().working;
  C().source_page = 2;
  w.slots[4] = slot(2001, 3);
  w.slots[5] = slot(2001, 0);
  w.slots[6] = slot(-1, 2);
  const struct {
    uint8_t loaded;
    int32_t selected;
    bool sent;
  } drops[] = {{1, 4, true}, {0, 4, false}, {1, -1, false}, {1, 5, false}, {1, 6, false}, {1, 24, false}};
  for (const auto& d : drops) {
    world->sends.clear();
    w.loaded = d.loaded;
    w.selected = d.selected;
    item_send_drop();
    ASSERT_EQ(world->sends.size(), d.sent ? 1u : 0u) << d.selected;
    if (d.sent) {
      // Source page 2 times 24 slots, plus slot 4, gives 52.
      EXPECT_EQ(world->sends[0].arg, 4 + 48);
    }
  }

  world->sends.clear();
  bag_page = 1;
  // With bag_page 1, bag slot 7 goes out as 24 + 7 = 31. The kind-5 request instead packs 5 in the
  // high half and slot 3 in the low half, giving 0x50003.
  item_request_details(0, 7);
  item_request_details(5, 3);
  item_request_offer_details(2, 1);
  item_request_list();
  ASSERT_EQ(world->sends.size(), 4u);
  EXPECT_EQ(world->sends[0].id, 0x7000du);
  EXPECT_EQ(world->sends[0].arg, 31);
  EXPECT_EQ(world->sends[1].arg, 0x50003);
  EXPECT_EQ(world->sends[2].id, 0x70018u);
  // The offer request packs 2 in the high half and the page-adjusted slot in the low half: 0x20000
  // | (24 + 1).
  EXPECT_EQ(world->sends[2].arg, 0x20019);
  EXPECT_EQ(world->sends[3].id, 0x70001u);
}

TEST_F(ItemRequests, Move) {
  bank_storage_kind = 7;
  C().working.loaded = 1;
  C().source_page = 0;
  bag_page = 0;
  C().bank_page = 1;
  C().bank_second_page = 0;
  // Slot 2 holds the only stall price, so the moves from it show whether the price follows the
  // item.
  stall_prices.price[2] = 40;
  stall_prices.price[5] = 0;
  stall_prices.count = 1;

  // 1. bag to bag on page 0: the prices change places.
  item_send_move(2, 5, 0, 0, 9);
  // Bag to bag on page 0 keeps both slot numbers and sends amount 0, though 9 was asked.
  EXPECT_EQ(bytes_of(world->sends.back().payload), move(2, 0, 5, 0, 0));
  EXPECT_EQ(stall_prices.price[5], 40);
  EXPECT_EQ(stall_prices.price[2], 0);
  // ... to another page: the priced page-0 slot loses its price.
  bag_page = 3;
  item_send_move(5, 1, 0, 0, 0);
  // Target 1 on bag page 3 goes out as 3 * 24 + 1 = 73. The page-0 source loses its price, and the
  // count drops to 0.
  EXPECT_EQ(bytes_of(world->sends.back().payload), move(5, 0, 73, 0, 0));
  EXPECT_EQ(stall_prices.price[5], 0);
  EXPECT_EQ(stall_prices.count, 0);
  // 2. bank to bank, 3. storage to storage, 4. storage to bag, 5. bag to storage, 6. others.
  item_send_move(3, 4, 2, 2, 5);
  EXPECT_EQ(bytes_of(world->sends.back().payload), move(3, 2, 40, 2, 0));
  item_send_move(3, 4, 7, 7, 5);
  EXPECT_EQ(bytes_of(world->sends.back().payload), move(3, 7, 4, 7, 0));
  // The bag target 4 on page 3 becomes 76, and the amount 300 is capped at 255.
  item_send_move(3, 4, 7, 0, 300);
  EXPECT_EQ(bytes_of(world->sends.back().payload), move(3, 7, 76, 0, 255));
  // Bag source 3 on page 3 becomes 75, the storage target stays 4, and the amount 5 passes
  // through.
  item_send_move(3, 4, 0, 7, 5);
  EXPECT_EQ(bytes_of(world->sends.back().payload), move(75, 0, 4, 7, 5));
  // Bank to bag is none of the handled pairs: the slots and the amount go out as zero, and the
  // kinds go out as given.
  item_send_move(3, 4, 2, 0, 5);
  EXPECT_EQ(bytes_of(world->sends.back().payload), move(0, 2, 0, 0, 0));
  EXPECT_EQ(world->sends.back().id, 0x70004u);

  // Not loaded: nothing sent, and the drag ends.
  const size_t sent = world->sends.size();
  C().working.loaded = 0;
  item_drag.active = 1;
  item_drag.pick = 4;
  item_send_move(1, 2, 0, 0, 0);
  EXPECT_EQ(world->sends.size(), sent);
  EXPECT_EQ(item_drag.active, 0);
  EXPECT_EQ(item_drag.pick, -1);
}

// A use needs at least 100 ms since the last one sent, counted in unsigned 32-bit time. From
// 0xFFFFFFC0, time 0x23 is 99 ms later and is refused, while 0x24 is 100 ms later and is sent.
TEST_F(ItemRequests, UseThrottle) {
  C().working.selected = 3;
  bag_page = 1;
  const struct {
    uint32_t at;
    bool sent;
  } uses[] = {{1000, true}, {1099, false}, {1100, true}, {0xFFFFFFC0u, true}, {0xFFFFFFF0u, false}, {0x23, false},
              {0x24, true}};
  for (const auto& u : uses) {
    world->sends.clear();
    frame_input.frame_time = u.at;
    item_send_use();
    ASSERT_EQ(world->sends.size(), u.sent ? 1u : 0u) << u.at;
    if (u.sent) {
      // 27 is bag page 1 times 24, plus selected slot 3.
      EXPECT_EQ(world->sends[0].arg, 27);
    }
  }
  frame_input.frame_time = 0x1000;
  // The value goes out unchanged as the argument. The plain use that follows at the same frame
  // time is refused.
  EXPECT_EQ(item_send_use_value(0x02000005), 0);
  EXPECT_EQ(world->sends.back().arg, 0x02000005);
  EXPECT_EQ(item_send_use(), -1);  // the throttle is shared

  // Nothing while replaying a record.
  world->sends.clear();
  // replaying is cleared again before the assertion, so the later tests send normally.
  replaying = 1;
  frame_input.frame_time = 0x5000;
  item_request_list();
  item_send_use();
  replaying = 0;
  EXPECT_TRUE(world->sends.empty());
}

// Take-off sends only when the target slot is in range and empty. Slot -1 goes out as 0xFFFF, bag
// slot 4 as 28 with bag_page 1, and bank slot 5 as 41 with bank_page 1.
TEST_F(ItemRequests, TakeOff) {
  bag_page = 1;
  C().bank_page = 1;
  C().pages[1].slots[3] = slot(2001, 1);
  C().bank_working.slots[2] = slot(2001, 1);
  C().storage.slots[8] = slot(2001, 1);
  const struct {
    int32_t slot, kind;
    bool sent;
    uint16_t code;
  } cases[] = {{-1, 0, true, 0xFFFF}, {4, 0, true, 28}, {3, 0, false, 0}, {24, 0, false, 0}, {9, 1, true, 9},
               {5, 2, true, 41},      {2, 2, false, 0}, {6, 3, true, 6},   {8, 4, false, 0}, {36, 3, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.slot) + " kind " + std::to_string(c.kind));
    world->sends.clear();
    item_drag.active = 1;
    item_drag.pick = 2;
    item_send_take_off(2, 1, c.slot, c.kind);
    // The target kind is recorded whether or not anything is sent.
    EXPECT_EQ(item_drag.target_kind, c.kind);
    ASSERT_EQ(world->sends.size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(world->sends[0].id, 0x70008u);
      EXPECT_EQ(world->sends[0].arg, 2);
      EXPECT_EQ(bytes_of(world->sends[0].payload), u16s({2, 1, c.code, static_cast<uint16_t>(c.kind), 0}));
      EXPECT_EQ(item_drag.active, 1);
    } else {
      // A refused take-off ends the drag, just as a move does when nothing is loaded.
      EXPECT_EQ(item_drag.active, 0);
      EXPECT_EQ(item_drag.pick, -1);
    }
  }
}

}  // namespace item_requests_test
