// The test server's items: the `slot:` and `entry:` payload items against the client's own
// record writer, the `world` item declarations, and the items model's answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/chat/friend_table.h"
#include "base/state/player_state.h"
#include "items/containers/item_entry.h"
#include "plat/bytes.h"
#include "social/chat_msg/chat_payload.h"
#include "tests/tools/raw_client.h"
#include "tests/tools/running_server.h"
#include "tests/tools/script_errors.h"
#include "tests/tools/script_payload.h"
#include "tools/testserver/script.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testserver::Script;
using testserver::ScriptError;
using veldra_test::sendPayload;


// The expected bytes come from the client's own item_slot_write, so the `slot:` item must give its
// six fields in the order id, amount, icon, price, locked, highlight.
TEST(TestServerItems, PayloadItemsAreTheClientsRecords) {
  ITEM_SLOT slot;
  slot.id = 2001;
  slot.amount = 3;
  slot.icon = 28;
  slot.price = 20;
  slot.locked = 1;
  slot.highlight = 2;
  plat::ByteWriter w;
  item_slot_write(w, slot);
  EXPECT_EQ(sendPayload("slot:2001,3,28,20,1,2"), w.data());

  // The `entry:` item carries only four slot fields after the code, so locked and highlight are
  // zeroed here to match what the server writes for them.
  ITEM_ENTRY_MSG e;
  e.code = 0x02000005;
  e.slot = slot;
  e.slot.highlight = 0;
  e.slot.locked = 0;
  // Each letter names one of the a, b and c groups, and each `X=code:value` fills that group's
  // next place: B=10:-30 then B=12:4 give b codes {10,12} and values {-30,4}.
  e.a = {{1, 0, 0, 0}, {50, 0, 0, 0}};
  e.b = {{10, 12, 0, 0}, {-30, 4, 0, 0}};
  e.c = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  e.c.code[0] = 307;
  e.c.value[0] = 5;
  plat::ByteWriter we;
  item_entry_write(we, e);
  EXPECT_EQ(sendPayload("entry:0x02000005,2001,3,28,20,A=1:50,B=10:-30,B=12:4,C=307:5"), we.data());
  // The four-field form still fills the whole 20-byte slot record, and -1 is accepted in the id
  // and icon fields.
  EXPECT_EQ(sendPayload("slot:-1,0,-1,0").size(), 20u);

  for (const char* bad : {"slot:1,2,3", "slot:1,2,3,4,5,6,7", "slot:1,2,3,4,A=1:2", "entry:1,2,3,4",
                          "entry:0,1,1,1,1,A=1:1,A=2:2,A=3:3,A=4:4", "entry:0,1,1,1,1,A=1", "slot:1,2,70000,4"}) {
    EXPECT_THROW(Script::parse(std::string("send world 1 0 ") + bad), ScriptError) << bad;
  }
}

// The chat items read back by the client's own payload readers and record walk.
TEST(TestServerItems, ChatItemsAreTheClientsForms) {
  // The client's chat readers take a net_msg::Payload, so each sent item's bytes are wrapped with
  // their length cast to 32 bits.
  auto payload = [](const Bytes& b) { return net_msg::Payload(b.data(), static_cast<uint32_t>(b.size())); };
  // A quoted field keeps its comma, so "hi, all" arrives as one text and 0x10203 as the
  // attachment.
  const Bytes a = sendPayload("lineA:1002,Bob,\"hi, all\",0x10203");
  const CHAT_WIRE_LINE la = chat_read_form_a(payload(a));
  EXPECT_EQ(la.sender, 1002u);
  EXPECT_EQ(la.name, "Bob");
  EXPECT_EQ(la.text, "hi, all");
  EXPECT_EQ(la.attachment, 0x10203u);
  // 8 + 3 + 7 + 1 + 4 = 23 bytes: the 3 name bytes and 7 text bytes are counted at their own
  // lengths, with one extra byte, the 4-byte attachment and an 8-byte fixed part.
  EXPECT_EQ(a.size(), 8u + 3 + 7 + 1 + 4);

  // Inside quotes the parser turns the escape into the raw byte 0xB0; the C++ literal on the next
  // line is split so the compiler doesn't read \xB0b as one hex escape. With no fifth field the
  // attachment is 0.
  const CHAT_WIRE_LINE lb = chat_read_form_b(payload(sendPayload("lineB:1002,1001,\"B\\xB0b\",psst")));
  EXPECT_EQ(lb.recipient, 1001u);
  EXPECT_EQ(lb.name, "B\xB0" "b");
  EXPECT_EQ(lb.attachment, 0u);

  // Form C is the text, its NUL, then the number as a little-endian 32-bit word.
  const Bytes c = sendPayload("lineC:hello,7");
  EXPECT_EQ(c, (Bytes{'h', 'e', 'l', 'l', 'o', 0, 7, 0, 0, 0}));

  // The fields go sender, recipient, time, name, text; the recipient is not checked here.
  const CHAT_WIRE_LINE d = chat_read_form_d(payload(sendPayload("pm:3003,1001,86400,Carol,\"are you there?\"")));
  EXPECT_EQ(d.sender, 3003u);
  EXPECT_EQ(d.time, 86400u);
  EXPECT_EQ(d.name, "Carol");
  EXPECT_EQ(d.text, "are you there?");

  // Form E: sender, text length, count, two zero bytes, the ids, the text and its NUL.
  EXPECT_EQ(sendPayload("pmulti:1001,yo,5,6"),
            (Bytes{0xE9, 3, 0, 0, 2, 2, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 'y', 'o', 0}));

  // The seven fields are read back through the client's friend_record_read; the third field, 0, is
  // not checked.
  const Bytes fr = sendPayload("friend:1002,Bob,0,15,1,2,3000");
  ASSERT_EQ(fr.size(), FRIEND_RECORD_SIZE);
  plat::ByteReader r(fr);
  const FRIEND_RECORD f = friend_record_read(r);
  EXPECT_EQ(f.id, 1002u);
  EXPECT_STREQ(f.name, "Bob");
  EXPECT_EQ(f.level, 15);
  EXPECT_EQ(f.online, 1);
  EXPECT_EQ(f.relation_kind, 2u);
  EXPECT_EQ(f.relation_points, 3000u);

  // Level, gold, guild id and guild rank land as 32-bit words at the client's own PLAYER_AT_
  // offsets inside a record of PLAYER_RECORD_SIZE bytes.
  const Bytes p = sendPayload("player:10,600,7,2");
  ASSERT_EQ(p.size(), PLAYER_RECORD_SIZE);
  // Reads one little-endian 32-bit word at a byte offset into the player record.
  auto word = [&](size_t at) { return plat::ByteReader(p.data() + at, 4).u32(); };
  EXPECT_EQ(word(PLAYER_AT_LEVEL), 10u);
  EXPECT_EQ(word(PLAYER_AT_GOLD), 600u);
  EXPECT_EQ(word(PLAYER_AT_GUILD_ID), 7u);
  EXPECT_EQ(word(PLAYER_AT_GUILD_RANK), 2u);

  const std::string long256 = "\"" + std::string(256, 'x') + "\"";
  for (const std::string& bad : std::vector<std::string>{"lineA:1,Bob", "lineC:" + long256, "lineA:1," + long256 + ",t", "pm:1,2,3,n",
                                 "pmulti:1,t", "friend:1,Fifteen_letters,0,1", "friend:1,Bob,0", "player:1",
                                 "player:1,2,3,13", "lineC:\"a\\q\""}) {
    EXPECT_THROW(Script::parse("send world 1 0 " + bad), ScriptError) << bad;
  }
  // 256 ids are refused: in the form E bytes above, the count takes a single byte, so 255 is the
  // most it can hold.
  std::string many = "pmulti:1,t";
  for (int i = 0; i < 256; ++i) many += ",1";
  EXPECT_THROW(Script::parse("send world 1 0 " + many), ScriptError);
  EXPECT_NO_THROW(Script::parse("send world 1 0 lineC:" + std::string(255, 'x')));
}

// Each `world` line fills the parsed script's world model, and a bad declaration must throw a
// ScriptError that names its own line.
TEST(TestServerItems, DeclarationsNameTheirLine) {
  const Script s = Script::parse(
      "world gold 1001 5000 100\n"
      "world bag 1001 0 2001 3\n"
      "world bag 1001 1 3001 1 locked\n"
      "world shop 1 2001:20 2002:35 3001:500\n"
      "world npc 7 Merchant 101 5 5 shop=1\n");
  // Two bag lines give two places, and the trailing `locked` marks the second one.
  ASSERT_EQ(s.world.items.bag.size(), 2u);
  EXPECT_TRUE(s.world.items.bag[1].locked);
  ASSERT_NE(s.world.items.shop(1), nullptr);
  // A shop keeps its goods as (code, price) pairs in the order given, so index 2 is 3001:500.
  EXPECT_EQ(s.world.items.shop(1)->goods[2].second, 500);
  // `shop=1` on the npc links that scene character to shop 1.
  EXPECT_EQ(s.world.sceneChars[0].shop, 1);
  // Refused: gold with too few numbers, a second line for the same owner and bag place, place 96,
  // an unknown trailing word, a shop with no goods, a repeated shop id, a good with no price, a
  // missing items file, shop=0, and shop= on a `world player` line.
  veldra_test::expectRefused({
      {"world gold 1 5", 1},
      {"world bag 1 0 2001 3\nworld bag 1 0 2002 1", 2},
      {"world bag 1 96 2001 3", 1},
      {"world bag 1 0 2001 3 sealed", 1},
      {"world shop 1", 1},
      {"world shop 1 2001:20\nworld shop 1 2002:3", 2},
      {"world shop 1 2001", 1},
      {"world items /no/such/file", 1},
      {"world npc 7 M 101 5 5 shop=0", 1},
      {"world player 7 M 101 5 5 shop=1", 1},
  });
}

// Each test gets its own game-profile server, capped at 20 seconds. It holds the items world
// below, and the trailing wait keeps the script running while a raw client talks to it.
class ItemsModel : public ::testing::Test {
 protected:
  void SetUp() override {
    testserver::Options o;
    o.profile = "game";
    o.maxSeconds = 20;
    server = std::make_unique<veldra_test::RunningServer>(
        "world gold 1001 100 7\n"
        "world bag 1001 0 2001 3\n"
        "world bag 1001 1 3001 1 locked\n"
        "world shop 1 2001:20 3001:500\n"
        "world npc 7 Merchant 101 5 5 shop=1\n"
        "wait 20000\n",
        o);
    // A fatal failure in SetUp stops gtest from running the test body, so the tests never talk to
    // a server that is not listening.
    ASSERT_TRUE(server->listening());
    client = std::make_unique<veldra_test::RawClient>(server->world());
    ASSERT_TRUE(client->s.valid());
  }
  // Forwards to the raw client's answer, which returns an int32 and fills the payload when one is
  // given.
  int32_t answer(uint32_t want, Bytes* payload = nullptr) { return client->answer(want, payload); }
  std::unique_ptr<veldra_test::RunningServer> server;
  std::unique_ptr<veldra_test::RawClient> client;
};

// Each request's results are read in a fixed order, so the answers here must be taken in the order
// the server sends them.
TEST_F(ItemsModel, ShopRoad) {
  Bytes payload;
  client->send(0x70001, 0);
  answer(0x70001, &payload);
  // The bag list holds one entry record for each of the two declared places.
  EXPECT_EQ(payload.size(), 2 * ITEM_ENTRY_SIZE);
  answer(0x70006, &payload);
  // The money answer is three little-endian words: pocket 100, then 7, then 0, as declared by
  // `world gold 1001 100 7`.
  EXPECT_EQ(payload, (Bytes{100, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}));

  // Talking to the merchant opens shop 1 and lists its goods.
  client->send(0x40002, 7, {0, 0, 0, 0});
  // The answer's payload {1, 0} is the shop id as a 16-bit number.
  EXPECT_EQ(answer(0x40004, &payload), 0x22);
  EXPECT_EQ(payload, (Bytes{1, 0}));
  // The answer 2 is the number of goods in shop 1, and the 40 payload bytes are 20 for each good.
  EXPECT_EQ(answer(0x7000e, &payload), 2);
  EXPECT_EQ(payload.size(), 40u);

  // Buying: more than the gold pays for, then five potions (a full bag is -3).
  client->send(0xa0001, (1 << 16) | 1);
  EXPECT_EQ(answer(0xa0001), -2);
  client->send(0xa0001, 5);
  // Five of good 0 at 20 each spend exactly 100, so the bag change reports one entry and the
  // pocket drops to 0.
  EXPECT_EQ(answer(0x70002), 1);
  answer(0x70006, &payload);
  EXPECT_EQ(payload[0], 0);  // 100 - 5 x 20
  EXPECT_EQ(answer(0xa0001), 0);

  // Selling: the locked sword is refused, too many potions too, then two at half the price.
  client->send(0xa0002, (1 << 16) | 1);
  EXPECT_EQ(answer(0xa0002), -3);
  // Place 0 now holds 3 + 5 = 8 potions, so selling 9 is refused with -2.
  client->send(0xa0002, 9);
  EXPECT_EQ(answer(0xa0002), -2);
  client->send(0xa0002, 2);
  answer(0x70006, &payload);
  // Two potions at half of 20 bring back 2 × 10 = 20 gold.
  EXPECT_EQ(payload[0], 20);
  EXPECT_EQ(answer(0xa0002), 0);

  // Move and use answers; the transcript tells each change.
  client->send(0x70004, 0, {0, 0, 0, 0, 5, 0, 0, 0, 0, 0});
  EXPECT_EQ(answer(0x70004, &payload), 2);
  EXPECT_EQ(payload.size(), 48u);
  client->send(0x70005, 5);
  EXPECT_EQ(answer(0x70005), 5);
  // Using the locked sword at place 1 is refused like selling it.
  client->send(0x70003, 1);
  EXPECT_EQ(answer(0x70003), -3);
  // Joining the transcript lines lets each find below match a line anywhere in the log.
  const std::vector<std::string> t = server->server().transcript();
  std::string all;
  for (const std::string& l : t) all += l + "\n";
  for (const char* line : {"items: bought 5 of 2001", "items: sold 2 of place 0", "items: moved 0 to 5", "items: used 5"})
    EXPECT_NE(all.find(line), std::string::npos) << line;
}

TEST_F(ItemsModel, BankRoad) {
  Bytes payload;
  // The list of an empty bank, then the money.
  client->send(0xa0005, 0);
  EXPECT_EQ(answer(0xa0005, &payload), 0);
  EXPECT_TRUE(payload.empty());
  answer(0x70006);

  // Two potions of bag code 0 into bank code 7: both places told, with the bank's slot code.
  client->send(0x7000f, (0 << 16) | (2 << 8) | 7);
  EXPECT_EQ(answer(0x70002, &payload), 2);
  ASSERT_EQ(payload.size(), 2 * ITEM_ENTRY_SIZE);
  // The first four bytes of the second record, the bank's entry, are {7, 0, 0, 2}.
  EXPECT_EQ(Bytes(payload.begin() + ITEM_ENTRY_SIZE, payload.begin() + ITEM_ENTRY_SIZE + 4), (Bytes{7, 0, 0, 2}));
  // The sword onto the potions is refused as a full bank; an empty bag place as -1.
  client->send(0x7000f, (1 << 16) | (1 << 8) | 7);
  EXPECT_EQ(answer(0xa0006), -2);
  client->send(0x7000f, (9 << 16) | (1 << 8) | 8);
  EXPECT_EQ(answer(0xa0006), -1);
  // One back into bag code 4; a move within the bank.
  client->send(0x70010, static_cast<int32_t>((7u << 24) | (1u << 16) | 4));
  EXPECT_EQ(answer(0x70002), 2);
  EXPECT_EQ(answer(0x70004), 0);  // the empty move result that ends the client's drag
  // Bank code 7 moves to 40; bytes 24 to 28 are the start of the second record in the answer.
  client->send(0x70004, 0, {7, 0, 2, 0, 40, 0, 2, 0, 0, 0});
  EXPECT_EQ(answer(0x70004, &payload), 2);
  EXPECT_EQ(Bytes(payload.begin() + 24, payload.begin() + 28), (Bytes{40, 0, 0, 2}));

  // Gold in and out: beyond the balance is -1.
  client->send(0xa0003, 60);
  answer(0x70006, &payload);
  // 100 - 60 = 40 left in the pocket, and 7 + 60 = 67 in the bank.
  EXPECT_EQ(payload, (Bytes{40, 0, 0, 0, 67, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(answer(0xa0003), 0);
  // 500 is more than the bank's 67, which gives -1.
  client->send(0xa0004, 500);
  EXPECT_EQ(answer(0xa0004), -1);
  const std::vector<std::string> t = server->server().transcript();
  std::string all;
  for (const std::string& l : t) all += l + "\n";
  for (const char* line : {"bank: deposited 2 of bag 0 into 7", "bank: withdrew 1 of 7 into bag 4", "bank: moved 7 to 40",
                           "bank: gold deposited 60"})
    EXPECT_NE(all.find(line), std::string::npos) << line;
}

}  // namespace
