// Automatic fighting: the battle step's command choices and pace, the map step's restores, waits
// and fight requests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/state/skill_tables.h"
#include "base/windows/message_box.h"
#include "engine/skill_level/skill_level.h"
#include "tests/ui/game_screen_fixture.h"
#include "world/battle/auto_fight.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/battle/skill_defs.h"

namespace {

using veldra_test::FakeMessage;

// kSkill is the quick skill throughout. The ids tell apart who is named as actor and target in the
// commands: player, pet, ally and two enemies.
constexpr int32_t kSkill = 28;
constexpr uint32_t kMe = 501, kPet = 502, kAlly = 503, kFoe = 601, kFoe2 = 602;

class AutoFight : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    fresh();
  }

  // The fight, the player and its pet back to the start: thresholds of 50 %, two bouts, the quick
  // skill known at level 1 and aimed at enemies.
  void fresh() {
    in_battle_flag = 0;
    fight_units_clear();
    battle_turn_reset();
    battle_commands_reset();
    player_state_reset();
    pet_state_reset();
    message_slots_clear();
    world->sends.clear();
    AUTO_FIGHT_STATE = AUTO_FIGHT_OFF;
    auto_fight_timers = AUTO_FIGHT_TIMERS{};
    auto_fight_data = AUTO_FIGHT_DATA{};
    auto_fight_data.object_id = 0x123;
    // Packed as 50 | 12800 = 12850: HP threshold in the low byte, MP threshold in the next.
    auto_fight_data.pre = 50 | (50 << 8);  // HP and MP thresholds 50 %
    auto_fight_data.bout = 2;
    CHAR_DEFAULT_SPELL = kSkill;
    // The entry packs the skill id in the low 16 bits and the level above them: 28 | 65536.
    skill_tables.player[0] = kSkill | (1u << 16);
    // Only slot 0 knows a skill, so a quick skill in no slot counts as lacking; one case adds slot
    // 1 itself.
    for (int i = 1; i < PLAYER_SKILLS; ++i) skill_tables.player[i] = SKILL_NONE;
    // The first field picks the side, 1 enemies and 0 own (see the own-side case). The second is
    // the MP cost, which the cases weigh against MP + 100.
    battle_skill_def_set(kSkill, {1, 10, 0.0f, 0});
  }

  // The player in slot 2 with its pet in slot 3, two enemies, all at full HP and MP of 100.
  static void battleUnits() {
    in_battle_flag = 1;
    fighter(2, kMe);
    fighter(3, kPet);
    fighter(10, kFoe);
    fighter(11, kFoe2);
    // The turn's slots tell the fight step which units are the player's and the pet's; the cases
    // move them to test the side checks.
    battle_turn.player_slot = 2;
    battle_turn.pet_slot = 3;
  }
  static void fighter(int32_t slot, uint32_t id) {
    unit(slot, id);
    FIGHT_UNIT& u = fight_units[slot];
    // Maxima of 100 make each HP or MP value read as its own percentage.
    u.hp = u.hp_max = u.mp = u.mp_max = 100;
  }
  static const BATTLE_COMMAND& player() { return battle_commands.side[BATTLE_WHO_PLAYER].current; }
  static const BATTLE_COMMAND& pet() { return battle_commands.side[BATTLE_WHO_PET].current; }

  // Stamps the frame with the fixture clock, so the step's pacing follows advance() alone.
  void step() {
    frame_input.frame_time = now();
    auto_fight_step();
  }

  static int popUps(const char* text) {
    int n = 0;
    // Only slots in use count, and the text must match exactly, trailing space included.
    for (const MESSAGE_SLOT& s : message_slots) n += s.in_use && std::strcmp(s.text, text) == 0;
    return n;
  }

  std::vector<FakeMessage> sent(uint32_t id) const {
    std::vector<FakeMessage> out;
    for (const FakeMessage& m : world->sends)
      if (m.id == id) out.push_back(m);
    return out;
  }
};

TEST_F(AutoFight, Battle) {
  struct Case {
    const char* name;
    void (*setup)();
    uint8_t player_code;
    // Checked only when player_code is 1, the skill fight.
    uint32_t target;   // the player's target when it fights with the skill
    uint8_t pet_code;
  };
  // Codes in the table: 7 heals HP, 8 heals MP, 5 escapes, 1 fights with the quick skill, 4 is the
  // pet's command beside a fight, BATTLE_CODE_NONE leaves the side without a command.
  const Case cases[] = {
      {"HP at 49 % of a threshold of 50 heals", [] { fight_units[2].hp = 49; }, 7, 0, BATTLE_CODE_NONE},
      {"HP at 50 % fights", [] { fight_units[2].hp = 50; }, 1, kFoe, 4},
      {"MP at 49 % heals mana", [] { fight_units[2].mp = 49; }, 8, 0, BATTLE_CODE_NONE},
      {"no quick skill escapes", [] { CHAR_DEFAULT_SPELL = -1; }, 5, 0, BATTLE_CODE_NONE},
      {"a quick skill the player lacks escapes", [] { CHAR_DEFAULT_SPELL = kSkill + 1; }, 5, 0, BATTLE_CODE_NONE},
      {"a cost of MP + 100 heals mana", [] { battle_skill_def_set(kSkill, {1, 200, 0.0f, 0}); }, 8, 0,
       BATTLE_CODE_NONE},
      {"a cost just below MP + 100 fights", [] { battle_skill_def_set(kSkill, {1, 199, 0.0f, 0}); }, 1, kFoe, 4},
      {"a level the table lacks costs the base MP",
       [] {
         // Skill 200 known at level 1, with a def cost of 150. Against MP + 100 = 200 it is cheap
         // enough, so the player fights.
         CHAR_DEFAULT_SPELL = 200;
         skill_tables.player[1] = 200 | (1u << 16);
         battle_skill_def_set(200, {1, 150, 1000.0f, 0});
       },
       1, kFoe, 4},
      {"an enemy leaving the battle is passed over", [] { fight_units[10].flags = 0x80000; }, 1, kFoe2, 4},
      {"an own-side skill aims at the first own unit",
       [] {
         battle_skill_def_set(kSkill, {0, 10, 0.0f, 0});
         fighter(1, kAlly);
       },
       1, kAlly, 4},
      {"no enemy: no command", [] { fight_units[10].in_use = fight_units[11].in_use = 0; }, BATTLE_CODE_NONE, 0,
       BATTLE_CODE_NONE},
      {"a hurt pet heals while there is nothing to fight",
       [] {
         fight_units[3].hp = 10;
         fight_units[10].in_use = fight_units[11].in_use = 0;
       },
       BATTLE_CODE_NONE, 0, 7},
      {"a hurt pet defends once there is a target", [] { fight_units[3].hp = 10; }, 1, kFoe, 4},
      {"a pet slot on the enemies' side is no pet",
       [] {
         // The player moves to slot 9 and the pet slot points at 10, an enemy's slot. The pet gets
         // no command, yet that enemy is still the target.
         fighter(9, kMe);
         fight_units[2].in_use = 0;
         battle_turn.player_slot = 9;
         battle_turn.pet_slot = 10;
       },
       1, kFoe, BATTLE_CODE_NONE},
      {"maxima above 2^31 / 100: 50 % fights",
       [] {
         // hp * 100 = 1e11 would overflow 32 bits. The check must still see exactly 50 % as enough
         // to fight.
         fight_units[2].hp_max = 2000000000;
         fight_units[2].hp = 1000000000;
       },
       1, kFoe, 4},
      {"maxima above 2^31 / 100: just below 50 % heals",
       [] {
         fight_units[2].hp_max = 2000000000;
         fight_units[2].hp = 999999999;
       },
       7, 0, BATTLE_CODE_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    battleUnits();
    c.setup();
    // The first step from ASKED only enters the battle state. No command is chosen until a battle
    // pace has passed.
    AUTO_FIGHT_STATE = AUTO_FIGHT_ASKED;
    step();
    EXPECT_EQ(AUTO_FIGHT_STATE, AUTO_FIGHT_BATTLE);
    EXPECT_EQ(player().code, BATTLE_CODE_NONE);
    advance(AUTO_FIGHT_BATTLE_PACE_MS);
    step();
    EXPECT_EQ(player().code, c.player_code);
    if (c.player_code == 1) {
      EXPECT_EQ(player().target, c.target);
      EXPECT_EQ(player().argument, static_cast<uint16_t>(CHAR_DEFAULT_SPELL));
      // The actor is the player's unit id, kMe in the slot-9 case.
      EXPECT_EQ(player().actor, battle_turn.player_slot == 9 ? kMe : fight_units[2].id);
    }
    EXPECT_EQ(pet().code, c.pet_code);
  }
}

TEST_F(AutoFight, BattleTimeline) {
  battleUnits();
  fight_units[2].hp = 49;
  AUTO_FIGHT_STATE = AUTO_FIGHT_ASKED;
  step();
  EXPECT_EQ(popUps("auto fight state "), 1);
  advance(499);
  step();
  EXPECT_EQ(player().code, BATTLE_CODE_NONE) << "the first choice waits 500 ms";
  advance(1);
  step();
  EXPECT_EQ(player().code, 7);
  // hp_restore marks that a heal was asked for and is being waited on.
  EXPECT_EQ(auto_fight_timers.hp_restore, 1);
  // Still hurt 30 s after the first heal: escape, and escape it stays.
  for (int i = 0; i < 59; ++i) {
    advance(500);
    step();
  }
  EXPECT_EQ(player().code, 7);
  advance(500);
  step();
  EXPECT_EQ(player().code, 5);
  EXPECT_EQ(auto_fight_timers.hp_restore, 0);
  // Full HP does not bring back fighting: the escape holds.
  fight_units[2].hp = 100;
  advance(500);
  step();
  EXPECT_EQ(player().code, 5);
  EXPECT_EQ(popUps("auto fight state "), 1) << "only the first call shows it";

  // A heal that works: the flags clear once the player fights again.
  battle_commands_reset();
  fight_units[2].hp = 49;
  advance(500);
  step();
  EXPECT_EQ(player().code, 7);
  // 60 % is above the threshold, but the new choice waits out the 500 ms pace.
  fight_units[2].hp = 60;
  advance(499);
  step();
  EXPECT_EQ(player().code, 7) << "500 ms pace";
  advance(1);
  step();
  EXPECT_EQ(player().code, 1);
  EXPECT_EQ(auto_fight_timers.hp_restore, 0);
}

TEST_F(AutoFight, Map) {
  struct RestoreCase {
    const char* name;
    uint32_t hp, mp;
    int32_t pet_hp;  // -1: no pet out
    std::vector<uint32_t> asked;
  };
  // hp is a percentage of the 120 maximum: 40 is written as 48. Requests: 0xd0001 for HP, 0xd0002
  // for MP, 0xd0003 for the pet.
  const RestoreCase restores[] = {
      {"all above their thresholds", 60, 60, -1, {}},
      {"HP at 40 of 120", 40, 60, -1, {0xd0001}},
      {"MP below", 60, 49, -1, {0xd0002}},
      {"both below", 10, 10, -1, {0xd0001, 0xd0002}},
      {"the pet out below", 60, 60, 49, {0xd0003}},
      {"the pet out at its threshold", 60, 60, 50, {}},
  };
  for (const RestoreCase& c : restores) {
    SCOPED_TRACE(c.name);
    fresh();
    player_record_set_u32(PLAYER_AT_HP_MAX, 120);
    player_record_set_u32(PLAYER_AT_HP, c.hp * 120 / 100);
    player_record_set_u32(PLAYER_AT_MP_MAX, 100);
    player_record_set_u32(PLAYER_AT_MP, c.mp);
    if (c.pet_hp >= 0) {
      pet_table[0].id = 77;
      pet_table[0].values[PET_VALUE_HP_MAX] = 100;
      pet_table[0].values[PET_VALUE_HP] = c.pet_hp;
      // active_index 0 puts the pet in pet_table[0] out.
      pet_state.active_index = 0;
    }
    world->sends.clear();
    AUTO_FIGHT_STATE = AUTO_FIGHT_ASKED;
    step();
    EXPECT_EQ(AUTO_FIGHT_STATE, AUTO_FIGHT_MAP);
    std::vector<uint32_t> ids;
    for (const FakeMessage& m : world->sends) ids.push_back(m.id);
    EXPECT_EQ(ids, c.asked);
    // Asked once while it stays low.
    world->sends.clear();
    // A later step does not repeat a request already sent while the value stays low.
    advance(AUTO_FIGHT_MAP_PACE_MS);
    step();
    EXPECT_TRUE(world->sends.empty());
  }
}

TEST_F(AutoFight, MapTimeline) {
  // Here hp is written as is: 40 of 120 is below 50 %, 120 is full.
  auto start = [this](uint32_t hp, int16_t bouts) {
    fresh();
    player_record_set_u32(PLAYER_AT_HP_MAX, 120);
    player_record_set_u32(PLAYER_AT_HP, hp);
    player_record_set_u32(PLAYER_AT_MP_MAX, 100);
    player_record_set_u32(PLAYER_AT_MP, 100);
    auto_fight_data.bout = bouts;
    world->sends.clear();
    AUTO_FIGHT_STATE = AUTO_FIGHT_ASKED;
    step();
  };
  // Steps once a second for the given seconds.
  auto seconds = [this](int n) {
    for (int i = 0; i < n; ++i) {
      advance(1000);
      step();
    }
  };
  {
    SCOPED_TRACE("two bouts: the first fight after the first wait, then a 30 s wait");
    start(40, 2);
    ASSERT_EQ(sent(0xd0001).size(), 1u);
    player_record_set_u32(PLAYER_AT_HP, 120);  // restored
    seconds(59);
    EXPECT_TRUE(sent(0x40002).empty()) << "nothing before the 60 s wait ends";
    seconds(1);
    const std::vector<FakeMessage> fights = sent(0x40002);
    ASSERT_EQ(fights.size(), 1u);
    // The fight request carries object_id 0x123 with its top bit set.
    EXPECT_EQ(fights[0].arg, static_cast<int32_t>(0x80000123u));
    EXPECT_EQ(fights[0].payload, (std::vector<uint8_t>{0, 0, 0, 0}));
    // Each fight uses a bout (2 to 1) and starts the 30 s wait.
    EXPECT_EQ(auto_fight_data.bout, 1);
    EXPECT_EQ(auto_fight_timers.waiting, 1);
    seconds(29);
    EXPECT_EQ(AUTO_FIGHT_STATE, AUTO_FIGHT_MAP);
    seconds(1);
    EXPECT_EQ(AUTO_FIGHT_STATE, AUTO_FIGHT_OFF) << "the last bout is used up";
    EXPECT_EQ(sent(0x40002).size(), 1u);
  }
  {
    SCOPED_TRACE("one bout: the first step after the wait ends it without a fight");
    // With one bout, the step that ends the 60 s wait turns auto fight off without a fight.
    start(120, 1);
    seconds(60);
    EXPECT_EQ(AUTO_FIGHT_STATE, AUTO_FIGHT_OFF);
    EXPECT_TRUE(sent(0x40002).empty());
  }
  {
    // HP stays at 40 of 120: the unanswered restore ends auto fight at 60 s, with the exit pop-up.
    SCOPED_TRACE("a restore not answered in 60 s ends it");
    start(40, 2);
    seconds(59);
    EXPECT_EQ(AUTO_FIGHT_STATE, AUTO_FIGHT_MAP);
    EXPECT_EQ(popUps("exit auto fight state "), 0);
    seconds(1);
    EXPECT_EQ(popUps("exit auto fight state "), 1);
    EXPECT_EQ(AUTO_FIGHT_STATE, AUTO_FIGHT_OFF);
    EXPECT_TRUE(sent(0x40002).empty());
  }
  {
    SCOPED_TRACE("a restore answered in time keeps it going");
    start(40, 2);
    // Raising HP to 100 of 120 after 30 s counts as the answer. The fight then goes at 60 s with a
    // single restore request.
    seconds(30);
    player_record_set_u32(PLAYER_AT_HP, 100);
    seconds(30);
    EXPECT_EQ(popUps("exit auto fight state "), 0);
    EXPECT_EQ(AUTO_FIGHT_STATE, AUTO_FIGHT_MAP);
    EXPECT_EQ(sent(0x40002).size(), 1u);
    EXPECT_EQ(sent(0xd0001).size(), 1u);
  }
}

}  // namespace
