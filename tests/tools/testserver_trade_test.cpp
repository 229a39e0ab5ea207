// The test server's second player: the `offer:`, `stallrow:` and `petinfo:` payload items against
// the client's own records, his declarations, and his trade and give answers over the items model.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items/trade/trade_records.h"
#include "plat/bytes.h"
#include "tests/tools/game_model_fixture.h"
#include "tests/tools/raw_client.h"
#include "tests/tools/running_server.h"
#include "tests/tools/script_errors.h"
#include "tools/testserver/script.h"

namespace testserver_trade_test {

using Bytes = std::vector<uint8_t>;
using testserver::Script;
using testserver::ScriptError;

// Parses a one-step script that sends message 0x80005 with argument 0 and these items, then joins
// every item's encoded bytes in order, so a test compares the script's encoding directly with
// bytes the client's record writer produces.
Bytes sendPayload(const std::string& items) {
  const Script s = Script::parse("send world 0x80005 0 " + items);
  Bytes out;
  for (const auto& it : s.steps.at(0).frame.items) out.insert(out.end(), it.bytes.begin(), it.bytes.end());
  return out;
}

// Each item is checked against plat::writeFields over the same record walk, so the script's item
// layout and the client's records cannot drift apart unnoticed.
TEST(TestServerTrade, PayloadItemsAreTheClientsRecords) {
  plat::ByteWriter w;
  plat::writeFields(w, OFFER_RECORD{{30, -1, 47}, {1, 0, 0}, 100}, OFFER_RECORD_WALK);
  EXPECT_EQ(sendPayload("offer:30,-1,47,1,0,0,100"), w.data());

  plat::ByteWriter r;
  plat::writeFields(r, STALL_ROW_RECORD{900, 10005, 3000, 2}, STALL_ROW_RECORD_WALK);
  EXPECT_EQ(sendPayload("stallrow:900,10005,3000,2"), r.data());

  // The pet record: name in 15 bytes, level and rebirth bytes, speed at 18, HP 20.., attack 36,
  // growth 40 (float), eye, bone and crystal from 44, the bonus block zero.
  const Bytes p = sendPayload("petinfo:\"Fifteen letters\",12,1,80,50,60,20,30,0x1234567,1.2345,3,4,5");
  // 116 bytes in all: the checked fields end at byte 50, and bytes 50 to 115 are the 66-byte zero
  // block compared at the end.
  ASSERT_EQ(p.size(), 116u);
  EXPECT_EQ(std::string(p.begin(), p.begin() + 15), "Fifteen letters");
  EXPECT_EQ(p[15], 12);
  EXPECT_EQ(p[16], 1);
  plat::ByteReader pr(p.data(), p.size());
  // Byte 17 is skipped. From 18 the reads run: u16 speed at 18, four i32 at 20, 24, 28 and 32, u32
  // at 36, f32 growth at 40, and three u16 at 44, 46 and 48, ending at 50.
  pr.seek(18, "speed");
  EXPECT_EQ(pr.u16(), 80);
  EXPECT_EQ(pr.i32(), 50);
  EXPECT_EQ(pr.i32(), 60);
  EXPECT_EQ(pr.i32(), 20);
  EXPECT_EQ(pr.i32(), 30);
  // Only the low 23 bits survive the encoding: 0x1234567 & 0x7FFFFF gives 0x234567.
  EXPECT_EQ(pr.u32(), 0x1234567u & 0x7FFFFFu);
  EXPECT_FLOAT_EQ(pr.f32(), 1.2345f);
  EXPECT_EQ(pr.u16(), 3);
  EXPECT_EQ(pr.u16(), 4);
  EXPECT_EQ(pr.u16(), 5);
  EXPECT_EQ(Bytes(p.begin() + 50, p.end()), Bytes(66, 0));

  // Each input is refused: an offer with 3 of its 7 fields, a stall row with 3 of 4, a stall row
  // whose last field is 256 (2 is accepted above), a pet with a non-numeric field and too few
  // fields, and a 16-letter name for the 15-byte field.
  for (const char* bad : {"offer:1,2,3", "stallrow:1,2,3", "stallrow:1,2,3,256", "petinfo:a,1",
                          "petinfo:\"Sixteen letters!\",1,1,1,1,1,1,1,1,1,1,1,1"})
    EXPECT_THROW(Script::parse(std::string("send world 1 0 ") + bad), ScriptError) << bad;
}

TEST(TestServerTrade, Declarations) {
  const Script s = Script::parse(
      "world trade 1002 offer=1:1,2:5 gold=100 confirm\n"
      "world give 1002 refuse\n"
      "world stall 1002 \"Trader's Wares\" item=2:40:5 pet=5:3000\n");
  // trade() gives null for a trader with no declaration, hence the ASSERT before dereferencing.
  const testserver::WorldTrade* t = s.world.trades.trade(1002);
  ASSERT_NE(t, nullptr);
  // offer=1:1,2:5 declares two entries.
  EXPECT_EQ(t->offer.size(), 2u);
  EXPECT_EQ(t->gold, 100);
  EXPECT_TRUE(t->confirm);
  EXPECT_FALSE(s.world.trades.give(1002)->accept);
  EXPECT_EQ(s.world.trades.stall(1002)->name, "Trader's Wares");
  // The second half of pet=5:3000 is the price.
  EXPECT_EQ(s.world.trades.stall(1002)->pets[0].second, 3000u);
  // Refused declarations: a trade with no offer, an offer entry without its count, four entries,
  // item 96, a give answer other than accept or refuse, an over-long stall name after a valid
  // first line, and an item with two parts where three are needed.
  veldra_test::expectRefused({
      {"world trade 1002", 1},
      {"world trade 1002 offer=1", 1},
      {"world trade 1002 offer=1:1,2:1,3:1,4:1", 1},
      {"world trade 1002 offer=96:1", 1},
      {"world give 1002 maybe", 1},
      {"world give 1002 accept\nworld stall 1002 \"A name of sixteen\" item=1:1:1", 2},
      {"world stall 1002 N item=1:1", 1},
  });
}

class TraderAnswers : public GameModelTest {
 protected:
  // Every test starts with 5000 gold for the client 1001, one bag item each for 1001 and 1002,
  // then the test's own trader declarations.
  void start(const std::string& declarations) {
    startScript("world gold 1001 5000 0\n"
                "world bag 1001 0 2001 3\n"
                "world bag 1002 1 3001 1\n" + declarations);
  }
  // Encodes an offer the way the client does, both for sending and for comparing with the trader's
  // offer.
  static Bytes offer(const OFFER_RECORD& r) {
    plat::ByteWriter w;
    plat::writeFields(w, r, OFFER_RECORD_WALK);
    return w.data();
  }
};

TEST_F(TraderAnswers, TradeAcceptedAndExchanged) {
  start("world trade 1002 offer=1:1 gold=100\n");
  // 1003 has no trade declaration, so the request answers -1.
  client->send(0x80001, 1003);
  EXPECT_EQ(answer(0x80001), -1) << "nobody declared";
  client->send(0x80001, 1002);
  EXPECT_EQ(answer(0x80001), 0);
  Bytes his;
  EXPECT_EQ(answer(0x80005, &his), 0) << "his offer after half a second";
  // The trader's one item and 100 gold, sent as the record the client would build.
  EXPECT_EQ(his, offer({{0, -1, -1}, {1, 0, 0}, 100})) << "his sword by its icon (0 without an item table)";
  // A confirm before the client placed changes nothing; then place, confirm.
  client->send(0x80007, 0);
  // The client places its item with 300 gold.
  client->send(0x80004, 0, offer({{0, -1, -1}, {2, 0, 0}, 300}));
  EXPECT_EQ(answer(0x80004), 0);
  client->send(0x80007, 0);
  Bytes entries, gold;
  // Once both have confirmed, the exchange refreshes the client's bag and gold: 5000 - 300 paid +
  // 100 received = 4800.
  EXPECT_EQ(answer(0x70002, &entries), 2);
  answer(0x70006, &gold);
  EXPECT_EQ(plat::ByteReader(gold.data(), 4).i32(), 5000 - 300 + 100);
  EXPECT_EQ(answer(0x80007), 0);
  EXPECT_NE(transcript().find("trade: exchanged with 1002"), std::string::npos);

  // Withdrawing answers with the owner of the withdrawn offer, the client 1001.
  client->send(0x80006, 0);
  EXPECT_EQ(answer(0x80006), 1001) << "the withdrawn offer's owner";
  client->send(0x80003, 0);
  EXPECT_EQ(answer(0x80003), 0);
}

TEST_F(TraderAnswers, ConfirmingTraderAndGives) {
  // A trader declared with confirm places his offer only after the client has placed; 1002 accepts
  // gives and 7 refuses them.
  start("world trade 1002 offer=1:1 confirm\nworld give 1002 accept\nworld give 7 refuse\n");
  client->send(0x80004, 0, offer({{0, -1, -1}, {1, 0, 0}, 0}));
  EXPECT_EQ(answer(0x80004), 0);
  EXPECT_EQ(answer(0x80005), 0) << "he places once the client has";

  client->send(0x70007, 7, offer({{0, -1, -1}, {1, 0, 0}, 0}));
  // 7 refuses the give: -2.
  EXPECT_EQ(answer(0x70007), -2);
  client->send(0x70007, 1002, offer({{0, -1, -1}, {1, 0, 0}, 50}));
  // 1002 accepts, and 50 gold leaves the client: 5000 - 50 = 4950.
  EXPECT_EQ(answer(0x70002), 1);
  Bytes gold;
  answer(0x70006, &gold);
  EXPECT_EQ(plat::ByteReader(gold.data(), 4).i32(), 4950);
  EXPECT_NE(transcript().find("give: to 1002"), std::string::npos);
}

}  // namespace testserver_trade_test
