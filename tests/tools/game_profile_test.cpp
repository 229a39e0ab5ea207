// The test server's `world` lines and its "game" profile: login with and without a queue, the
// character list, the character choice with the scene entry, and the create request.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plat/bytes.h"
#include "plat/handover.h"
#include "plat/netframe.h"
#include "tests/tools/raw_client.h"
#include "tests/tools/running_server.h"
#include "tools/testserver/script.h"
#include "tools/testserver/world_records.h"
#include "social/guild/guild_records.h"

namespace {

using Bytes = std::vector<uint8_t>;
using veldra_test::RawClient;
using testserver::Script;
using testserver::ScriptError;

// One frame as RawClient::next hands it back: the id, its signed argument and the payload bytes.
struct Frame {
  uint32_t id = 0;
  int32_t arg = 0;
  Bytes payload;
};

// Accounts, characters and the scene are declarations, not steps; solo has a password with a space
// and a forced login result of 5, late carries queue=2,1, and "" "" is the empty account.
const char* const kWorld = R"(
world account demo demo
world account solo "so lo" result=5
world account late late queue=2,1
world account "" ""
world character demo 1001 Aldric 0 0 0 45
world character demo 1002 "Bren\xB0\xA1" 3 1 2 45
world character solo 1003 Corwin 2 0 0 12
world scene 76 map001 320 240 music=9
wait 20000
)";

testserver::Options gameOptions() {
  testserver::Options o;
  o.profile = "game";
  o.maxSeconds = 20;
  return o;
}

// A block of the fixed kLoginBlockSize, filled by plat::netframe::loginBlock.
Bytes loginBlock(const char* account, const char* password) {
  Bytes b(plat::netframe::kLoginBlockSize);
  plat::netframe::loginBlock(account, password, b.data());
  return b;
}

// 28 bytes: 0xFF in bytes 0 to 3, the name in the 15-byte field at 4 (cut to 15), race at 19, look
// at 20, the rest zero; a name under 15 bytes therefore ends with a NUL inside its field.
Bytes createRequest(const std::string& nameField, uint8_t race, uint8_t look) {
  Bytes b(28, 0);
  std::memset(b.data(), 0xFF, 4);
  std::memcpy(b.data() + 4, nameField.data(), std::min<size_t>(nameField.size(), 15));
  b[19] = race;
  b[20] = look;
  return b;
}

class GameProfile : public ::testing::Test {
 protected:
  void start(const char* script = kWorld) {
    server = std::make_unique<veldra_test::RunningServer>(script, gameOptions());
    ASSERT_TRUE(server->listening());
    client = std::make_unique<RawClient>(server->world());
    ASSERT_TRUE(client->s.valid());
  }
  // A missing frame is recorded as a failure and a zeroed Frame comes back, so the checks after it
  // fail on id 0.
  Frame next() {
    Frame f;
    EXPECT_TRUE(client->next(f.id, f.arg, f.payload)) << "no frame from the server";
    return f;
  }
  // Sends the login frame (id 0x20000, argument 0) without reading the reply; callers read it with
  // next().
  void login(const char* account, const char* password) {
    client->send(0x20000, 0, loginBlock(account, password));
  }
  std::unique_ptr<veldra_test::RunningServer> server;
  std::unique_ptr<RawClient> client;
};

// The world lines fill the declarations in their order, so the accounts sit at indexes 0 to 3;
// queue=2,1 splits into queueSeconds 2 and queuePosition 1.
TEST(GameWorld, DeclarationsAreReadBeforeTheSteps) {
  const Script s = Script::parse(kWorld);
  ASSERT_EQ(s.world.accounts.size(), 4u);
  EXPECT_EQ(s.world.accounts[1].password, "so lo");
  EXPECT_EQ(s.world.accounts[1].result, 5);
  EXPECT_EQ(s.world.accounts[2].queueSeconds, 2u);
  EXPECT_EQ(s.world.accounts[2].queuePosition, 1u);
  EXPECT_EQ(s.world.accounts[3].name, "");  // "" "": the empty account
  EXPECT_EQ(s.world.accounts[3].password, "");
  ASSERT_EQ(s.world.characters.size(), 3u);
  EXPECT_EQ(s.world.characters[1].name, "Bren\xB0\xA1");
  EXPECT_EQ(s.world.characters[1].race, 3);
  EXPECT_EQ(s.world.characters[1].rebirth, 2);
  ASSERT_TRUE(s.world.hasScene);
  EXPECT_EQ(s.world.scene.map, 76);
  EXPECT_EQ(s.world.scene.music, 9);
  EXPECT_EQ(s.world.scene.x, 320);
  ASSERT_EQ(s.steps.size(), 1u);  // only the wait is a step
}

// Each text must throw a ScriptError whose message holds the expected fragment, and a text that
// parses is itself a failure; the length cases are one byte over their limits: 15 bytes for a
// character name, 21 for an NPC name, 32 for an account.
TEST(GameWorld, BadDeclarationsNameTheirLine) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"world character nobody 1 A 0 0 0 1", "undeclared account"},
      {"world account a a\nworld account a b", "declared twice"},
      {"world account a a\nworld character a 1 A 0 0 0 1\nworld character a 1 B 0 0 0 1", "declared twice"},
      {"world account a a\nworld character a 1 ABCDEFGHIJKLMNO 0 0 0 1", "1 to 14 bytes"},
      {"world scene 1 m 0 0\nworld scene 2 n 0 0", "one world scene"},
      {"world scene 1 m 0 70000", "out of range"},
      {"world scene 1 m 0 0 weather=rain", "bad number"},
      {"world scene 1 m 0 0 sky=1", "unexpected"},
      {"world account a a queue=5", "queue=SECONDS,POSITION"},
      {"world account a a colour=red", "unexpected"},
      {"world weather rain", "account, character, scene, npc, player, battle-resume, walk-echo, guilds, items"},
      {"world walk-echo soon", "bad number"},
      {"world walk-echo", "world walk-echo MS"},
      {"world npc 0x80000001 Smith 101 5", "world npc ID NAME LOOK X Y"},
      {"world npc 1 A 101 5 5\nworld player 1 B 2 5 5", "declared twice"},
      {"world player 7 Aria 2 5 5 dir=3", "unexpected"},
      {"world npc 7 Smith 101 5 5 class=1", "unexpected"},
      {"world npc 7 ABCDEFGHIJKLMNOPQRSTU 101 5 5", "1 to 20 bytes"},
      {"world player 7 Aria 2 5 70000", "out of range"},
      {"world battle-resume soon", "bad number"},
      {"world battle-resume 5 10", "world battle-resume MS|never"},
      {"world battle-resume 5\nworld battle-resume never", "one world battle-resume"},
      {"world account \"ABCDEFGHIJKLMNOPQRSTUVWXYZ789012\" a", "0 to 31 bytes"},
  };
  for (const auto& c : cases) {
    try {
      Script::parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << c.text << " -> " << e.what();
    }
  }
}

TEST(GameWorld, ShippedScriptsParse) {
  // The scripts name files from the source tree's root, where scripts/play runs the server.
  const std::filesystem::path before = std::filesystem::current_path();
  // The working folder is changed for the whole loop and put back at its end; every shipped script
  // must declare a scene and the account demo.
  std::filesystem::current_path(std::string(VELDRA_TESTSERVER_SCRIPTS) + "/../../..");
  for (const char* name : {"login.txt", "queue.txt", "empty.txt", "game.txt", "ticker.txt", "demo.txt", "scene.txt",
                           "walk.txt", "macro.txt", "guild.txt", "shop.txt", "battle.txt",
                           "battle-small.txt", "bank-stall.txt"}) {
    std::ifstream in(std::string(VELDRA_TESTSERVER_SCRIPTS) + "/" + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    const Script s = Script::parse(text.str());
    EXPECT_TRUE(s.world.hasScene) << name;
    EXPECT_NE(s.world.account("demo"), nullptr) << name;
  }
  std::filesystem::current_path(before);
}

// battleResume says whether the line was given at all; battleResumeMs then holds the delay, or is
// empty for never.
TEST(GameWorld, BattleResumeDelayOrNever) {
  EXPECT_FALSE(Script::parse("wait 1").world.battleResume);
  const Script delayed = Script::parse("world battle-resume 250");
  EXPECT_TRUE(delayed.world.battleResume);
  EXPECT_EQ(delayed.world.battleResumeMs, 250u);
  const Script never = Script::parse("world battle-resume never");
  EXPECT_TRUE(never.world.battleResume);
  EXPECT_FALSE(never.world.battleResumeMs.has_value());
}

// A 15-character name still leaves a NUL at byte 15; the map follows at 16, the music number
// repeats at 20, 28 and 36, and weather at 60 is 0 unless set. The character block starts at 88,
// where race 2 and look 1 give 2 × 2 + 1 = 5 at 88 + 52.
TEST(GameRecords, SceneEntryLayout) {
  testserver::WorldScene scene;
  scene.map = 3;
  scene.name = "Fifteen-chars-x";
  scene.x = 0x1234;
  scene.y = 0x0567;
  scene.music = 7;
  testserver::WorldCharacter c;
  c.id = 0x01020304;
  c.name = "Aldric";
  c.race = 2;
  c.look = 1;
  const Bytes b = testserver::sceneEntry(scene, c);
  ASSERT_EQ(b.size(), 172u);
  plat::ByteReader r(b);
  EXPECT_EQ(r.fixedString(16), "Fifteen-chars-x");
  EXPECT_EQ(b[15], 0);
  EXPECT_EQ(r.i32(), 3);                      // map
  for (int at : {20, 28, 36}) {               // the three music numbers
    r.seek(at);
    EXPECT_EQ(r.i32(), 7) << at;
  }
  r.seek(44);
  EXPECT_EQ(r.i32(), 2);  // the small-map picture of map 3
  r.seek(60);
  EXPECT_EQ(r.u32(), 0u);  // no weather
  scene.weather = 0x0200000A;
  const Bytes rainy = testserver::sceneEntry(scene, c);
  plat::ByteReader withWeather(rainy);
  withWeather.seek(60);
  EXPECT_EQ(withWeather.u32(), 0x0200000Au);
  // A script's weather is read as hex digits: 01000005 gives 0x01000005.
  EXPECT_EQ(Script::parse("world scene 1 m 0 0 weather=01000005 music=3").world.scene.weather, 0x01000005u);
  r.seek(88);
  EXPECT_EQ(r.u32(), 0x01020304u);
  EXPECT_EQ(r.fixedString(21), "Aldric");
  r.seek(88 + 52);
  EXPECT_EQ(r.i32(), 5);  // race * 2 + look
  r.seek(88 + 58);
  EXPECT_EQ(r.u16(), 0x1234);
  EXPECT_EQ(r.u16(), 0x0567);
  EXPECT_EQ(r.u16(), 0x1234);  // walk target = position
  EXPECT_EQ(r.u16(), 0x0567);
  r.seek(88 + 80);
  EXPECT_EQ(r.i32(), -1);
}

// Status 0 carries an 8-byte payload and any other status none: a wrong password or unknown
// account gives 1, solo's declared result=5 wins over its right password, and the empty account
// logs in only with the empty password.
TEST_F(GameProfile, LoginByAccount) {
  start();
  const struct {
    const char* account;
    const char* password;
    int32_t status;
  } cases[] = {{"demo", "nope", 1}, {"ghost", "demo", 1}, {"solo", "so lo", 5}, {"", "demo", 1}, {"", "", 0}, {"demo", "demo", 0}};
  for (const auto& c : cases) {
    login(c.account, c.password);
    const Frame f = next();
    EXPECT_EQ(f.id, 0x20001u) << c.account;
    EXPECT_EQ(f.arg, c.status) << c.account;
    EXPECT_EQ(f.payload.size(), c.status == 0 ? 8u : 0u) << c.account;
  }
}

// Exactly three queue notices come first, so the login sent while queued gets no frame among them;
// the argument counts 2, 1, 0 and the payload's number goes 1, 0, 0. After the count a fresh login
// gets 0.
TEST_F(GameProfile, QueueCountsDownThenTakesTheNextLogin) {
  start();
  login("late", "late");
  login("late", "late");  // while queued: ignored
  std::vector<std::pair<int32_t, uint32_t>> notices;
  for (int i = 0; i < 3; ++i) {
    const Frame f = next();
    ASSERT_EQ(f.id, 0x130005u);
    ASSERT_EQ(f.payload.size(), 4u);
    plat::ByteReader r(f.payload);
    notices.emplace_back(f.arg, r.u32());
  }
  EXPECT_EQ(notices, (std::vector<std::pair<int32_t, uint32_t>>{{2, 1}, {1, 0}, {0, 0}}));
  login("late", "late");
  const Frame f = next();
  EXPECT_EQ(f.id, 0x20001u);
  EXPECT_EQ(f.arg, 0);
}

// The list argument is -1 before any login and 0 for the empty account; demo's two characters come
// as two 28-byte entries, the second read from 28: id, 15-byte name, race at 19 within the entry,
// then look, rebirth and the declaration's last number.
TEST_F(GameProfile, CharacterListOfTheLoggedInAccount) {
  start();
  client->send(0x30007, 0);
  Frame f = next();
  EXPECT_EQ(f.arg, -1);  // nobody logged in
  login("", "");
  next();
  client->send(0x30007, 0);
  f = next();
  EXPECT_EQ(f.arg, 0);  // the empty account is logged in, with no characters
  login("demo", "demo");
  next();
  client->send(0x30007, 0);
  f = next();
  ASSERT_EQ(f.id, 0x30007u);
  ASSERT_EQ(f.arg, 2);
  ASSERT_EQ(f.payload.size(), 56u);
  plat::ByteReader r(f.payload);
  r.seek(28);
  EXPECT_EQ(r.u32(), 1002u);
  EXPECT_EQ(r.fixedString(15), "Bren\xB0\xA1");
  EXPECT_EQ(r.u8(), 3);   // race at 19
  EXPECT_EQ(r.i16(), 1);  // look
  EXPECT_EQ(r.i16(), 2);  // rebirth
  EXPECT_EQ(r.i16(), 45);
  EXPECT_EQ(r.u16(), 0);
}

TEST_F(GameProfile, ChosenCharacterEntersTheScene) {
  start();
  login("demo", "demo");
  next();
  client->send(0x30008, 1003);  // another account's character
  Frame f = next();
  EXPECT_EQ(f.id, 0x30008u);
  EXPECT_EQ(f.arg, 1);
  client->send(0x30008, 1001);
  f = next();
  EXPECT_EQ(f.id, 0x30008u);
  EXPECT_EQ(f.arg, 0);
  f = next();
  ASSERT_EQ(f.id, 0x30004u);
  ASSERT_EQ(f.payload.size(), 8u);
  plat::ByteReader addr(f.payload);
  EXPECT_EQ(addr.u32(), plat::ipv4NetworkOrder(127, 0, 0, 1));
  EXPECT_EQ(addr.u32(), server->chat());
  f = next();
  ASSERT_EQ(f.id, 0x30100u);
  ASSERT_EQ(f.payload.size(), 172u);
  plat::ByteReader entry(f.payload);
  EXPECT_EQ(entry.fixedString(16), "map001");
  EXPECT_EQ(entry.i32(), 76);
  entry.seek(88);
  EXPECT_EQ(entry.u32(), 1001u);
  EXPECT_EQ(entry.fixedString(21), "Aldric");
  f = next();
  EXPECT_EQ(f.id, 0x3000cu);
  EXPECT_EQ(f.arg, 0);
}

TEST_F(GameProfile, CreateStoresTheCharacter) {
  // The only declared character has id 7, so the new one should get 8.
  start("world account demo demo\nworld character demo 7 Taken 0 0 0 1\nworld scene 1 m 0 0\nwait 20000\n");
  client->send(0x3000e, 1, createRequest("Nobody", 0, 0));
  EXPECT_EQ(next().arg, -1);  // nobody logged in
  login("demo", "demo");
  next();
  // -2 for a name already taken; -1 for an empty name, a 15-byte name with no NUL in its field, or
  // a payload one byte short of 28.
  const struct {
    Bytes payload;
    int32_t status;
  } refused[] = {
      {createRequest("Taken", 0, 0), -2},
      {createRequest("", 0, 0), -1},
      {createRequest("ABCDEFGHIJKLMNO", 0, 0), -1},  // 15 bytes: no NUL in the field
      {Bytes(27, 0), -1},
  };
  for (const auto& c : refused) {
    client->send(0x3000e, 1, c.payload);
    const Frame f = next();
    EXPECT_EQ(f.id, 0x3000eu);
    EXPECT_EQ(f.arg, c.status);
  }
  client->send(0x3000e, 1, createRequest("Newcomer", 3, 1));
  Frame f = next();
  EXPECT_EQ(f.id, 0x3000eu);
  EXPECT_EQ(f.arg, 0);
  EXPECT_EQ(next().id, 0x30004u);
  f = next();
  ASSERT_EQ(f.id, 0x30100u);
  plat::ByteReader entry(f.payload);
  entry.seek(88);
  EXPECT_EQ(entry.u32(), 8u);  // one above the highest declared id
  entry.seek(88 + 52);
  // Race 3 and look 1 stored as 3 × 2 + 1 = 7.
  EXPECT_EQ(entry.i32(), 7);
  EXPECT_EQ(next().id, 0x3000cu);

  // The list now holds Taken and Newcomer, and the same name cannot be created twice.
  client->send(0x30007, 0);
  f = next();
  EXPECT_EQ(f.arg, 2);
  client->send(0x3000e, 1, createRequest("Newcomer", 0, 0));
  EXPECT_EQ(next().arg, -2);
}

// The game main task's requests: details and titles answered, the online notice and the adapter
// address written down, the battle resume held without `world battle-resume`.
TEST_F(GameProfile, GameRequests) {
  // The titles reply holds three 70-byte records (3 × 70 = 210), each with its u16 id at 68 within
  // its record; the first title is "Wayfarer".
  start();
  login("demo", "demo");
  next();
  client->send(0x50005, 0);
  Frame f = next();
  EXPECT_EQ(f.id, 0x50005u);
  EXPECT_EQ(f.arg, 0);
  EXPECT_EQ(f.payload.size(), 60u);
  client->send(0xe0002, 0);
  f = next();
  EXPECT_EQ(f.id, 0xe0002u);
  ASSERT_EQ(f.arg, 3);
  ASSERT_EQ(f.payload.size(), 210u);
  plat::ByteReader titles(f.payload);
  EXPECT_EQ(titles.fixedString(27), "Wayfarer");
  for (uint16_t id = 1; id <= 3; ++id) {
    titles.seek(70u * (id - 1u) + 68u);
    EXPECT_EQ(titles.u16(), id);
  }
  client->send(0xf0005, 0);
  client->send(0x190007, 0);
  // The address goes with its NUL, 18 bytes, which the transcript reports as len=18.
  const std::string mac = std::string("02-00-00-00-00-01") + '\0';
  client->send(0x19000b, 0, Bytes(mac.begin(), mac.end()));
  client->send(0x19000b, 0, Bytes{0});
  client->send(0x19000b, 0, Bytes{'a', '"', 0xB0, 0});
  // A frame the server answers shows that the ones before it were read.
  client->send(0x50005, 0);
  EXPECT_EQ(next().id, 0x50005u);
  const std::vector<std::string> lines = server->server().transcript();
  auto has = [&](const std::string& text) {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("game: battle resume held"));
  EXPECT_TRUE(has("game: online"));
  EXPECT_TRUE(has("game: mac \"02-00-00-00-00-01\" len=18"));
  EXPECT_TRUE(has("game: mac \"\" len=1"));
  // The quote and the byte 0xB0 show as \x22 and \xb0 in the transcript line; len counts the NUL.
  EXPECT_TRUE(has("game: mac \"a\\x22\\xb0\" len=4"));
  // Without a battle-resume declaration the 0xf0005 is held and no 0xf0006 goes out.
  EXPECT_FALSE(has("SEND 0xf0006"));
}

// A walk request comes back as the character's position (after the echo delay), in the order
// asked; a short request is not answered.
TEST_F(GameProfile, WalkRequestsComeBackAsPositions) {
  // walk-echo 50 delays each echo by 50 ms; the middle request has 5 bytes instead of 12, so the
  // second frame read is the third request's echo, in the order sent.
  start((std::string(kWorld) + "world walk-echo 50\n").c_str());
  login("demo", "demo");
  next();
  client->send(0x30001, 1001, Bytes{0xE9, 0x03, 0, 0, 0x34, 0x12, 0x78, 0x56, 1, 0, 0, 0});
  client->send(0x30001, 1001, Bytes{0xE9, 0x03, 0, 0, 10});
  client->send(0x30001, 1001, Bytes{0xE9, 0x03, 0, 0, 20, 0, 30, 0, 1, 0, 0, 0});
  Frame f = next();
  EXPECT_EQ(f.id, 0x30001u);
  EXPECT_EQ(f.arg, 1);
  EXPECT_EQ(f.payload, (Bytes{0xE9, 0x03, 0, 0, 0x34, 0x12, 0x78, 0x56, 1, 0, 0, 0}));
  f = next();
  EXPECT_EQ(f.payload, (Bytes{0xE9, 0x03, 0, 0, 20, 0, 30, 0, 1, 0, 0, 0}));
}

// On the chat link 0x40246 is answered with 0x40280, a nonzero argument and no payload.
TEST_F(GameProfile, ChatHelloGetsTheValueEcho) {
  start();
  RawClient chat(server->chat());
  ASSERT_TRUE(chat.s.valid());
  chat.send(0x40246, 0);
  uint32_t id = 0;
  int32_t arg = 0;
  Bytes payload;
  ASSERT_TRUE(chat.next(id, arg, payload));
  EXPECT_EQ(id, 0x40280u);
  EXPECT_NE(arg, 0);
  EXPECT_TRUE(payload.empty());
  // On the world link the same id is not the chat hello.
  client->send(0x40246, 0);
  // The list request marks the end: had the world link answered 0x40246, that reply would be read
  // first.
  client->send(0x30007, 0);
  EXPECT_EQ(next().id, 0x30007u);
}

// Typed chat lines come back as the lines the client receives.
TEST_F(GameProfile, ChatLinesComeBack) {
  start("world account demo demo\nworld character demo 1001 Hero 0 0 0 1\nworld scene 1 m 0 0\n"
        "world player 1002 Bob 1 10 10\nwait 20000\n");
  RawClient chat(server->chat());
  ASSERT_TRUE(chat.s.valid());
  // A chat line: sender id (4 bytes), a zero byte, the text length, two zero bytes, the text and a
  // NUL.
  const auto formA = [](uint32_t sender, const std::string& text) {
    plat::ByteWriter w;
    w.u32(sender);
    w.u8(0);
    w.u8(static_cast<uint8_t>(text.size()));
    w.zeros(2);
    w.bytes(text.data(), text.size());
    w.u8(0);
    return w.take();
  };
  const Bytes said{'h', 'i', 0};
  chat.send(0x40075, 1001, said);
  chat.send(0x40083, 0, formA(1001, " hi all"));
  chat.send(0x40081, 0, formA(1001, "just chatting"));
  Bytes whisper = formA(1001, "psst");
  whisper.insert(whisper.begin() + 4, {0xEA, 0x03, 0, 0});  // recipient 1002
  chat.send(0x40085, 0, whisper);
  uint32_t id = 0;
  int32_t arg = 0;
  Bytes payload;
  ASSERT_TRUE(chat.next(id, arg, payload));
  EXPECT_EQ(id, 0x40074u);
  EXPECT_EQ(arg, 1001);
  EXPECT_EQ(payload, said);
  ASSERT_TRUE(chat.next(id, arg, payload));
  EXPECT_EQ(id, 0x40082u);
  // The line comes back with the sender's name before the text: the length bytes read 4 for "Hero"
  // and 7 for " hi all".
  EXPECT_EQ(payload, (Bytes{0xE9, 0x03, 0, 0, 4, 7, 0, 0, 'H', 'e', 'r', 'o', ' ', 'h', 'i', ' ', 'a', 'l', 'l', 0}));
  ASSERT_TRUE(chat.next(id, arg, payload));
  EXPECT_EQ(id, 0x40080u);
  EXPECT_EQ(arg, -1) << "no key word";
  ASSERT_TRUE(chat.next(id, arg, payload));
  EXPECT_EQ(id, 0x40084u);
  // The whisper reply carries sender and recipient ids, then 3 for "Bob" and 4 for "psst", then
  // those bytes.
  EXPECT_EQ(payload, (Bytes{0xE9, 0x03, 0, 0, 0xEA, 0x03, 0, 0, 3, 4, 0, 0, 'B', 'o', 'b', 'p', 's', 's', 't', 0}));
}

// With `world battle-resume MS` the entering character has a battle to resume: 0xf0005 comes
// before the enter reply, and the client's 0xf0005 is answered with 0xf0006 after MS.
TEST_F(GameProfile, BattleResumeAfterItsDelay) {
  start("world account demo demo\nworld character demo 1001 Hero 0 0 0 1\nworld scene 1 m 0 0\n"
        "world battle-resume 300\nwait 20000\n");
  login("demo", "demo");
  next();
  client->send(0x30008, 1001);
  std::vector<uint32_t> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(next().id);
  // The declared delay puts 0xf0005 between the scene entry and 0x3000c; the answer is checked
  // against 250 ms, below the declared 300.
  EXPECT_EQ(ids, (std::vector<uint32_t>{0x30008, 0x30004, 0x30100, 0xf0005, 0x3000c}));
  const auto sent = std::chrono::steady_clock::now();
  client->send(0xf0005, 0);
  const Frame f = next();
  EXPECT_EQ(f.id, 0xf0006u);
  EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(250));
}

// The scene's characters follow the enter reply: NPCs in 0x30012 (mode 0 unless told), players
// in 0x3000a (mode 1) with an empty nickname list.
TEST_F(GameProfile, SceneCharactersFollowTheEnterReply) {
  // Two NPC records of 84 bytes (168 / 2); the first, with no mode given, has 0, and the second
  // reads mode=2 at 84 + 69. One 88-byte player record follows.
  start("world account demo demo\nworld character demo 1001 Hero 0 0 0 1\nworld scene 1 m 0 0\n"
        "world npc 0x80000001 Smith 101 500 350 dir=6 title=Blacksmith\n"
        "world npc 0x80000002 Guard 101 700 300 mode=2\n"
        "world player 2001 Aria 2 450 320 class=1 status=21 title=Ranger\nwait 20000\n");
  login("demo", "demo");
  next();
  client->send(0x30008, 1001);
  for (uint32_t id : {0x30008u, 0x30004u, 0x30100u, 0x3000cu}) ASSERT_EQ(next().id, id);
  Frame f = next();
  ASSERT_EQ(f.id, 0x30012u);
  ASSERT_EQ(f.arg, 2);
  ASSERT_EQ(f.payload.size(), 168u);
  plat::ByteReader npc(f.payload);
  EXPECT_EQ(npc.u32(), 0x80000001u);
  EXPECT_EQ(npc.fixedString(21), "Smith");
  EXPECT_EQ(npc.fixedString(27), "Blacksmith");
  EXPECT_EQ(npc.i32(), 101);
  npc.seek(58);
  EXPECT_EQ(npc.u16(), 500);
  EXPECT_EQ(npc.u16(), 350);
  EXPECT_EQ(npc.u16(), 500);  // standing: the walk target is the position
  EXPECT_EQ(npc.u16(), 350);
  npc.seek(68);
  EXPECT_EQ(npc.u8(), 6);  // direction
  EXPECT_EQ(npc.u8(), 0);  // mode
  npc.seek(84 + 69);
  EXPECT_EQ(npc.u8(), 2);
  f = next();
  ASSERT_EQ(f.id, 0x3000au);
  ASSERT_EQ(f.arg, 1);
  ASSERT_EQ(f.payload.size(), 88u);
  plat::ByteReader player(f.payload);
  EXPECT_EQ(player.u32(), 2001u);
  player.seek(25);
  EXPECT_EQ(player.fixedString(27), "Ranger");
  player.seek(69);
  EXPECT_EQ(player.u8(), 1);  // mode
  player.seek(72);
  // status=21 comes back as 0x21, so the number is read as hex.
  EXPECT_EQ(player.u32(), 0x21u);
  EXPECT_EQ(player.u8(), 1);  // class
  player.seek(80);
  EXPECT_EQ(player.i32(), -1);
  EXPECT_EQ(player.u32(), 0u);  // no nicknames
}

TEST_F(GameProfile, BattleResumeNever) {
  // The 0xf0005 gets no answer: the first frame read is the reply to 0x50005.
  start("world account demo demo\nworld scene 1 m 0 0\nworld battle-resume never\nwait 20000\n");
  login("demo", "demo");
  next();
  client->send(0xf0005, 0);
  client->send(0x50005, 0);
  EXPECT_EQ(next().id, 0x50005u);  // and nothing before it
}

// A login belongs to its connection: a new client on the world link counts as logged out.
TEST_F(GameProfile, NewConnectionLogsInAgain) {
  start();
  login("demo", "demo");
  next();
  client = std::make_unique<RawClient>(server->world());
  client->send(0x30007, 0);
  EXPECT_EQ(next().arg, -1);
}

}  // namespace

namespace {

// The guild records as items, read back with the client's own walks.
TEST(GameWorld, GuildItems) {
  // Each item word becomes a record of its struct's size and is read back through the same field
  // walks; the quoted notice keeps its comma.
  const Script s = Script::parse(
      "send world 0x100006 0 ginfo:1,-400,12,4,5,3,Knights,Ada,Hero,\"one#etwo, three\"\n"
      "send world 0x100007 1 gmember:0x10,Bob,12,1 gapplicant:7,Eve gdetail:9,Cid,1,30,2,-5,1,0\n"
      "send world 0x100011 0 gcard:40,Dan,0,15,99,3,6,7,86400 glist:0x80000005,Guild,Lead,9,-3\n");
  ASSERT_EQ(s.steps.size(), 3u);
  auto bytes = [&](size_t step, size_t item) -> const Bytes& { return s.steps[step].frame.items[item].bytes; };
  ASSERT_EQ(bytes(0, 0).size(), GUILD_INFO_SIZE);
  GUILD_INFO g{};
  plat::ByteReader r(bytes(0, 0));
  plat::readFields(r, GUILD_INFO_FIELDS, g, GUILD_INFO_WALK);
  EXPECT_EQ(g.fund, -400);
  EXPECT_EQ(g.level, 3);
  EXPECT_STREQ(g.name3, "Hero");
  EXPECT_STREQ(g.notice, "one#etwo, three");
  const size_t sizes[] = {GUILD_MEMBER_SIZE, GUILD_APPLICANT_SIZE, GUILD_MEMBER_DETAIL_SIZE};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(bytes(1, i).size(), sizes[i]);
  GUILD_MEMBER_DETAIL d{};
  plat::ByteReader rd(bytes(1, 2));
  plat::readFields(rd, GUILD_MEMBER_DETAIL_FIELDS, d, GUILD_MEMBER_DETAIL_WALK);
  EXPECT_EQ(d.number, -5);
  EXPECT_EQ(d.race, 2);
  EXPECT_EQ(bytes(2, 0).size(), GUILD_CARD_SIZE);
  GUILD_LIST_ENTRY e{};
  plat::ByteReader re(bytes(2, 1));
  plat::readFields(re, GUILD_LIST_ENTRY_FIELDS, e, GUILD_LIST_ENTRY_WALK);
  EXPECT_EQ(e.id, 0x80000005u);
  EXPECT_EQ(e.key, -3);
  EXPECT_STREQ(e.name2, "Lead");
  // A gmember with three fields instead of four and a glist with 300 where the good one above has
  // 9 are each rejected.
  for (const char* bad : {"send world 1 0 gmember:1,Bob,12", "send world 1 0 glist:1,a,b,300,0"}) {
    EXPECT_THROW(Script::parse(bad), ScriptError) << bad;
  }
  EXPECT_EQ(Script::parse("world guilds 45").world.guilds, 45u);
}

TEST_F(GameProfile, GuildDirectoryPages) {
  start("world guilds 45\nwait 60000\n");
  // The argument packs 40 in the high 16 bits and 20 in the low; with 45 guilds the reply holds 5
  // entries from id 41, consistent with 40 as the start and 20 as the page size.
  client->send(0x100017, (40 << 16) | 20);
  Frame f = next();
  ASSERT_EQ(f.id, 0x100017u);
  ASSERT_EQ(f.arg, 5);
  ASSERT_EQ(f.payload.size(), 5 * GUILD_LIST_ENTRY_SIZE);
  GUILD_LIST_ENTRY e{};
  plat::ByteReader r(f.payload);
  plat::readFields(r, GUILD_LIST_ENTRY_FIELDS, e, GUILD_LIST_ENTRY_WALK);
  EXPECT_EQ(e.id, 41u);  // every third id (1, 4, ...) carries the top bit
  EXPECT_STREQ(e.name, "Guild 41");
  EXPECT_EQ(e.key, 5);
  plat::readFields(r, GUILD_LIST_ENTRY_FIELDS, e, GUILD_LIST_ENTRY_WALK);
  EXPECT_EQ(e.id, 42u);
  EXPECT_EQ(e.key, 4);
  // The guild asked for carries the top bit, yet the message names guild 4; its 19 bytes are the
  // 18 characters and a NUL.
  client->send(0x100016, static_cast<int32_t>(0x80000004u));
  f = next();
  EXPECT_EQ(f.id, 0x100016u);
  EXPECT_EQ(std::string(f.payload.begin(), f.payload.end()), std::string("Message of guild 4", 19));
  client->send(0x100012, 4);
  f = next();
  EXPECT_EQ(f.id, 0x100012u);
  EXPECT_EQ(f.arg, 0);
}

// The friend and party windows' questions: a record or a search result for a declared
// character, -1 for anyone else; "decline all" answered with 0.
TEST_F(GameProfile, FriendRecordSearchAndDeclineAll) {
  // The record for 1002 is 88 bytes, with the id's low byte at 4 and the name at 9; 9999 is
  // undeclared, so -1 and no payload.
  start();
  login("demo", "demo");
  next();
  client->send(0x30019, 1002, Bytes{});
  Frame f = next();
  EXPECT_EQ(f.id, 0x30019u);
  EXPECT_EQ(f.arg, 0);
  ASSERT_EQ(f.payload.size(), 88u);
  EXPECT_EQ(f.payload[4], 0xEA);  // 1002
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.payload.data() + 9), 6), "Bren\xB0\xA1");
  client->send(0x30019, 9999, Bytes{});
  f = next();
  EXPECT_EQ(f.arg, -1);
  EXPECT_TRUE(f.payload.empty());
  // With argument 0 the search payload is a 4-byte id, with 1 a NUL-ended name; a hit is 28 bytes
  // with the name at 4, level at 22 and race at 24, and an unknown name gives -1.
  client->send(0x3001E, 0, Bytes{0xEB, 0x03, 0, 0});  // 1003 by id
  f = next();
  EXPECT_EQ(f.id, 0x3001Eu);
  ASSERT_EQ(f.payload.size(), 28u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.payload.data() + 4)), "Corwin");
  EXPECT_EQ(f.payload[22], 12);  // level
  EXPECT_EQ(f.payload[24], 2);   // race
  client->send(0x3001E, 1, Bytes{'A', 'l', 'd', 'r', 'i', 'c', 0});
  f = next();
  ASSERT_EQ(f.payload.size(), 28u);
  EXPECT_EQ(f.payload[0], 0xE9);  // 1001
  client->send(0x3001E, 1, Bytes{'N', 'o', 'b', 'o', 'd', 'y', 0});
  EXPECT_EQ(next().arg, -1);
  // "Decline all" is answered with 0.
  client->send(0x30038, 0, Bytes{});
  f = next();
  EXPECT_EQ(f.id, 0x30038u);
  EXPECT_EQ(f.arg, 0);
}

}  // namespace
