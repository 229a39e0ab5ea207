// The containers: slot codes, entries, taking units, the offer groups and their requests, the
// working copies and the mail list.
#include <gtest/gtest.h>

#include <cstring>

#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/slot_code.h"
#include "items/bag/bag_clear.h"
#include "items/containers/item_entry.h"
#include "items/containers/item_offers.h"
#include "items/mail/mail_list.h"
#include "items/trade/trade_state.h"
#include "tests/client/net_msg_fixture.h"
#include "tests/support/item_tables.h"

namespace item_containers_test {

using ItemContainers = net_msg_test::NetMsgTest;

ITEM_CONTAINERS& C() { return item_containers(); }

ITEM_SLOT slot(int32_t id, int32_t amount, int16_t icon = 3) {
  ITEM_SLOT s;
  s.id = id;
  s.amount = amount;
  s.icon = icon;
  s.price = 7;
  return s;
}

TEST_F(ItemContainers, SlotCodes) {
  const struct {
    uint32_t code;
    bool valid;
    ItemContainer container;
    int32_t page, slot;
  } cases[] = {
      {0, true, ItemContainer::Bag, 0, 0},
      {95, true, ItemContainer::Bag, 3, 23},
      {96, false, ItemContainer::Bag, 0, 0},
      {0x01000006, true, ItemContainer::Equipped, 0, 6},
      {0x01000007, false, ItemContainer::Bag, 0, 0},
      {0x02000000 + 71, true, ItemContainer::Bank, 1, 35},
      {0x02000000 + 72, false, ItemContainer::Bag, 0, 0},
      {0x03000023, true, ItemContainer::Storage, 0, 35},
      {0x03000024, false, ItemContainer::Bag, 0, 0},
      {0x04000000, false, ItemContainer::Bag, 0, 0},
      {0xFFFFFFFF, false, ItemContainer::Bag, 0, 0},
  };
  for (const auto& c : cases) {
    ITEM_PLACE p{ItemContainer::Bag, -9, -9};
    ASSERT_EQ(item_decode_code(c.code, &p), c.valid) << std::hex << c.code;
    if (!c.valid) continue;
    EXPECT_EQ(p.container, c.container) << std::hex << c.code;
    EXPECT_EQ(p.page, c.page) << std::hex << c.code;
    EXPECT_EQ(p.slot, c.slot) << std::hex << c.code;
    EXPECT_EQ(item_encode_place(p), c.code);
  }
}

TEST_F(ItemContainers, ClearsAndWorkingCopies) {
  bag_page = 2;
  C().pages[1].slots[4] = slot(5, 5);
  C().pages[1].loaded = 1;
  C().give.code[2] = 30;
  item_clear_bags();
  EXPECT_EQ(bag_page, 0);
  EXPECT_EQ(C().give.code[2], -1);
  for (const ITEM_BAG_PAGE& p : C().pages) {
    EXPECT_EQ(p.loaded, 0);
    EXPECT_EQ(p.own_trade.group.code[0], -1);
    for (const ITEM_SLOT& s : p.slots) {
      EXPECT_EQ(s.id, -1);
      EXPECT_EQ(s.icon, -1);
      EXPECT_EQ(s.icon_rest, 0xFFFF);  // the bag clear writes the whole word
    }
  }

  // The working copy: a copy of a loaded page, an emptied page for one not loaded.
  C().pages[1].loaded = 1;
  C().pages[1].slots[3] = slot(2001, 4);
  C().pages[1].selected = 3;
  bag_page = 1;
  item_page_load_working();
  EXPECT_EQ(C().working.slots[3].id, 2001);
  EXPECT_EQ(C().working.selected, 3);
  // The commit writes the head fields into the page current at the end; slots stay.
  C().working.selected = 5;
  C().working.chosen_amount = 9;
  C().working.own_trade.placed = 1;
  C().working.partner_trade.group.gold = 77;
  C().working.slots[3].id = 1;
  bag_page = 2;  // a page switch carries the head to the new page
  item_page_commit_working();
  EXPECT_EQ(C().pages[2].selected, 5);
  EXPECT_EQ(C().pages[2].chosen_amount, 9);
  EXPECT_EQ(C().pages[2].own_trade.placed, 1);
  EXPECT_EQ(C().pages[2].partner_trade.group.gold, 77);
  EXPECT_EQ(C().pages[2].slots[3].id, -1);
  EXPECT_EQ(C().pages[1].selected, 3);
  item_page_load_working();  // page 2 is not loaded
  EXPECT_EQ(C().working.selected, 0);
  EXPECT_EQ(C().working.slots[3].id, -1);
  EXPECT_EQ(C().working.slots[3].icon_rest, 0);

  C().bank[1].loaded = 1;
  C().bank[1].slots[35] = slot(3001, 1);
  C().bank_page = 1;
  bank_page_load_working();
  EXPECT_EQ(C().bank_working.slots[35].id, 3001);
  C().bank_page = 0;
  bank_page_load_working();
  EXPECT_EQ(C().bank_working.slots[35].id, -1);
}

TEST_F(ItemContainers, EntryApply) {
  itemwrite::ItemSpec potion = veldra_test::plain_item(2001, "Small Potion", 28);
  potion.a = {{1, 50}};
  potion.description = "Restores blood.";
  veldra_test::load_item_tables(dir, {potion});

  ITEM_ENTRY_MSG e;
  e.code = 0x02000000 + 40;  // bank page 1, slot 4
  e.slot = slot(2001, 3);
  e.a = {{1, 0, 0, 0}, {80, 0, 0, 0}};
  e.b = {{10, 0, 0, 0}, {-30, 0, 0, 0}};
  e.c = {{0, 0, 0, 100}, {0, 0, 0, 5}};
  e.spare_a = 0x1234;
  plat::ByteWriter w;
  item_entry_write(w, e);
  ASSERT_EQ(w.size(), ITEM_ENTRY_SIZE);
  plat::ByteReader r(w.data().data(), w.size());
  const ITEM_ENTRY_MSG back = item_entry_read(r);
  EXPECT_EQ(back.spare_a, 0x1234);
  ASSERT_TRUE(item_entry_apply(back));

  EXPECT_EQ(C().bank[1].slots[4].id, 2001);
  EXPECT_EQ(C().bank[1].slots[4].amount, 3);
  const ITEM_BODY& d = C().bank[1].details[4];
  EXPECT_EQ(item_body_text(d, ItemText::Description), "Restores blood.");
  EXPECT_EQ(item_body_effects(d, ItemEffects::A).value[0], 80);
  EXPECT_EQ(item_body_effects(d, ItemEffects::B).value[0], -30);
  EXPECT_EQ(item_body_effects(d, ItemEffects::C).code[3], 100);
  // The spare word is not copied: A's carried word stays 0.
  EXPECT_EQ(d.bytes[plat::fieldOffset(ITEM_BODY_FIELDS, "effects A") + 6], 0);
  // The definition itself is unchanged.
  EXPECT_EQ(item_body_effects(item_def_body(*item_find_def(2001)), ItemEffects::A).value[0], 50);

  // Without a definition only the slot is written.
  e.code = 0x02000000 + 40;
  e.slot = slot(4444, 1);
  ASSERT_TRUE(item_entry_apply(e));
  EXPECT_EQ(C().bank[1].slots[4].id, 4444);
  EXPECT_EQ(item_body_text(C().bank[1].details[4], ItemText::Description), "Restores blood.");
  // A code naming no place writes nothing.
  e.code = 96;
  EXPECT_FALSE(item_entry_apply(e));
}

TEST_F(ItemContainers, SlotTake) {
  const struct {
    const char* name;
    uint32_t code;
    int32_t amount;
    bool loaded;
    int32_t id_after, amount_after;
  } cases[] = {
      {"equal", 29, 5, true, 2001, 0},  // set below to id -1
      {"above", 29, 9, true, -1, 0},
      {"below", 29, 2, true, 2001, 3},
      {"999", 29, 999, true, -1, 0},
      {"page not loaded", 29, 2, false, 2001, 5},
      {"bank code ignored", 0x02000005, 2, true, 2001, 5},
      {"storage code ignored", 0x03000005, 2, true, 2001, 5},
      {"invalid code", 96, 2, true, 2001, 5},
  };
  for (const auto& c : cases) {
    C().pages[1].loaded = c.loaded;
    C().pages[1].slots[5] = slot(2001, 5);
    item_slot_take(c.code, c.amount);
    const int32_t id = std::strcmp(c.name, "equal") == 0 ? -1 : c.id_after;
    EXPECT_EQ(C().pages[1].slots[5].id, id) << c.name;
    EXPECT_EQ(C().pages[1].slots[5].amount, c.amount_after) << c.name;
  }
  C().pages[1].slots[6] = slot(-1, 4);
  item_slot_take(30, 1);
  EXPECT_EQ(C().pages[1].slots[6].amount, 0);  // an empty slot's amount goes to 0

  C().equipped.slots[6] = slot(3001, 1);
  item_slot_take(0x01000006, 1);
  EXPECT_EQ(C().equipped.slots[6].amount, 1);  // not loaded
  C().equipped.loaded = 1;
  item_slot_take(0x01000006, 1);
  EXPECT_EQ(C().equipped.slots[6].amount, 0);
  EXPECT_EQ(C().equipped.slots[6].id, 3001);
}

TEST_F(ItemContainers, Offers) {
  ITEM_BAG_PAGE& w = C().working;
  const ITEM_OFFER_GROUP& g = C().give;
  for (int i = 0; i < 6; ++i) w.slots[i] = slot(2001 + i, 3);
  // The give group names the places by bag code: the slot of the current page (2).
  bag_page = 2;
  w.selected = -1;
  give_offer_add_one();
  EXPECT_EQ(g.code[0], -1);  // nothing selected

  w.selected = 1;
  give_offer_add_one();
  give_offer_add_one();
  give_offer_add_one();
  give_offer_add_one();  // capped at the slot's 3
  EXPECT_EQ(g.code[0], 49);
  EXPECT_EQ(g.amount[0], 3);
  w.selected = 2;
  give_offer_add_all();
  w.selected = 4;
  give_offer_add_one();
  EXPECT_EQ((std::vector<int32_t>{g.code[0], g.code[1], g.code[2]}), (std::vector<int32_t>{49, 50, 52}));
  EXPECT_EQ(g.amount[1], 3);
  w.selected = 5;
  give_offer_add_one();  // a full group changes nothing
  give_offer_add_all();
  EXPECT_EQ(g.code[2], 52);
  EXPECT_EQ(g.amount[2], 1);

  give_offer_take(1, 2);
  EXPECT_EQ(g.amount[1], 1);
  give_offer_take(1, 5);  // below 0 frees the place
  EXPECT_EQ(g.code[1], -1);
  EXPECT_EQ(g.amount[1], 0);
  give_offer_take(3, 1);  // out of range
  give_offer_take(1, 1);  // a free place
  EXPECT_EQ(g.amount[1], 0);
  // The same slot of another page is another place: it takes the free entry, page 2's stays.
  bag_page = 0;
  w.selected = 1;
  give_offer_add_one();
  EXPECT_EQ((std::vector<int32_t>{g.code[0], g.code[1], g.code[2]}), (std::vector<int32_t>{49, 1, 52}));
  EXPECT_EQ((std::vector<int32_t>{g.amount[0], g.amount[1], g.amount[2]}), (std::vector<int32_t>{3, 1, 1}));

  // The trade offer; the pets tab offers the row's pet.
  w.selected = 0;
  trade_offer_add_one();
  trade_state.tab = TRADE_TAB_PETS;
  w.selected = 7;
  trade_offer_add_one();
  trade_offer_add_one();
  EXPECT_EQ(w.own_trade.group.code[0], 0);
  EXPECT_EQ(w.own_trade.group.code[1], 107);
  EXPECT_EQ(w.own_trade.group.amount[1], 1);
  trade_state.tab = 0;
  w.selected = 3;
  trade_offer_add_all();
  EXPECT_EQ(w.own_trade.group.code[2], 3);
  EXPECT_EQ(w.own_trade.group.amount[2], 3);
  trade_offer_take(0, 1);
  EXPECT_EQ(w.own_trade.group.code[0], -1);
}

TEST_F(ItemContainers, TradeRequests) {
  trade_send_cancel();
  EXPECT_TRUE(world->sends.empty());  // no partner
  trade_state.partner_id = 77;
  trade_send_cancel();
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0x80003u);

  // Not placed: withdraw. Placed on page 2: codes + 48, a free place as 47.
  trade_send_offer();
  EXPECT_EQ(world->sends.back().id, 0x80006u);
  EXPECT_TRUE(world->sends.back().payload.empty());
  ITEM_TRADE_OFFER& o = C().working.own_trade;
  o.placed = 1;
  o.group.code[0] = 5;
  o.group.amount[0] = 2;
  C().source_page = 2;
  trade_state.gold_box_value = 1500;
  trade_send_offer();
  plat::ByteWriter want;
  for (int32_t v : {53, 47, 47, 2, 0, 0, 1500}) want.i32(v);
  EXPECT_EQ(world->sends.back().id, 0x80004u);
  EXPECT_EQ(world->sends.back().payload, want.data());
}

TEST_F(ItemContainers, SlotAsDefAndMail) {
  C().pages[3].slots[23] = slot(2001, 4, 28);
  C().pages[3].slots[23].highlight = 1;
  std::memcpy(C().pages[3].details[23].bytes, "Small Potion", 13);
  ITEM_DEF def;
  ASSERT_TRUE(item_slot_as_def(&def, 3, 23));
  EXPECT_EQ(item_def_id(def), 2001u);
  EXPECT_EQ(item_def_icon(def), 28);
  EXPECT_EQ(item_def_highlight(def), 1);
  EXPECT_EQ(item_body_text(item_def_body(def), ItemText::Name), "Small Potion");
  EXPECT_FALSE(item_slot_as_def(&def, 4, 0));
  EXPECT_EQ(item_def_id(def), 0u);

  for (uint32_t id : {10u, 11u, 12u, 11u, 14u}) {
    MAIL_ENTRY m{};
    m.id = id;
    m.days = mail_list().mails.count;
    mail_list().mails.append(m);
  }
  ASSERT_NE(mail_find(11), nullptr);
  EXPECT_EQ(mail_find(11)->days, 1);
  EXPECT_EQ(mail_find(13), nullptr);
  mail_list().selection[0] = 0;
  mail_list().selection[1] = 3;
  mail_remove(11);
  EXPECT_EQ(mail_list().mails.count, 4);
  EXPECT_EQ(mail_list().mails.data[1].id, 12u);
  EXPECT_EQ(mail_find(11)->days, 3);  // the second 11 is now the first
  EXPECT_EQ(mail_list().selection[0], 0);
  EXPECT_EQ(mail_list().selection[1], 2);
  mail_remove(99);
  EXPECT_EQ(mail_list().mails.count, 4);
  EXPECT_EQ(mail_list().selection[1], 2);
}

}  // namespace item_containers_test
