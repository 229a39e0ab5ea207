// The test server's market, mall and gear: the payload items against the client's own records,
// their `world` lines, and the model's answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "items/common/market_state.h"
#include "items/windows/mall_window.h"
#include "plat/bytes.h"
#include "tests/tools/game_model_fixture.h"
#include "tests/tools/raw_client.h"
#include "tests/tools/running_server.h"
#include "tests/tools/script_payload.h"
#include "tools/testserver/script.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testserver::Script;
using testserver::ScriptError;
using veldra_test::sendPayload;


// Writes a record field by field through the client's own walk table, so each expected payload
// below is built from the client's record layout rather than typed out by hand.
template <class R, class Walk>
Bytes written(const R& r, Walk walk) {
  plat::ByteWriter w;
  plat::writeFields(w, r, walk);
  return w.data();
}

TEST(TestServerMarket, PayloadItemsAreTheClientsRecords) {
  // The second word packs the units into the low 14 bits and the third number from bit 14, and the
  // final 1 sets the top bit: 5 | 3 << 14 | 0x80000000 gives 0x8000C005.
  EXPECT_EQ(sendPayload("mrow:501,5,3,1"), written(MARKET_ROW{501, 5u | 3u << 14 | 0x80000000u}, MARKET_ROW_WALK));
  EXPECT_EQ(sendPayload("order:3,7,9,1710428400"), written(MARKET_ORDER{3, 7, 9, 1710428400}, MARKET_ORDER_WALK));
  // Eight zero bytes, then two little-endian 16-bit halves with the second number low and the
  // first high.
  EXPECT_EQ(sendPayload("totals:7,5"), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 7, 0}));
  EXPECT_EQ(sendPayload("mallrow:2001,1,100,9,0.8"), written(MALL_ROW{2001, 1, 100, 9, 0.8f}, MALL_ROW_WALK));
  // Six 16-bit item slots fill the first 12 bytes, and their amounts fill the next 12 in the same
  // slot order.
  EXPECT_EQ(sendPayload("gearres:1:25,3:40"), (Bytes{1, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 25, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Each is refused: too few fields, 16384 (one past the 14-bit units field), a factor that is not
  // a number, a pair without its amount, and seven pairs for six slots.
  for (const char* bad : {"mrow:1,2,3", "mrow:1,16384,1,0", "order:1,2,3", "totals:1", "mallrow:1,2,3,4,x",
                          "gearres:1", "gearres:1:1,2:2,3:3,4:4,5:5,6:6,7:7"}) {
    EXPECT_THROW(Script::parse(std::string("send world 1 0 ") + bad), ScriptError) << bad;
  }
}

TEST(TestServerMarket, DeclarationsNameTheirLine) {
  const Script s = Script::parse(
      "world ingots 1001 1000 500\n"
      "world market offer 501 5 3\n"
      "world market bid 601 4 2\n"
      "world order 1001 sell 3 5 1710428400\n"
      "world mall 2002 0 100 factor=0.8\n"
      "world gear-result 1:25 3:40 short\n");
  const testserver::WorldMarket& m = s.world.market;
  EXPECT_EQ(m.goldIngots, 1000);
  ASSERT_EQ(m.bids.size(), 1u);
  EXPECT_TRUE(m.bids[0].buy);
  EXPECT_FLOAT_EQ(m.mall.at(0).factor, 0.8f);
  EXPECT_TRUE(m.gearShort);
  EXPECT_EQ(m.gear.size(), 2u);
  for (const char* bad : {"world ingots 1 2", "world market ask 1 2 3", "world order 1 hold 1 1 1",
                          "world mall 1 5 10", "world mall 1 0 10 price=2", "world gear-result 1"}) {
    try {
      Script::parse(std::string("world ingots 9 1 1\n") + bad);
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line, 2) << bad << " -> " << e.what();
    }
  }
}

class MarketModel : public GameModelTest {
 protected:
  // `extra` is appended after the shared declarations, so a test can add lines to the same world.
  void start(const std::string& extra = {}) {
    startScript("world gold 1001 100000 0\n"
                "world bag 1001 0 2001 1\n"
                "world ingots 1001 1000 50\n"
                "world market offer 501 5 3\n"
                "world market bid 601 4 2\n"
                "world order 1001 sell 3 5 1710428400\n"
                "world mall 2001 0 10\n"
                "world mall 100005 0 20 factor=0.5\n"
                "world gear-result 1:25 3:40\n" +
                extra);
  }
  // Packs each value as a little-endian 32-bit word, the layout both the requests and the row
  // answers use.
  static Bytes words(std::initializer_list<uint32_t> values) {
    plat::ByteWriter w;
    for (uint32_t v : values) w.u32(v);
    return w.data();
  }
};

TEST_F(MarketModel, TradesOrdersAndOwnOrders) {
  start();
  Bytes payload;
  // Against offer 501: an unknown order, too many units, too little gold (3 x 3 x 10,000), then 2.
  client->send(0x180003, 0, words({777, 1}));
  EXPECT_EQ(answer(0x180003), 3);
  client->send(0x180003, 0, words({501, 6}));
  EXPECT_EQ(answer(0x180003), 4);
  client->send(0x180003, 0, words({501, 4}));
  EXPECT_EQ(answer(0x180003), 1);
  client->send(0x180003, 0, words({501, 2}));
  // A trade is answered in this order: ingots, gold, the changed row, then the result code. Two
  // units at price 3 cost 2 x 3 x 10,000 = 60,000 gold and add 2 x 100 ingots to the 1000.
  EXPECT_EQ(answer(0x70015), 1200);
  answer(0x70006, &payload);
  EXPECT_EQ(payload, (Bytes{0x40, 0x9c, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));  // 100,000 - 60,000
  EXPECT_EQ(answer(0x180001, &payload), 1);
  // The row now holds 5 - 2 = 3 units at price 3, and its top bit is clear.
  EXPECT_EQ(payload, words({501, 3u | 3u << 14}));
  EXPECT_EQ(answer(0x180003), 0);
  // Into bid 601 (bit 14): 4 units for 400 ingots.
  client->send(0x180003, 0, words({601, 4u | 1u << 14}));
  // 800 is the 1200 ingots after the first trade, less 4 x 100.
  EXPECT_EQ(answer(0x70015), 800);
  EXPECT_EQ(answer(0x180003), 0);
  // A sell order of 9 units needs 900 ingots; 8 at 1 fits.
  client->send(0x180004, 0, words({9u | 1u << 14}));
  // Nine units need 900 ingots, but only 800 are left, so the result is 2.
  EXPECT_EQ(answer(0x180004), 2);
  client->send(0x180004, 0, words({8u | 1u << 14}));
  EXPECT_EQ(answer(0x70015), 0);
  EXPECT_EQ(answer(0x180004), 0);
  // Own orders: the declared one and the new one, then the totals (sells 11 high, buys 0 low).
  client->send(0x190006, 0);
  answer(0x190006, &payload);
  ASSERT_EQ(payload.size(), 36u);
  EXPECT_EQ(payload[0], 2);
  // Sells total 11, the declared 3 plus the new 8, in the high half.
  EXPECT_EQ(Bytes(payload.end() - 4, payload.end()), words({11u << 16}));
  const std::string t = transcript();
  for (const char* line : {"market: trade 2 of 501 -> 0", "market: sell order 8 at 1 -> 0", "market: 2 own orders"})
    EXPECT_NE(t.find(line), std::string::npos) << line;
}

TEST_F(MarketModel, MallAndGear) {
  start();
  Bytes payload;
  client->send(0x70012, 0);
  // Two mall rows in 32 bytes. The two ingot answers are the two numbers that `world ingots`
  // declared.
  EXPECT_EQ(answer(0x70012, &payload), 2);
  EXPECT_EQ(payload.size(), 32u);
  EXPECT_EQ(answer(0x70015), 1000);
  EXPECT_EQ(answer(0x70016), 50);
  // An unknown item, 25 units, then 3 of the silver goods at 10 each, then 3 more (60 > 20 left).
  client->send(0x70013, 9999, {1});
  EXPECT_EQ(answer(0x70013), -1);
  client->send(0x70013, 100005, {25});
  EXPECT_EQ(answer(0x70013), -6);
  // Price 20 with factor 0.5 gives 10 each, so 3 units take 30 of the 50, leaving 20.
  client->send(0x70013, 100005, {3});
  answer(0x70002, &payload);
  EXPECT_EQ(answer(0x70016), 20);
  EXPECT_EQ(answer(0x70013), 0);
  client->send(0x70013, 100005, {3});
  EXPECT_EQ(answer(0x70013), -2);
  // The gear request: 15 bytes answered with the declared 24.
  client->send(0x7001b, 0, Bytes{1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
  answer(0x7001b, &payload);
  EXPECT_EQ(payload.size(), 24u);
  EXPECT_EQ(payload[0], 1);
  // Byte 0 holds the first declared item and byte 12 its amount, in the layout that the `gearres`
  // check verifies.
  EXPECT_EQ(payload[12], 25);
  EXPECT_NE(transcript().find("gear: places 0 1"), std::string::npos);
}

TEST_F(MarketModel, ShortGearResult) {
  start("world gear-result 5:1 short\n");
  Bytes payload;
  client->send(0x7001b, 0, Bytes(15, 0));
  answer(0x7001b, &payload);
  // The `short` flag trims the answer from 24 to 20 bytes.
  EXPECT_EQ(payload.size(), 20u);
}

}  // namespace
