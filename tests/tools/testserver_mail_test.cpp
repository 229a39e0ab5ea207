// The test server's mailbox model: the `mail:` and `addressee:` payload items against the
// client's own record walk, the `world mail|envelope|reply` declarations, and the model's answers
// to the client's mail requests.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items/mail/mail_list.h"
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

// A 20-byte addressee record: the id as a 32-bit word, then the name in a 16-byte fixed field. It
// is used both to build requests and to check answers.
Bytes addressee(uint32_t id, const char* name) {
  plat::ByteWriter w;
  w.u32(id);
  w.fixedString(name, 16);
  return w.take();
}

// The ten fields map in order to id, sender id, sender, title, days, item, gold, kind, amount and
// details; kind 2 reads back as MAIL_KIND_TOLL.
TEST(TestServerMail, PayloadItemsAreTheClientsRecords) {
  const Bytes b = sendPayload("mail:7,1002,\"Trader\",\"Potion for you\",5,2001,40,2,3,1");
  ASSERT_EQ(b.size(), MAIL_ENTRY_SIZE);
  plat::ByteReader r(b.data(), b.size());
  const MAIL_ENTRY m = mail_entry_read(r);
  EXPECT_EQ(m.id, 7u);
  EXPECT_EQ(m.sender_id, 1002u);
  EXPECT_EQ(mail_sender(m), "Trader");
  EXPECT_EQ(mail_title(m), "Potion for you");
  EXPECT_EQ(m.days, 5);
  EXPECT_EQ(m.item_id, 2001);
  EXPECT_EQ(m.gold, 40);
  EXPECT_EQ(m.kind, MAIL_KIND_TOLL);
  EXPECT_EQ(m.amount, 3);
  EXPECT_EQ(m.details, 1);
  // Full fields carry no NUL.
  const Bytes full = sendPayload("mail:1,0,\"ABCDEFGHIJKLMNO\",\"" + std::string(33, 't') + "\",1,0,0,1,0,0");
  EXPECT_EQ(full[22], 'O');
  EXPECT_EQ(full[55], 't');
  EXPECT_EQ(sendPayload("addressee:1002,Trader"), addressee(1002, "Trader"));

  // Refused: too few mail fields, a sender too long for its field, kind 256, an addressee with no
  // name, and a 17-letter addressee name.
  for (const char* bad : {"mail:1,2,3", "mail:1,0,\"ABCDEFGHIJKLMNOP\",t,1,0,0,1,0,0", "mail:1,0,a,t,1,0,0,256,0,0",
                          "addressee:1", "addressee:1,\"ABCDEFGHIJKLMNOPQ\""}) {
    EXPECT_THROW(Script::parse(std::string("send world 1 0 ") + bad), ScriptError) << bad;
  }
}

TEST(TestServerMail, DeclarationsNameTheirLine) {
  const Script s = Script::parse(
      "world envelope 2101\n"
      "world mail 1001 1 1002 \"Trader\" \"Hi\" \"Text here\" item=2001:2 gold=5 kind=2 days=3 details\n"
      "world reply 1002 \"RE:Hi\" \"Thanks\" item=2002:1\n");
  // A `world mail` line gives owner, mail id, sender id, sender name, title and text, then
  // optional item=code:amount, gold, kind, days and a bare `details` flag.
  EXPECT_EQ(s.world.mail.envelope, 2101u);
  ASSERT_EQ(s.world.mail.mails.size(), 1u);
  const testserver::WorldMailEntry& m = s.world.mail.mails[0];
  EXPECT_EQ(m.text, "Text here");
  EXPECT_EQ(m.amount, 2);
  EXPECT_EQ(m.kind, 2);
  EXPECT_TRUE(m.details);
  ASSERT_EQ(s.world.mail.replies.size(), 1u);
  EXPECT_EQ(s.world.mail.replies[0].item, 2002u);
  // Refused: an envelope with no code, a mail with no text, a repeated mail id for one owner, an
  // item with no amount, amount 300, an unknown word, a reply with no text, and gold on a reply.
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"world envelope", 1},
      {"world mail 1001 1 1002 T Hi", 1},
      {"world mail 1001 1 1002 T Hi x\nworld mail 1001 1 1002 T Hi y", 2},
      {"world mail 1001 1 1002 T Hi x item=2001", 1},
      {"world mail 1001 1 1002 T Hi x item=2001:300", 1},
      {"world mail 1001 1 1002 T Hi x sealed", 1},
      {"world reply 1002 T", 1},
      {"world reply 1002 T x gold=3", 1},
  };
  // Each case must throw, and the error must name the case's line.
  for (const auto& c : cases) {
    try {
      Script::parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line, c.line) << c.text << " -> " << e.what();
    }
  }
}

// The world holds Hero (1001) with 500 gold and a sword (3001) in bag place 1, Trader (1002),
// three mails to Hero (a potion, 50 gold, and a toll of 900 gold on item 2002) and one reply from
// Trader. `extra` adds lines at the end.
class TestServerMailModel : public GameModelTest {
 protected:
  void start(const std::string& extra) {
    startScript("world account demo demo\n"
                "world character demo 1001 Hero 0 0 0 12\n"
                "world player 1002 Trader 1 5 5\n"
                "world gold 1001 500 0\n"
                "world bag 1001 1 3001 1\n"
                "world mail 1001 1 1002 \"Trader\" \"Potion\" \"For you\" item=2001:1\n"
                "world mail 1001 2 1002 \"Trader\" \"Gold\" \"Some gold\" gold=50\n"
                "world mail 1001 3 1002 \"Trader\" \"Toll\" \"Pay me\" item=2002:1 gold=900 kind=2\n"
                "world reply 1002 \"RE:Thanks\" \"Got it\"\n" +
                extra);
  }
  // The 52-byte head and the text of a mail to `to`.
  static Bytes mail(uint32_t to, uint8_t style, int32_t attachment, int32_t gold, uint8_t amount, const std::string& text,
                    int lengthSkew = 0) {
    plat::ByteWriter w;
    w.u32(to);
    w.fixedString("Hello", 32);
    w.u8(style);
    w.zeros(3);
    w.i32(attachment);
    w.i32(gold);
    w.u8(amount);
    w.zeros(1);
    // The length counts the text and its NUL, so "Thanks" gives 7; lengthSkew makes this field
    // disagree with the bytes actually sent.
    w.u16(static_cast<uint16_t>(text.size() + 1 + lengthSkew));
    w.bytes(text.c_str(), text.size() + 1);
    return w.take();
  }
};

TEST_F(TestServerMailModel, BoxAndTakeOut) {
  start("");
  Bytes p;
  // The game entry tells the count; the list holds the three mails, oldest first.
  client->send(0x50005, 0);
  // Entering the game reports the mail count, 3.
  EXPECT_EQ(answer(0x170002), 3);
  client->send(0x170003, 20);
  EXPECT_EQ(answer(0x170003, &p), 3);
  ASSERT_EQ(p.size(), 3 * MAIL_ENTRY_SIZE);
  plat::ByteReader r(p.data(), p.size());
  EXPECT_EQ(mail_entry_read(r).id, 1u);
  client->send(0x170004, 2);
  EXPECT_EQ(answer(0x170004, &p), 2);
  // The text of mail 2 comes back with its NUL, 10 bytes.
  EXPECT_EQ(std::string(p.begin(), p.end()), std::string("Some gold", 10));
  client->send(0x170008, 1);
  answer(0x170008, &p);
  EXPECT_EQ(p.size(), 96u);

  // The potion to the bag, the gold to the pocket; the toll mail costs more than Hero has.
  client->send(0x170005, 1);
  // Taking out mail 1 puts its potion in the bag, reported as one changed entry, and answers with
  // a zero word.
  EXPECT_EQ(answer(0x70002), 1);
  EXPECT_EQ(answer(0x170005, &p), 1);
  EXPECT_EQ(p, (Bytes{0, 0, 0, 0}));
  client->send(0x170006, 2);
  answer(0x70006, &p);
  // The low two bytes read 500 + 50 = 550 after mail 2's gold.
  EXPECT_EQ(p[0] | p[1] << 8, 550);
  EXPECT_EQ(answer(0x170006), 2);
  client->send(0x170005, 3);
  // The toll mail asks 900, more than the 550 Hero has, so it is refused with -2.
  EXPECT_EQ(answer(0x170005), -2);
  // Refusing and deleting remove; an unknown mail is a failure word.
  client->send(0x17000c, 3);
  answer(0x17000c, &p);
  EXPECT_EQ(p, (Bytes{0, 0, 0, 0}));
  client->send(0x170009, 9);
  answer(0x170009, &p);
  EXPECT_EQ(p, (Bytes{1, 0, 0, 0}));
  client->send(0x170003, 20);
  // Only mails 1 and 2 remain after mail 3 is refused.
  EXPECT_EQ(answer(0x170003), 2);
  const std::string t = transcript();
  for (const char* line : {"mail: took 1 of 2001 out of mail 1", "mail: took 50 gold out of mail 2", "mail: refused 3"})
    EXPECT_NE(t.find(line), std::string::npos) << line;
}

TEST_F(TestServerMailModel, AddresseeAndSend) {
  start("world envelope 2101\n");
  Bytes p;
  // By id, by name (id 0), unknown.
  client->send(0xf000b, 0, addressee(1002, ""));
  answer(0xf000b, &p);
  EXPECT_EQ(p, addressee(1002, "Trader"));
  client->send(0xf000b, 0, addressee(0, "Trader"));
  answer(0xf000b, &p);
  EXPECT_EQ(p, addressee(1002, "Trader"));
  client->send(0xf000b, 0, addressee(0, "Nobody"));
  answer(0xf000b, &p);
  EXPECT_EQ(p, addressee(0, ""));

  // No envelope: -9. A length field that disagrees with the payload: -1.
  client->send(0x170001, 0, mail(1002, 1, 1, 100, 1, "Thanks"));
  // -9 because the bag holds no item of envelope code 2101.
  EXPECT_EQ(answer(0x170001), -9);
  // The first server is dropped before a new one starts with two envelopes in bag place 0.
  server.reset();
  start("world envelope 2101\nworld bag 1001 0 2101 2\n");
  // With the skew the length field says 8 while "Thanks" and its NUL are 7 bytes.
  client->send(0x170001, 0, mail(1002, 1, 1, 100, 1, "Thanks", 1));
  EXPECT_EQ(answer(0x170001), -1);
  // An unknown addressee, 4242, with attachment -25 is also refused with -1.
  client->send(0x170001, 0, mail(4242, 1, -25, 0, 0, "Thanks"));
  EXPECT_EQ(answer(0x170001), -1);
  // The sword and 100 gold go with the envelope; Trader answers a second later.
  client->send(0x170001, 0, mail(1002, 1, 1, 100, 1, "Thanks"));
  EXPECT_EQ(answer(0x70002, &p), 2);
  answer(0x70006, &p);
  // 500 - 100 = 400 gold after the mail is sent.
  EXPECT_EQ(p[0] | p[1] << 8, 400);
  EXPECT_EQ(answer(0x170001), 0);
  EXPECT_EQ(answer(0x17000a), 0);
  // The count is 4: Hero's three mails plus Trader's reply.
  EXPECT_EQ(answer(0x170002), 4);
  const std::string t = transcript();
  EXPECT_NE(t.find("mail: sent \"Hello\" to 1002 with 1 of 3001 and 100 gold, style 1"), std::string::npos);
  EXPECT_NE(t.find("mail: Trader answered"), std::string::npos);
}

}  // namespace
