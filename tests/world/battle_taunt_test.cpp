// The enemies' taunts: the roll order (chance, speaker, victims, line, the line's own rolls),
// the named lines, the chorus, the emote lines and the sides that never taunt.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/chat/chat_emote.h"
#include "plat/crt.h"
#include "tests/support/call_log.h"
#include "tests/world/fight_units_fixture.h"
#include "world/battle/battle_taunt.h"
#include "world/battle/fight_units.h"

namespace battle_taunt_test {

constexpr uint32_t kSlime = 0x40000001, kBat = 0x40000002;

class BattleTaunt : public battle_test::FightUnitsTest {
 protected:
  void SetUp() override {
    FightUnitsTest::SetUp();
    put(0, 1001, "Hero", 1);
    put(2, 0x40000010, "Pup", 6);
    put(10, kSlime, "Slime", 2);
    put(12, kBat, "Bat", 2);
    call_log_clear();
  }
  // The first seed whose first rolls satisfy the test.
  static uint32_t seedWhere(const std::function<bool(const std::vector<int>&)>& ok) {
    for (uint32_t seed = 1; seed < 2000000; ++seed) {
      plat::crt_srand(seed);
      std::vector<int> r;
      for (int i = 0; i < 8; ++i) r.push_back(plat::crt_rand());
      if (ok(r)) return seed;
    }
    ADD_FAILURE() << "no seed";
    return 1;
  }
  // Bubbles as "id:text".
  static std::vector<std::string> bubbles() {
    std::vector<std::string> out;
    for (const auto& c : call_log_named("chat_bubble_show"))
      out.push_back(std::to_string(c.a) + ":" + c.text);
    return out;
  }
  static std::string said(uint32_t id, const std::string& text) { return std::to_string(id) + ":" + text; }
};

// Rolls: 0 chance, 1 the Bat replacing the Slime, 2 and 3 the victims in slots 0 and 2, 4 the
// line, 5 on the line's own.
TEST_F(BattleTaunt, Lines) {
  struct Case {
    const char* name;
    std::function<bool(const std::vector<int>&)> rolls;
    std::vector<std::string> expected;
  } cases[] = {
      {"line 0 by the Slime", [](auto& r) { return r[0] % 100 < 10 && r[1] % 100 < 51 && r[4] % 20 == 0; },
       {said(kSlime, "#54 How can you hit a lady, I will get rid of you even with my life! #91")}},
      {"line 6 by the Bat about the Pup",
       [](auto& r) { return r[0] % 100 < 10 && r[1] % 100 >= 51 && r[3] % 100 > 50 && r[4] % 20 == 6; },
       {said(kBat, "#99 The guy called #YPup#N, your attack power is too low! #80")}},
      {"line 6 about the Hero (no later victim)",
       [](auto& r) { return r[0] % 100 < 10 && r[1] % 100 < 51 && r[2] % 100 > 50 && r[3] % 100 <= 50 && r[4] % 20 == 6; },
       {said(kSlime, "#99 The guy called #YHero#N, your attack power is too low! #80")}},
      {"line 7 names the speaker", [](auto& r) { return r[0] % 100 < 10 && r[1] % 100 >= 51 && r[4] % 20 == 7; },
       {said(kBat, "#50#YBat#N talked to himself: I am too powerful! #17")}},
      {"line 8: the chorus with the Bat", [](auto& r) { return r[0] % 100 < 10 && r[4] % 20 == 8 && r[5] % 100 < 51; },
       {said(kSlime, "Buddies!!#4 Attack!!#78 Haha!#28"), said(kBat, "Attack!!!#31")}},
      {"line 8: the chorus without the Bat", [](auto& r) { return r[0] % 100 < 10 && r[4] % 20 == 8 && r[5] % 100 >= 51; },
       {said(kSlime, "Buddies!!#4 Attack!!#78 Haha!#28")}},
      {"no taunt this time", [](auto& r) { return r[0] % 100 >= 10; }, {}},
  };
  for (const Case& c : cases) {
    const uint32_t seed = seedWhere(c.rolls);
    call_log_clear();
    plat::crt_srand(seed);
    battle_say_taunt();
    EXPECT_EQ(bubbles(), c.expected) << c.name;
  }

  // Lines 9 to 19: "/%d" of the next roll through the emote command with the speaker's name,
  // "#35" when it names no emote.
  for (int line = 9; line < 20; ++line) {
    const uint32_t seed = seedWhere([line](auto& r) { return r[0] % 100 < 10 && r[1] % 100 < 51 && r[4] % 20 == line; });
    plat::crt_srand(seed);
    int r5 = 0;
    for (int i = 0; i < 6; ++i) r5 = plat::crt_rand();
    char text[BATTLE_TAUNT_TEXT_SIZE];
    std::snprintf(text, sizeof text, "/%d", r5 % 200);
    const std::string expected = chat_emote_command(text, sizeof text, "Slime") == 0 ? text : "#35";
    call_log_clear();
    plat::crt_srand(seed);
    battle_say_taunt();
    EXPECT_EQ(bubbles(), std::vector<std::string>{said(kSlime, expected)}) << line;
  }
}

TEST_F(BattleTaunt, SidesThatNeverTaunt) {
  const uint32_t seed = seedWhere([](auto& r) { return r[0] % 100 < 10; });
  for (uint32_t type : {0u, 1u, 4u, 0x104u}) {
    fight_units[10].type = type;
    plat::crt_srand(seed);
    battle_say_taunt();
    EXPECT_TRUE(bubbles().empty()) << type;
  }
  // Slot 10's type counts even when the slot is empty; no enemy in use: nobody speaks.
  fight_units[10].type = 2;
  fight_units[10].in_use = 0;
  fight_units[12].in_use = 0;
  plat::crt_srand(seed);
  battle_say_taunt();
  EXPECT_TRUE(bubbles().empty());
}

}  // namespace battle_taunt_test
