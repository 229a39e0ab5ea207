// The item replies through the real dispatcher: what each writes into the containers, the drag,
// the money, the shop goods, and what it tells the player.
#include <algorithm>
#include <cstring>

#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/items/item_drag.h"
#include "base/state/player_state.h"
#include "base/windows/notice_lines.h"
#include "base/windows/window_slots.h"
#include "items/common/item_money.h"
#include "items/common/item_owner.h"
#include "items/shop/shop_goods.h"
#include "items/stall/stall_prices.h"
#include "tests/items/item_payloads.h"
#include "tests/support/item_tables.h"
#include "tests/ui/game_screen_fixture.h"

namespace item_messages_test {

using namespace item_test;

// Shorthand for the one container set that every dispatched reply in these tests writes into and
// every check reads back.
ITEM_CONTAINERS& C() { return item_containers(); }

// Loads two definitions, the potion 2001 and the sword 3001, so replies naming those ids copy a
// definition's detail; ids such as 9999 have none and show the slot-only path.
class ItemMessages : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    itemwrite::ItemSpec potion = veldra_test::plain_item(2001, "Small Potion", 28);
    potion.a = {{1, 50}};
    potion.description = "Restores blood.";
    itemwrite::ItemSpec sword = veldra_test::plain_item(3001, "Iron Sword", 30);
    sword.gearKind = 1;  // equipped place 2
    sword.description = "A sword.";
    veldra_test::load_item_tables(dir, {potion, sword});
  }
  // Notice lines in index order; the Money checks show the newest line sits at index 0.
  static std::vector<std::string> notices() {
    std::vector<std::string> out;
    for (int i = 0; i < notice_lines().count; ++i) out.emplace_back(notice_lines().lines[i]);
    return out;
  }
  // Copies the text into a std::string so EXPECT_EQ compares contents rather than pointers.
  static std::string description(const ITEM_BODY& b) { return std::string(item_body_text(b, ItemText::Description)); }
  // A drag under way, as the bag starts one.
  static void drag(int32_t source, int32_t target) {
    // Every field dragEnded checks gets a non-rest value (1 or 5), so dragEnded passes only if the
    // reply reset each of them.
    item_drag.active = 1;
    item_drag.take_off = 1;
    item_drag.item_id = item_drag.pick = item_drag.previous_pick = item_drag.icon = 5;
    item_drag.source_kind = source;
    item_drag.target_kind = target;
  }
  // The rest state a finished drag must show: inactive, not taking off, and id, picks and icon all
  // -1.
  static bool dragEnded() {
    return !item_drag.active && !item_drag.take_off && item_drag.item_id == -1 && item_drag.pick == -1 &&
           item_drag.previous_pick == -1 && item_drag.icon == -1;
  }
};

// Sets bag_page to 2 and gives a page-0 entry so the checks can show the list keeps the page and
// clears the offer groups.
TEST_F(ItemMessages, List) {
  bag_page = 2;
  C().give.code[0] = 76;  // a later list empties every offer group
  C().pages[3].loaded = 1;
  // The list loads pages only after the own record has arrived; this sixty-byte record marks it as
  // arrived (see the details_valid checks below).
  dispatch(0x50005, 0, std::string(60, '\0'));  // the own record: the character details
  // Grade 1 loads pages 0 and 1 only, so page 3, marked loaded just above, ends up not loaded.
  item_owner.bag_grade = 1;
  // Codes 5 and 30 are bag places: page 0 slot 5, and page 1 slot 6 at 24 slots a page. 96 names
  // no place and 0x01000001 is equipped, so both are skipped. A 40-byte tail follows the entries.
  const std::string payload = entry(5, slot(2001, 3), {{1, 0, 0, 0}, {90, 0, 0, 0}}) + entry(96, slot(3001, 1)) +
                              entry(0x01000001, slot(3001, 1)) + entry(30, slot(9999, 2)) + std::string(40, '\x7f');
  dispatch(0x70001, 0, payload);
  EXPECT_EQ(bag_page, 2);  // the current page is kept
  EXPECT_EQ(C().pages[0].slots[5].id, 2001);
  EXPECT_EQ(C().pages[0].slots[5].amount, 3);
  EXPECT_EQ(item_body_effects(C().pages[0].details[5], ItemEffects::A).value[0], 90);
  EXPECT_EQ(description(C().pages[0].details[5]), "Restores blood.");
  EXPECT_EQ(C().pages[1].slots[6].id, 9999);  // no definition: the slot alone
  EXPECT_EQ(C().equipped.slots[1].id, -1);     // not a bag code: skipped
  EXPECT_EQ((std::vector<int>{C().pages[0].loaded, C().pages[1].loaded, C().pages[2].loaded, C().pages[3].loaded}),
            (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(C().give.code[0], -1);
  // The list clears the bags first, so the untouched page 3 shows the clear's full 0xFFFF word.
  EXPECT_EQ(C().pages[3].slots[0].icon_rest, 0xFFFF);
  const auto& lines = hp().debugLines();
  // Each written entry logs its code in hex, its id and its amount: code 30 appears as 0x1e.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "item 0x5 2001 3"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "item 0x1e 9999 2"), lines.end());

  // Before the own record arrived no page is loaded; the grade is capped at 3.
  player_state.details_valid = 0;
  dispatch(0x70001, 0, payload);
  EXPECT_EQ(C().pages[0].loaded, 0);
  player_state.details_valid = 1;
  item_owner.bag_grade = 9;
  // Grade 9 is cut to 3, so pages 0 to 3 load. The empty list still clears, which empties page 0
  // slot 5.
  dispatch(0x70001, 0, "");
  EXPECT_EQ(C().pages[3].loaded, 1);
  EXPECT_EQ(C().pages[0].slots[5].id, -1);
}

TEST_F(ItemMessages, SlotUpdates) {
  // With the bank window open on page 1, updates to bank page 1 are also written to bank_working;
  // other bank pages are not.
  window_slots[WindowKind::Bank] = 3;
  C().bank_page = 1;
  // Bank codes count 36 slots a page, so 0x02000000+40 is bank page 1 slot 4. 0x02000004 is bank
  // page 0 slot 4, and 0x03000023 is storage slot 35. 0x01000009 lies past the last equipped slot,
  // 6.
  const std::string payload = entry(29, slot(2001, 2)) + entry(0x02000000 + 36 + 4, slot(2001, 7)) +
                              entry(0x02000004, slot(3001, 1)) + entry(0x01000002, slot(3001, 1)) +
                              entry(0x03000023, slot(2001, 9)) + entry(0x01000009, slot(2001, 1));
  dispatch(0x70002, 6, payload);
  EXPECT_EQ(C().pages[1].slots[5].amount, 2);
  EXPECT_EQ(description(C().pages[1].details[5]), "Restores blood.");
  EXPECT_EQ(C().bank[1].slots[4].amount, 7);
  EXPECT_EQ(C().bank_working.slots[4].amount, 7);  // the bank window shows page 1
  EXPECT_EQ(description(C().bank_working.details[4]), "Restores blood.");
  EXPECT_EQ(C().bank[0].slots[4].id, 3001);
  // Bank page 0's 3001 did not reach the working copy; it still holds page 1's 2001.
  EXPECT_EQ(C().bank_working.slots[4].id, 2001);  // page 0 is not shown
  EXPECT_EQ(C().equipped.slots[2].id, 3001);
  EXPECT_EQ(description(C().equipped.details[2]), "A sword.");
  EXPECT_EQ(C().storage.slots[35].amount, 9);
  // One sound for the whole reply of six entries.
  EXPECT_EQ(sounds("EFC\\Back044.wav"), 1);

  // Code 47 is page 1 slot 23; this reply takes only the first entry, so the second (page 0 slot
  // 0) is not written.
  dispatch(0x70011, 0, entry(47, slot(3001, 1)) + entry(0, slot(2001, 1)));
  EXPECT_EQ(C().pages[1].slots[23].id, 3001);
  EXPECT_EQ(C().pages[0].slots[0].id, -1);  // one entry only
  dispatch(0x70011, 0, entry(0x02000000, slot(2001, 1)));
  EXPECT_EQ(C().bank[0].slots[0].id, -1);  // bag places only

  // The equipped items by index, whatever the top byte; then loaded.
  dispatch(0x7000a, 2, entry(6, slot(3001, 1)) + entry(0x07000009, slot(3001, 1)));
  EXPECT_EQ(C().equipped.slots[6].id, 3001);
  EXPECT_EQ(C().equipped.loaded, 1);
}

TEST_F(ItemMessages, DropUseGive) {
  C().pages[0].loaded = 1;
  C().pages[0].slots[7] = slot(2001, 5);
  stall_prices.price[7] = 40;
  stall_prices.count = 2;
  // Emptying the dropped slot also zeroes its stall price and lowers the priced count from 2 to 1.
  dispatch(0x70003, 7);
  EXPECT_EQ(C().pages[0].slots[7].id, -1);
  EXPECT_EQ(stall_prices.price[7], 0);
  EXPECT_EQ(stall_prices.count, 1);
  // Only one popup comes from these two values together.
  dispatch(0x70003, -3);
  dispatch(0x70003, -2);
  EXPECT_EQ(popups(), std::vector<std::string>{"The item is locked, unable to be sold, traded and discarded."});

  C().pages[0].slots[8] = slot(2001, 2);
  // Each use takes one unit: 2 becomes 1, then the slot empties to id -1.
  dispatch(0x70005, 8);
  EXPECT_EQ(C().pages[0].slots[8].amount, 1);
  dispatch(0x70005, 8);
  EXPECT_EQ(C().pages[0].slots[8].id, -1);
  const auto& lines = hp().debugLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "item 0x8 2001 1"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "item 0x7 -1 0"), lines.end());

  message_slots_clear();
  // Seven results give four popups, in this order; the other three values show none.
  for (int32_t v : {-5, -4, -3, -2, -1, 0, 1}) dispatch(0x70007, v);
  EXPECT_EQ(popups(), (std::vector<std::string>{
                          "The character has been locked and unable to provide, trade, abandon, mail and sell items, "
                          "money and ingots",
                          "can not give while setting up shop",
                          "The item is locked, unable to be sold, traded and discarded.",
                          "The target doesn\xA1\xAFt open the switch to accept item, unable to accept your item."}));
}

TEST_F(ItemMessages, MoveAndSwap) {
  ITEM_BODY marked{};
  std::memcpy(marked.bytes, "marked", 7);
  // -1 and 0 end the drag and change nothing.
  for (int32_t v : {-1, 0}) {
    drag(DRAG_SOURCE_BAG, DRAG_TARGET_BAG);
    // The placed record for slot 3 is in the payload but is not applied.
    dispatch(0x70004, v, placed(3, slot(2001, 1)));
    EXPECT_TRUE(dragEnded()) << v;
    EXPECT_EQ(C().pages[0].slots[3].id, -1) << v;
  }

  // Bag to bank: the emptying record saves the bag detail, the filling one takes it.
  C().pages[1].details[2] = marked;
  drag(DRAG_SOURCE_BAG, DRAG_TARGET_BANK);
  dispatch(0x70004, 1, placed(26, slot(-1, 0)));
  EXPECT_EQ(C().scratch.code, 26u);
  EXPECT_EQ(std::memcmp(C().scratch.body.bytes, "marked", 7), 0);
  EXPECT_TRUE(dragEnded());
  drag(DRAG_SOURCE_BAG, DRAG_TARGET_BANK);
  // The first record fills bank page 1 slot 2 (36+2) from the scratch. 0x04000000 names no place.
  dispatch(0x70004, 2, placed(0x02000000 + 38, slot(2001, 4)) + placed(0x04000000, slot(2001, 4)));
  EXPECT_EQ(C().bank[1].slots[2].amount, 4);
  EXPECT_EQ(std::memcmp(C().bank[1].details[2].bytes, "marked", 7), 0);
  // The storage kind follows the source kinds: 3 is the storage, 2 the bank.
  C().storage.details[9] = marked;
  drag(DRAG_SOURCE_STORAGE, DRAG_TARGET_BAG);
  // Scratch reset so the code and body checked next can only come from this reply.
  C().scratch = ITEM_SCRATCH{};
  dispatch(0x70004, 1, placed(0x03000009, slot(-1, 0)));
  EXPECT_EQ(C().scratch.code, 0x03000009u);
  EXPECT_EQ(std::memcmp(C().scratch.body.bytes, "marked", 7), 0);

  // Equipping from the bag: the bag place gets the equipped place's detail, the scratch the bag's.
  ITEM_BODY worn{};
  std::memcpy(worn.bytes, "worn", 5);
  C().equipped.details[2] = worn;
  C().pages[0].details[4] = marked;
  drag(DRAG_SOURCE_BAG, DRAG_TARGET_EQUIP);
  dispatch(0x70004, 1, placed(4, slot(3001, 1)));
  EXPECT_EQ(std::memcmp(C().pages[0].details[4].bytes, "worn", 5), 0);
  EXPECT_EQ(std::memcmp(C().scratch.body.bytes, "marked", 7), 0);

  // Swap: refused ends the drag; bag-bank with an empty bag detail copies, value 2 writes both.
  drag(DRAG_SOURCE_BAG, DRAG_TARGET_BAG);
  // Value 1 is the refusal: the drag ends and neither record is written.
  dispatch(0x70014, 1, placed(0, slot(2001, 1)) + placed(1, slot(2001, 1)));
  EXPECT_TRUE(dragEnded());
  EXPECT_EQ(C().pages[0].slots[0].id, -1);
  C().bank[0].details[1] = marked;
  // An empty bag detail makes the swap copy the bank detail instead of exchanging details.
  C().pages[0].details[9] = ITEM_BODY{};
  drag(DRAG_SOURCE_BANK, DRAG_TARGET_BAG);
  dispatch(0x70014, 2, placed(0x02000001, slot(-1, 0)) + placed(9, slot(2001, 6)));
  EXPECT_EQ(C().pages[0].slots[9].amount, 6);
  EXPECT_EQ(std::memcmp(C().pages[0].details[9].bytes, "marked", 7), 0);
  EXPECT_EQ(std::memcmp(C().bank[0].details[1].bytes, "marked", 7), 0);
  EXPECT_TRUE(dragEnded());
  // Value 2 exchanges the two bag details, even though the drag already ended above.
  C().pages[0].details[10] = worn;
  dispatch(0x70014, 2, placed(9, slot(2001, 1)) + placed(10, slot(2001, 2)));
  EXPECT_EQ(std::memcmp(C().pages[0].details[9].bytes, "worn", 5), 0);
  EXPECT_EQ(std::memcmp(C().pages[0].details[10].bytes, "marked", 7), 0);
}

TEST_F(ItemMessages, EquipResults) {
  for (int32_t v : {-5, -4, -3, -2, -1}) dispatch(0x70009, v);
  drag(DRAG_SOURCE_BAG, DRAG_TARGET_EQUIP);
  // -6 ends the drag and adds the sixth popup: the other-race one.
  dispatch(0x70009, -6);
  EXPECT_TRUE(dragEnded());
  EXPECT_EQ(popups(), (std::vector<std::string>{
                          "Your~C4 level~C0 is not high enough, unable to equip this item.",
                          "Your~C4 stamina~C0 is not high enough, unable to equip this item.",
                          "Your~C4 intellect~C0 is not high enough, unable to equip this item.",
                          "Your~C4 strength~C0 is not high enough, unable to equip this item.",
                          "Your~C4 speed~C0\xB2\xBBis not high enough, unable to equip this item.",
                          "Unable to equip gear of other races"}));
  dismissNextBox();
  // A value outside the known results only logs an error line.
  dispatch(0x70009, 7);
  EXPECT_EQ(logLines("Equip gear error, please contact GM!").size(), 1u);

  // 1: the place's detail goes to the scratch when emptied, and comes from it when filled.
  ITEM_BODY worn{};
  std::memcpy(worn.bytes, "worn", 5);
  C().equipped.details[3] = worn;
  // The payload is a place index and then a row. Emptying equipped place 3 saves its detail in the
  // scratch under code 3.
  dispatch(0x70009, 1, i32s({3}) + row(slot(-1, 0)));
  EXPECT_EQ(C().scratch.code, 3u);
  EXPECT_EQ(std::memcmp(C().scratch.body.bytes, "worn", 5), 0);
  // Filling place 5 takes the scratch body and then empties the scratch.
  dispatch(0x70009, 1, i32s({5}) + row(slot(3001, 1)));
  EXPECT_EQ(C().equipped.slots[5].id, 3001);
  EXPECT_EQ(std::memcmp(C().equipped.details[5].bytes, "worn", 5), 0);
  EXPECT_EQ(C().scratch.body.bytes[0], 0);
  // Index 7 is past the equipped places, so nothing is written; slot 6 staying empty shows that.
  dispatch(0x70009, 1, i32s({7}) + row(slot(3001, 1)));  // no such place
  EXPECT_EQ(C().equipped.slots[6].id, -1);
}

TEST_F(ItemMessages, Money) {
  // The first money reply only sets the base to compare against.
  dispatch(0x70006, 0, i32s({5000, 100, 7}));  // the first value tells nothing
  EXPECT_TRUE(notices().empty());
  // 5000 to 5200 tells "obtained 200"; 5200 to 4760 tells "deducted by 440". The newest notice
  // comes first.
  dispatch(0x70006, 0, i32s({5200, 100, 7}));
  dispatch(0x70006, 0, i32s({4760, 100, 7}));
  EXPECT_EQ(notices(), (std::vector<std::string>{"~C2 was deducted by ~C4440~C2 gold~C0", "~C2 obtained ~C4200~C2 gold~C0"}));
  EXPECT_EQ(item_money.pocket, 4760);
  EXPECT_EQ(item_money.bank, 100);
  EXPECT_EQ(item_money.third, 7);
  EXPECT_EQ(item_money.loaded, 1);
  // Three replies, three sounds: the silent first one plays it too.
  EXPECT_EQ(sounds("EFC\\money.wav"), 3);
  const auto& lines = hp().debugLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "gold 4760 100"), lines.end());

  notice_lines_clear();
  dispatch(0x70015, 50);  // a rise tells nothing
  // 0x70015 sets the gold ingots outright: 50 to 20 tells a deduction of 30.
  dispatch(0x70015, 20);
  // 0x70016 sets silver outright and tells the change either way: 0 to 10 obtained, 10 to 4
  // deducted 6.
  dispatch(0x70016, 10);
  dispatch(0x70016, 4);
  // 0x70017 adds a signed change: 4-5 gives -1, 0 changes and tells nothing, and +3 gives 2.
  dispatch(0x70017, -5);
  dispatch(0x70017, 0);
  dispatch(0x70017, 3);
  EXPECT_EQ(item_money.gold_ingots, 20);
  EXPECT_EQ(item_money.silver_ingots, 2);
  EXPECT_EQ(notices(), (std::vector<std::string>{
                           "~C2 obtained ~C43~C2 Silver-Ingots ~C0", "~C2 was deducted ~C45~C2 Silver-Ingots~C0",
                           "~C2 was deducted ~C46~C2 Silver-Ingots~C0", "~C2 obtained ~C410~C2 Silver-Ingots ~C0",
                           "~C2 was deducted by ~C430~C2 Gold-Ingots~C0"}));
}

TEST_F(ItemMessages, ShopGoods) {
  std::string rows;
  // Row i has id 2001+i and price 10+i, so row 23 is 2024 at 33.
  for (int i = 0; i < 30; ++i) rows += row(slot(2001 + i, 1, 3, 10 + i));
  dispatch(0x7000e, 30, rows);
  EXPECT_EQ(shop_goods.loaded, 1);
  EXPECT_EQ(shop_goods.rows[23].id, 2024);
  EXPECT_EQ(shop_goods.rows[23].price, 33);
  // A shorter list overwrites only its own rows.
  dispatch(0x7000e, 2, row(slot(3001, 1, 3, 500)) + row(slot(2002, 1, 3, 35)));
  EXPECT_EQ(shop_goods.rows[0].id, 3001);
  EXPECT_EQ(shop_goods.rows[1].price, 35);
  EXPECT_EQ(shop_goods.rows[2].id, 2003);  // later rows of the earlier list stay
  shop_goods_clear();
  // A count with no payload is dropped, so the cleared goods stay unloaded.
  dispatch(0x7000e, 2, "");
  EXPECT_EQ(shop_goods.loaded, 0);
}

// Every counted or fixed-size reply, cut short or with a count beyond its payload: dropped
// before anything changes, with one "Except code" line each.
TEST_F(ItemMessages, Truncated) {
  const struct {
    uint32_t id;
    int32_t arg;
    std::string payload;
  } cases[] = {
      {0x70002, 1, entry(0, slot(2001, 1))},
      {0x70004, 1, placed(0, slot(2001, 1))},
      {0x70006, 0, i32s({1, 2, 3})},
      {0x70009, 1, i32s({0}) + row(slot(3001, 1))},
      {0x7000a, 1, entry(0, slot(3001, 1))},
      {0x7000e, 1, row(slot(2001, 1))},
      {0x70011, 0, entry(0, slot(2001, 1))},
      {0x70014, 2, placed(0, slot(2001, 1)) + placed(1, slot(2001, 1))},
  };
  player_state.details_valid = 1;
  // A raw byte snapshot of all containers, so any write by a dropped reply shows in the memcmp
  // below.
  std::vector<uint8_t> before(sizeof(ITEM_CONTAINERS));
  size_t lines = logLines("Except code").size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::memcpy(before.data(), &C(), before.size());
    const ITEM_MONEY money = item_money;
    const SHOP_GOODS goods = shop_goods;
    for (size_t len = 0; len < c.payload.size(); ++len) {
      if (len == 0 && c.id == 0x7000e) continue;  // no payload: nothing to read, nothing logged
      // Every prefix shorter than the full payload must log exactly one "Except code" line.
      dispatchPrefix(c.id, c.arg, c.payload, len);
      EXPECT_EQ(logLines("Except code").size(), ++lines) << len;
    }
    // A count above the records the payload holds, and a negative one.
    for (int32_t count : {c.arg + 1, -2}) {
      // In these four replies the argument does not act as a record count in the tests above, so a
      // count change tests nothing.
      if (c.id == 0x70006 || c.id == 0x70011 || c.id == 0x70009 || c.id == 0x70014) continue;
      dispatch(c.id, count, c.payload);
      EXPECT_EQ(logLines("Except code").size(), ++lines) << count;
    }
    // No reply in the loop changed a byte of the containers, the money or the goods.
    EXPECT_EQ(std::memcmp(before.data(), &C(), before.size()), 0);
    EXPECT_EQ(money.pocket, item_money.pocket);
    EXPECT_EQ(money.loaded, item_money.loaded);
    EXPECT_EQ(goods.loaded, shop_goods.loaded);
    EXPECT_EQ(goods.rows[0].id, shop_goods.rows[0].id);
  }
}

}  // namespace item_messages_test
