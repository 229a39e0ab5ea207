// The own stall and the browsed stall through the real dispatcher and window lists: the set-up
// window's prices and opening request, the set-up results, the goods list, buying and its
// result, and the details requests.
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/windows/game_edit.h"
#include "base/windows/window_slots.h"
#include "engine/winfont/winfont.h"
#include "items/common/item_money.h"
#include "items/common/item_owner.h"
#include "items/stall/stall_browse.h"
#include "items/stall/stall_prices.h"
#include "items/stall/stall_setup.h"
#include "items/trade/trade_pets.h"
#include "plat/glyphs.h"
#include "tests/items/item_payloads.h"
#include "tests/items/item_window_fixture.h"
#include "tests/support/text_fixture.h"

namespace stalls_test {

using namespace item_test;
using ui_test::FrameIn;

constexpr uint8_t kLeftRelease = 245, kRightRelease = 248;
constexpr uint8_t kKeyClose = 155;
constexpr int32_t kSetupX = 120, kBrowseX = 40, kY = 60;

ITEM_CONTAINERS& C() { return item_containers(); }

std::string stallRow(uint32_t goods, uint32_t picture, uint32_t price, uint8_t units) {
  plat::ByteWriter w;
  w.u32(goods);
  w.u32(picture);
  w.u32(price);
  w.u8(units);
  w.u8(0);
  w.u8(0);
  w.u8(0);
  return bytes(w);
}
std::string goodsHead(int8_t count) { return std::string{static_cast<char>(count), 0, 0, 0}; }

class Stalls : public ItemWindowTest {
 protected:
  void SetUp() override {
    ItemWindowTest::SetUp();
    C().pages[0].slots[0] = slot(2001, 3, 28);
    C().pages[0].slots[3] = slot(3001, 1, 30);
    C().pages[0].slots[5] = slot(3001, 1, 30, 0, 1);  // locked
    pet_table[0].id = 71;
    pet_table[1].id = 72;
    pet_slots_rebuild();
  }
  static void frame(int32_t x0, const FrameIn& in) {
    FrameIn at = in;
    if (at.x == 400 && at.y == 300) {
      at.x = x0 + 5;
      at.y = kY + 200;
    }
    runFrame(at);
  }
  static void setup(int32_t x, int32_t y, uint8_t event = kLeftRelease) {
    frame(kSetupX, {.x = kSetupX + x, .y = kY + y, .event = event});
  }
  static void setupCell(int32_t cell) { setup(26 + 40 * (cell % 6) + 5, 56 + 40 * (cell / 6) + 5); }
  static void price() { setup(200, 295); }
  static void openButton() { setup(200, 250); }
  static void browse(int32_t x, int32_t y, uint8_t event = kLeftRelease, uint8_t scan = 0) {
    frame(kBrowseX, {.x = kBrowseX + x, .y = kY + y, .event = event, .scan = scan});
  }
  static void browseCell(int32_t cell, uint8_t event = kLeftRelease) {
    browse(26 + 40 * (cell % 6) + 5, 56 + 40 * (cell / 6) + 5, event);
  }
  static void buy() { browse(200, 270); }
  void setPrice(int32_t value) {
    edit_set_int(&amount_edits[7], value);
    price();
  }
  void openSetup() {
    dispatch(0x120007, 0);
    ASSERT_GE(window_slots[WindowKind::OwnStall], 0);
    setup(5, 200, 0);
    world->sends.clear();
  }
  void openBrowse(const std::string& rows, int8_t count) {
    dispatch(0x120004, static_cast<int32_t>(kTrader), goodsHead(count) + rows);
    ASSERT_GE(window_slots[WindowKind::StallBrowse], 0);
    browse(5, 200, 0);
    world->sends.clear();
  }
};

TEST_F(Stalls, SetupPricesAndOpening) {
  openSetup();
  EXPECT_EQ(own_stall.openings, 1u);
  // Opening with no price does nothing.
  openButton();
  EXPECT_TRUE(world->sends.empty());
  EXPECT_EQ(stall_own_open, 0);

  setPrice(40);  // slot 0 is selected at opening
  EXPECT_EQ(stall_prices.price[0], 40);
  setupCell(3);
  setPrice(1200);
  setupCell(5);
  EXPECT_EQ(popups(), std::vector<std::string>{"The item is locked, unable to be sold, traded and discarded."});
  setupCell(0);
  price();  // a priced entry loses its price
  EXPECT_EQ(stall_prices.price[0], 0);
  setPrice(35);
  EXPECT_EQ(stall_prices.count, 2);

  // The pets: the battle pet is refused, another is priced.
  setup(160, 322);
  pet_state.active_id = 71;
  setupCell(0);
  setPrice(900);
  EXPECT_EQ(chatLines(), std::vector<std::string>{TRADE_TEXT_PET_IN_BATTLE});
  setupCell(1);
  setPrice(800);
  EXPECT_EQ(stall_prices.count, 3);

  amount_edits[7].clear_text();
  setup(40, 250);  // into the name box
  for (char c : std::string("Hero's Goods and more")) input_add_char(static_cast<uint8_t>(c));
  advance(31);
  setup(5, 200, 0);
  openButton();
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x120001});
  EXPECT_EQ(world->sends[0].arg, 3);
  // The box holds 14 characters; the name field is 15 bytes.
  std::string expected = std::string("Hero's Goods a\0", 15);
  for (uint32_t v : {0u, 11u, 35u, 3u, 11u, 1200u, 72u, 12u, 800u}) expected += i32s({static_cast<int32_t>(v)});
  EXPECT_EQ(payloadOf(0), expected);
  EXPECT_EQ(stall_own_open, 1);

  // While open Escape and the close button only hide the window; the own id's reply marks the
  // player.
  frame(kSetupX, {.key = 27, .scan = kKeyClose});
  EXPECT_TRUE(stall_window_is_hidden());
  stall_set_window_hidden(false);
  setup(250, 20);
  EXPECT_TRUE(stall_window_is_hidden());
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0x120001});
  EXPECT_GE(window_slots[WindowKind::OwnStall], 0);
  dispatch(0x120001, static_cast<int32_t>(scene_test::kPlayerId));
  EXPECT_EQ(chatLines().back(), "set up shop successfully");
  EXPECT_TRUE(of(scene_test::kPlayerId).flags & SCENE_FLAG_STALL);
  dispatch(0x120002, static_cast<int32_t>(scene_test::kPlayerId));
  EXPECT_FALSE(of(scene_test::kPlayerId).flags & SCENE_FLAG_STALL);
  EXPECT_EQ(stall_own_open, 0);

  // Reopening keeps the prices and the name.
  dispatch(0x120007, 0);  // the toggle closes the hidden window
  EXPECT_LT(window_slots[WindowKind::OwnStall], 0);
  dispatch(0x120007, 0);
  EXPECT_EQ(own_stall.openings, 2u);
  EXPECT_EQ(stall_prices.price[3], 1200);
  EXPECT_STREQ(own_stall.name, "Hero's Goods a");
}

// A priced cell's "sale" stays clear of what else the cell shows, a blank line between them: the
// amount of a stack (bottom right) and a gear's level tag (top left), drawn in the game's face.
// Each text's pixels are where two drawings of the cell differ by that text alone.
TEST_F(Stalls, SaleWordKeepsClearOfTheAmountAndTheLevelTag) {
  if (!std::ifstream(plat::kDefaultFontPath)) GTEST_SKIP() << "fonts-wqy-zenhei is not installed";
  unsetenv("VELDRA_FONT");
  veldra_test::ScopedGlyphs face(plat::makeFreeTypeRasteriser());
  font_set_face_kind(4);
  font_set_weight(400);
  ASSERT_EQ(winfont_module_init(), 0);
  openSetup();
  constexpr int32_t kCell = 40;
  const auto cell = [](const ITEM_SLOT& s, int32_t price) {
    C().pages[0].slots[0] = s;
    stall_prices.price[0] = price;
    setup(5, 200, 0);
    std::vector<uint16_t> px;
    for (int32_t y = 0; y < kCell; ++y)
      for (int32_t x = 0; x < kCell; ++x) px.push_back(screen_back->rows[kY + 56 + y][kSetupX + 26 + x]);
    return px;
  };
  const auto text = [](const std::vector<uint16_t>& with, const std::vector<uint16_t>& without) {
    std::vector<bool> out(with.size());
    for (size_t i = 0; i < with.size(); ++i) out[i] = with[i] != without[i];
    return out;
  };
  const std::vector<bool> sale = text(cell(slot(2001, 1), 30), cell(slot(2001, 1), 0));
  ASSERT_TRUE(std::find(sale.begin(), sale.end(), true) != sale.end());
  const struct {
    const char* what;
    ITEM_SLOT with, without;
  } others[] = {{"amount", slot(2001, 3), slot(2001, 1)}, {"level tag", slot(34001, 1), slot(2001, 1)}};
  for (const auto& o : others) {
    SCOPED_TRACE(o.what);
    const std::vector<bool> other = text(cell(o.with, 0), cell(o.without, 0));
    ASSERT_TRUE(std::find(other.begin(), other.end(), true) != other.end());
    // Not even touching: a blank row or column keeps the word apart from the other text.
    int touching = 0;
    for (int32_t y = 0; y < kCell; ++y)
      for (int32_t x = 0; x < kCell; ++x) {
        if (!sale[y * kCell + x]) continue;
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t ny = y + dy, nx = x + dx;
            touching += ny >= 0 && ny < kCell && nx >= 0 && nx < kCell && other[ny * kCell + nx];
          }
      }
    EXPECT_EQ(touching, 0);
  }
  winfont_module_free();
}

TEST_F(Stalls, SetupRefusalsAndGoodsNumberError) {
  SCENE_CHAR& me = scene_chars[scene_find_char(scene_test::kPlayerId)];
  me.flags |= 0x08;
  stall_open_setup_window();
  me.flags &= ~0x08u;
  me.posture = 2;
  stall_open_setup_window();
  me.posture = 0;
  EXPECT_EQ(chatLines(), (std::vector<std::string>{"stop other operation", "no move"}));
  EXPECT_LT(window_slots[WindowKind::OwnStall], 0);
  dispatch(0x120007, 1);
  EXPECT_EQ(popups(), std::vector<std::string>{"not shop range"});

  // A count the priced goods do not reach sends nothing.
  stall_prices.price[0] = 10;
  stall_prices.count = 2;
  EXPECT_FALSE(stall_goods_send());
  EXPECT_TRUE(world->sends.empty());
  EXPECT_EQ(chatLines().back(), "goods number error");
}

TEST_F(Stalls, SetupResults) {
  struct Case {
    int32_t result;
    const char* text;
  };
  const Case cases[] = {{-7, "The item is locked, unable to be sold, traded and discarded."},
                        {-6, "stop other operation"},
                        {-5, "data error"},
                        {-4, "not shop scene"},
                        {-3, "no move"},
                        {-2, "not shop range"},
                        {-1, "set up shop unsucessfully"},
                        {-9, "set up shop unsucessfully"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    stall_own_open = 1;
    dispatch(0x120001, c.result);
    EXPECT_EQ(chatLines().back(), c.text);
    EXPECT_EQ(chatLog().back().channel, 7);
    EXPECT_EQ(stall_own_open, 0);
  }
  const size_t lines = chatLines().size();
  // Another character's stall: bit and name (16 bytes without a NUL are cut to 15).
  dispatch(0x120001, static_cast<int32_t>(kTrader), "Trader's Wares!!");
  EXPECT_TRUE(of(kTrader).flags & SCENE_FLAG_STALL);
  EXPECT_STREQ(of(kTrader).nickname, "Trader's Wares!");
  dispatch(0x120001, static_cast<int32_t>(scene_test::kPlayerId), "Own");
  EXPECT_STREQ(of(scene_test::kPlayerId).nickname, "Own");
  dispatch(0x120001, static_cast<int32_t>(kTrader));  // another id without a name: nothing
  EXPECT_EQ(chatLines().size(), lines);
  dispatch(0x120002, static_cast<int32_t>(kTrader));
  EXPECT_FALSE(of(kTrader).flags & SCENE_FLAG_STALL);
  EXPECT_STREQ(of(kTrader).nickname, "");
}

TEST_F(Stalls, GoodsLists) {
  const std::string two = stallRow(0, 28, 15, 5) + stallRow(1, 30, 400, 1) + stallRow(900, 10005, 3000, 1);
  // A count beyond the payload drops the whole message.
  dispatch(0x120004, static_cast<int32_t>(kTrader), goodsHead(4) + two);
  EXPECT_LT(window_slots[WindowKind::StallBrowse], 0);
  EXPECT_EQ(stall_browse_owner, 0u);
  dispatch(0x120004, 0, goodsHead(0));
  dispatch(0x120004, static_cast<int32_t>(kTrader));
  EXPECT_EQ(chatLines(), (std::vector<std::string>{"failed to open shop", "failed to open shop"}));

  dispatch(0x120004, static_cast<int32_t>(kTrader), goodsHead(3) + two);
  EXPECT_EQ(stall_browse_owner, kTrader);
  EXPECT_EQ(stall_goods.item_count, 2);
  EXPECT_EQ(stall_goods.pet_count, 1);
  EXPECT_EQ(stall_goods.pets[0].goods, 900u);
  EXPECT_GE(window_slots[WindowKind::StallBrowse], 0);
  dispatch(0x120004, static_cast<int32_t>(kTrader), goodsHead(-1));  // no rows; the toggle closes
  EXPECT_EQ(stall_goods.item_count, 0);
  EXPECT_LT(window_slots[WindowKind::StallBrowse], 0);

  std::string thirty;
  for (uint32_t i = 0; i < 30; ++i) thirty += stallRow(i, 28, 1, 1);
  dispatch(0x120004, static_cast<int32_t>(kTrader), goodsHead(30) + thirty);
  EXPECT_EQ(stall_goods.item_count, STALL_ITEM_ROWS);
}

TEST_F(Stalls, BuyingAndResults) {
  openBrowse(stallRow(0, 28, 99999999, 30) + stallRow(1, 30, 400, 2) + stallRow(900, 10005, 3000, 1), 3);
  // 30 units at 99,999,999 are far above the gold (no 32-bit wrap).
  browseCell(0, kRightRelease);
  EXPECT_EQ(edit_get_int(&amount_edits[8]), 30);
  buy();
  EXPECT_EQ(popups(), std::vector<std::string>{"You don\xA1\xAFt have enough gold!"});
  EXPECT_TRUE(world->sends.empty());

  browseCell(1);
  EXPECT_EQ(edit_get_int(&amount_edits[8]), 1);
  buy();
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x120003});
  EXPECT_EQ(world->sends[0].arg, static_cast<int32_t>(kTrader));
  EXPECT_EQ(payloadOf(0), std::string("\x01\0\0\0\x01\0\0\0", 8));
  dispatch(0x120003, 0, std::string("\x01\0\0\0\x02\0\0\0", 8));
  EXPECT_EQ(stall_goods.items[1].units, 0);
  EXPECT_EQ(stall_goods.items[1].price, 0u);
  dispatch(0x120003, 0, std::string("\x01\0\0", 3));  // short: ignored
  EXPECT_GE(window_slots[WindowKind::StallBrowse], 0);

  // Pets: the goods word goes out.
  world->sends.clear();
  browse(160, 345);
  browseCell(0);
  player_base_set(0, 75);
  buy();
  ASSERT_EQ(sentIds(), std::vector<uint32_t>{0x120003});
  EXPECT_EQ(payloadOf(0).substr(0, 4), std::string("\x84\x03\0\0", 4));

  dispatch(0x120003, -3);
  EXPECT_EQ(chatLines().back(), "shop has been closed");
  EXPECT_LT(window_slots[WindowKind::StallBrowse], 0);
  openBrowse(stallRow(0, 28, 10, 1), 1);
  dispatch(0x120003, -1);
  EXPECT_EQ(chatLines().back(), "buy unsuccessfully");
  EXPECT_LT(window_slots[WindowKind::StallBrowse], 0);
}

TEST_F(Stalls, PetLimits) {
  // Below level 40 two pets are the limit; from 70 no entry lies above the level: no limit.
  struct Case {
    uint32_t level;
    int32_t pets;
    bool allowed;
  };
  const Case cases[] = {{39, 1, true}, {39, 2, false}, {40, 2, true}, {40, 3, false}, {75, 7, true}, {85, 7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(stall_pet_level_allows(c.level, c.pets), c.allowed);
  }
  // The places: 8 + 2 x the extra places.
  for (int32_t i = 0; i < 8; ++i) pet_table[i].id = 100 + static_cast<uint32_t>(i);
  pet_slots_rebuild();
  player_base_set(0, 90);
  openBrowse(stallRow(900, 10005, 30, 1), 1);
  browse(160, 345);
  browseCell(0);
  buy();
  EXPECT_EQ(popups(), std::vector<std::string>{"Your inventory is full, failed to buy that item."});
  EXPECT_TRUE(world->sends.empty());
  item_owner.pet_places = 1;
  buy();
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0x120003});
}

TEST_F(Stalls, DetailsAndClosing) {
  openBrowse(stallRow(0, 28, 10, 4) + stallRow(1, 28, 10, 0) + stallRow(900, 10005, 3000, 1), 3);
  advance(600);
  browseCell(0, 0);
  advance(600);
  browseCell(1, 0);  // no units: no request
  browse(160, 345);
  advance(600);
  browseCell(0, 0);
  ASSERT_EQ(sentIds(), (std::vector<uint32_t>{0x120006, 0x120008}));
  EXPECT_EQ(payloadOf(0), i32s({11 << 16}));
  EXPECT_EQ(payloadOf(1), i32s({(12 << 16) | 2}));
  EXPECT_EQ(world->sends[1].arg, static_cast<int32_t>(kTrader));

  world->sends.clear();
  browse(5, 300, kRightRelease);
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0x120005});
  EXPECT_LT(window_slots[WindowKind::StallBrowse], 0);
  // Escape closes it as the close button does: the server hears that the player left.
  openBrowse(stallRow(0, 28, 10, 4), 1);
  browse(5, 300, 0, kKeyClose);
  EXPECT_EQ(sentIds(), std::vector<uint32_t>{0x120005});
  EXPECT_LT(window_slots[WindowKind::StallBrowse], 0);
}

}  // namespace stalls_test
