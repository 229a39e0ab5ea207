// Message 0xc0006, the battle action, by kind: what each tail fills, and every truncation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/game/frame_input.h"
#include "base/state/player_state.h"
#include "base/windows/message_box.h"
#include "tests/client/battle_payloads.h"
#include "tests/client/core_handlers_fixture.h"
#include "tests/support/call_log.h"
#include "world/battle/battle_state.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

namespace {

using handler_test::battleAction;
using handler_test::battleUnit;
using handler_test::Bytes;
using handler_test::hit;
using handler_test::unitBytes;
using handler_test::unitStats;

// Every test here starts inside a battle: the own character id is 5, and a battle start (0xc0016)
// puts "Me" (id 5) in slot 0 and "Wolf" (id 900) in slot 10. Those are the two slots whose
// timing_class the tests read back.
class CoreHandlersBattleAction : public CoreHandlers {
 protected:
  void SetUp() override {
    CoreHandlers::SetUp();
    // Every payload below names 5 as the actor, which matches this own id.
    frame_input.own_char_id = 5;
    handler_test::battleLook(12);
    // The count 2 matches the two concatenated unit records.
    dispatch(0xc0016, 2, battleUnit(0, 5, "Me") + battleUnit(10, 900, "Wolf"));
    // The start's own calls are cleared, so the empty-call-log checks in TruncatedAtEveryBoundary
    // see only what the action itself does.
    call_log_clear();
  }

};

// One battle action payload, built by battleAction with its kind as the first byte.
struct ActionCase {
  const char* name;
  std::string payload;
  // This counts the stat records only, so kind 6 and kind 8, whose new unit travels in the tail,
  // count 0.
  int units;  // unit records, each to battle_update_unit_stats
};

// The order matters: later tests pick cases by index (2, 3, 7, 10), and EachKindFillsItsData
// relies on kind 5 coming last.
std::vector<ActionCase> actionCases() {
  // Kind 5 takes only the first 28 bytes of these two records. Its case counts one unit, so those
  // 28 bytes have to be exactly unitStats(5, 10).
  const std::string two_units = unitStats(5, 10) + unitStats(900, 20);
  std::vector<std::string> ten_units;
  // Ten records with ids 900 to 909, all of them carried by kind 100.
  for (uint32_t i = 0; i < 10; ++i) ten_units.push_back(unitStats(900 + i, 1));
  return {
      {"kind 0, t 1", battleAction(0, 5, 900, {unitStats(5, 10)}, {}, Bytes().u8(1).u32(11).u32(22).u32(33).u32(44)), 1},
      {"kind 1, t 3",
       battleAction(1, 5, 900, {}, {}, Bytes().u8(3).s + hit(1, 2, 3) + hit(4, 5, 6) + hit(7, 8, 9) + Bytes().u32(77).s),
       0},
      {"kind 2, c negative", battleAction(2, 5, 900, {unitStats(900, 1)}, {hit(1, 2, 3)}, unitBytes(-1, {})), 1},
      {"kind 2, two pairs", battleAction(2, 5, 900, {}, {}, unitBytes(2, {{5, 8}, {900, 9}})), 0},
      {"kind 3, one record", battleAction(3, 5, 900, {unitStats(900, 1)}, {hit(900, 30, 5)}, ""), 1},
      {"kind 0, t 2", battleAction(0, 5, 900, {}, {}, Bytes().u8(2).s + hit(9, 8, 7) + hit(6, 5, 4) + Bytes().u32(3).s), 0},
      {"kind 6", battleAction(6, 5, 901, {}, {}, battleUnit(1, 901, "NewPup") + unitBytes(1, {{900, 4}})), 0},
      {"kind 8", battleAction(8, 5, 902, {}, {}, battleUnit(1, 902, "Other") + unitBytes(0, {})), 0},
      {"kind 100", battleAction(100, 5, 900, ten_units, {hit(900, 30, 1), hit(901, 40, 2)}, unitBytes(1, {{5, 6}})), 10},
      {"kind 101", battleAction(101, 5, 900, {}, {hit(900, 30, 1), hit(901, 40, 2)}, unitBytes(1, {{5, 6}})), 0},
      {"kind 102", battleAction(102, 5, 900, {unitStats(900, 1), unitStats(901, 1), unitStats(5, 1)}, {}, ""), 3},
      {"kind 103, caught", battleAction(103, 5, 900, {unitStats(5, 1), unitStats(900, 0, 0x8000)}, {}, ""), 2},
      {"kind 103, missed", battleAction(103, 5, 900, {unitStats(5, 1), unitStats(900, 0, 0x4)}, {}, ""), 2},
      {"kind 5, no tail", battleAction(5, 5, 900, {two_units.substr(0, 28)}, {}, ""), 1},
  };
}

// Each case is dispatched in turn. None may log an "Except code" line, and each must leave the
// action pending, with the payload's first byte as the kind and 5 as the actor.
TEST_F(CoreHandlersBattleAction, EachKindFillsItsData) {
  for (const ActionCase& c : actionCases()) {
    SCOPED_TRACE(c.name);
    call_log_clear();
    dispatch(0xc0006, 0, c.payload);
    EXPECT_TRUE(logLines("Except code").empty());
    EXPECT_EQ(battle_turn.action_pending, 1);
    // Both sides are cast to uint8_t, so the comparison does not depend on whether char is signed.
    EXPECT_EQ(static_cast<uint8_t>(battle_turn.action_kind), static_cast<uint8_t>(c.payload[0]));
    EXPECT_EQ(battle_turn.action_actor, 5u);
    // The flag is reset, so the next case's check of 1 can only come from its own dispatch.
    battle_turn.action_pending = 0;
  }
  // Each action's data is its own: the last case (kind 5) left none of the others'.
  const BATTLE_ACTION_DATA& d = battle_action_data;
  // Kind 5's one record is unitStats(5, 10), and it lands in slot 0's server copy as hp 10.
  EXPECT_EQ(fight_units[0].server.hp, 10);  // the last case's unit record reached the server copy
  // Kind 5 has no hits, targets, ids or new unit, so every count is back to zero even though the
  // earlier kinds filled them.
  EXPECT_EQ(d.hit_count, 0);
  EXPECT_EQ(d.target_count, 0);
  EXPECT_EQ(d.id_count, 0);
  EXPECT_EQ(d.new_unit.id, 0u);
  // Slot 0 gets 6 from the pair {5, 6} in kinds 100 and 101. Kinds 102, 103 and 5 come after them
  // with empty tails, so nothing overwrites it.
  EXPECT_EQ(fight_units[0].timing_class, 6);   // the area kinds' pair came last
  // Slot 10 keeps 4 from kind 6's pair {900, 4}, because no later pair names 900.
  EXPECT_EQ(fight_units[10].timing_class, 4);  // kind 6's pair
  // The popups come in case order: the kind 103 record with 0x8000 on unit 900 comes first, then
  // the one with 0x4.
  EXPECT_EQ(popups(), (std::vector<std::string>{"Capture succeeded, obtained a pet.", "Capture failed!"}));
}

// Renders each hit as "damage/shown/counter " followed by the guard. For example, one hit of 11,
// 22, 33 with guard 44 gives "11/22/33 guard 44".
std::string hitsDump(const BATTLE_ACTION_DATA& d) {
  std::string out;
  for (int32_t i = 0; i < d.hit_count; ++i)
    out += std::to_string(d.hits[i].damage) + "/" + std::to_string(d.hits[i].shown) + "/" +
           std::to_string(d.hits[i].counter) + " ";
  return out + "guard " + std::to_string(d.guard_id);
}

// Kinds 0 and 1 in both forms, each after an action that left lists behind.
TEST_F(CoreHandlersBattleAction, HitsInBothFormsAndNothingLeftOver) {
  // The tail is a count byte of 3, three hits, then the guard id 77. In the "four" tail below, the
  // count byte 1 is followed by four u32 values, read as one hit plus the guard.
  const std::string three = Bytes().u8(3).s + hit(1, 2, 3) + hit(4, 5, 6) + hit(7, 8, 9) + Bytes().u32(77).s;
  const std::string four = Bytes().u8(1).u32(11).u32(22).u32(33).u32(44).s;
  struct Case {
    const char* name;
    std::string payload;
    std::string hits;
  } cases[] = {
      {"kind 0, t 1: damage, shown, counter, guard", battleAction(0, 5, 900, {}, {}, four), "11/22/33 guard 44"},
      {"kind 1, t 1: one hit of the four values", battleAction(1, 5, 900, {}, {}, four), "11/22/33 guard 44"},
      {"kind 1, t 3", battleAction(1, 5, 900, {}, {}, three), "1/2/3 4/5/6 7/8/9 guard 77"},
      {"kind 0, t 2: the list", battleAction(0, 5, 900, {}, {}, Bytes().u8(2).s + hit(9, 8, 7) + hit(6, 5, 4) + Bytes().u32(3).s),
       "9/8/7 6/5/4 guard 3"},
      {"kind 0, t 0: no hit", battleAction(0, 5, 900, {}, {}, Bytes().u8(0).u32(0).s), "guard 0"},
  };
  for (const Case& c : cases) {
    // Three hits and guard 77 are loaded first. A case that yields fewer hits, or none, therefore
    // shows whether the old entries were cleared.
    dispatch(0xc0006, 0, battleAction(1, 5, 900, {}, {}, three));  // lists to be forgotten
    battle_turn.action_pending = 0;
    dispatch(0xc0006, 0, c.payload);
    battle_turn.action_pending = 0;
    // For the t 0 case the dump is only "guard 0", because hit_count must be back to zero.
    EXPECT_EQ(hitsDump(battle_action_data), c.hits) << c.name;
  }
}

TEST_F(CoreHandlersBattleAction, SkillAreaAndNewUnitData) {
  dispatch(0xc0006, 0, actionCases()[2].payload);  // kind 2 with one record
  // The one record is hit(1, 2, 3), and its second and third values become damage 2 and drain 3.
  EXPECT_EQ(battle_action_data.damage, 2);
  EXPECT_EQ(battle_action_data.drain, 3);
  // A negative count byte is no pairs: both keep the battle start's class.
  EXPECT_EQ(fight_units[0].timing_class, 3);
  EXPECT_EQ(fight_units[10].timing_class, 3);
  battle_turn.action_pending = 0;
  dispatch(0xc0006, 0, actionCases()[3].payload);  // kind 2 without a record
  EXPECT_EQ(battle_action_data.damage, 0);
  EXPECT_EQ(battle_action_data.drain, 0);
  // The pairs {5, 8} and {900, 9} set slot 0 to 8 and slot 10 to 9.
  EXPECT_EQ(fight_units[0].timing_class, 8);
  EXPECT_EQ(fight_units[10].timing_class, 9);
  battle_turn.action_pending = 0;
  // The charged skill reads its one record as the skill does, after an action that left values
  // behind; it has no pairs' tail, and two records or none give no values.
  const struct {
    std::string payload;
    int32_t damage, drain;
  } charged[] = {
      {battleAction(3, 5, 900, {}, {hit(900, 30, 5)}, ""), 30, 5},
      {battleAction(3, 5, 900, {}, {hit(900, 30, 5)}, unitBytes(1, {{5, 1}})), 30, 5},
      {battleAction(3, 5, 900, {}, {hit(900, 30, 5), hit(900, 31, 6)}, ""), 0, 0},
      {battleAction(3, 5, 900, {}, {}, ""), 0, 0},
  };
  // Each round first dispatches case 2, which sets damage 2 and drain 3 and has no pairs. Any zero
  // that follows therefore comes from the kind 3 action clearing them.
  for (const auto& c : charged) {
    dispatch(0xc0006, 0, actionCases()[2].payload);  // kind 2: damage 2, drain 3
    battle_turn.action_pending = 0;
    dispatch(0xc0006, 0, c.payload);
    battle_turn.action_pending = 0;
    EXPECT_TRUE(logLines("Except code").empty());
    EXPECT_EQ(battle_action_data.damage, c.damage);
    EXPECT_EQ(battle_action_data.drain, c.drain);
    // Slot 0 still holds 8 from case 3 above. Had kind 3 read the pair {5, 1} in the second entry,
    // the value would be 1.
    EXPECT_EQ(fight_units[0].timing_class, 8);  // kind 2's pairs above, none of kind 3's
  }
  // Kind 101 reads its records as kind 100 does.
  for (uint32_t kind : {100u, 101u}) {
    // Both kinds carry the same two records and the one pair {5, 6}.
    dispatch(0xc0006, 0, battleAction(kind, 5, 900, {}, {hit(900, 30, 1), hit(901, 40, 2)}, unitBytes(1, {{5, 6}})));
    battle_turn.action_pending = 0;
    const BATTLE_ACTION_DATA& d = battle_action_data;
    ASSERT_EQ(d.target_count, 2) << kind;
    EXPECT_EQ(d.targets[1].id, 901u);
    EXPECT_EQ(d.targets[1].damage, 40);
    EXPECT_EQ(d.targets[1].drain, 2);
    // The value 6 comes from the pair {5, 6}.
    EXPECT_EQ(fight_units[0].timing_class, 6);
  }
  // Kind 102's three stat records (900, 901, 5) become target ids, not targets.
  dispatch(0xc0006, 0, actionCases()[10].payload);  // kind 102
  EXPECT_EQ(battle_action_data.id_count, 3);
  EXPECT_EQ(battle_action_data.target_ids[2], 5u);
  EXPECT_EQ(battle_action_data.target_count, 0);
  battle_turn.action_pending = 0;
  // The new unit comes from the tail's battleUnit(1, 902, "Other").
  dispatch(0xc0006, 0, actionCases()[7].payload);  // kind 8
  EXPECT_EQ(battle_action_data.new_unit.id, 902u);
  EXPECT_STREQ(battle_action_data.new_unit.name, "Other");
}

// The new pet's name fills its 24 bytes: 23 are kept, never half a double-byte character.
TEST_F(CoreHandlersBattleAction, TheNewUnitsNameEndsOnAWholeCharacter) {
  // 22 single bytes plus one two-byte character make 24 bytes. Keeping 23 would split that
  // character, so only the 22 'a' bytes survive.
  const std::string name = std::string(22, 'a') + "\xD6\xD0";
  dispatch(0xc0006, 0, battleAction(6, 5, 901, {}, {}, battleUnit(1, 901, name) + unitBytes(0, {})));
  EXPECT_EQ(std::string(battle_action_data.new_unit.name), std::string(22, 'a'));
  // The battle start's unit name follows the same rule: 23 'b' bytes followed by a lone lead byte
  // keep only the 23 'b' bytes.
  dispatch(0xc0016, 1, battleUnit(2, 77, std::string(23, 'b') + "\xD6"));
  EXPECT_STREQ(fight_units[2].name, std::string(23, 'b').c_str());
}

// Every length short of the whole action drops it with one line, before any change.
TEST_F(CoreHandlersBattleAction, TruncatedAtEveryBoundary) {
  for (const ActionCase& c : actionCases()) {
    // Every prefix, from one byte up to one byte short of the full payload.
    for (size_t len = 1; len < c.payload.size(); ++len) {
      SCOPED_TRACE(testing::Message() << c.name << " length " << len);
      const size_t lines = logLines("Except code").size();
      std::vector<uint8_t> bytes(c.payload.begin(), c.payload.begin() + static_cast<long>(len));
      // The raw dispatcher is called with the prefix's own length, so the handler sees exactly the
      // cut bytes.
      net_dispatch_message(0xc0006, 0, bytes.data(), static_cast<uint32_t>(len), false);
      EXPECT_EQ(logLines("Except code").size(), lines + 1);
      EXPECT_TRUE(call_log().empty());
      EXPECT_EQ(battle_turn.action_pending, 0);
      EXPECT_EQ(battle_action_data.hit_count, 0);
      EXPECT_EQ(battle_action_data.target_count, 0);
      EXPECT_EQ(battle_action_data.new_unit.id, 0u);
      // The value 3 is the class the fixture's battle start gave slot 0. A half-applied action
      // would have changed it.
      EXPECT_EQ(fight_units[0].timing_class, 3);
      EXPECT_TRUE(popups().empty());
    }
  }
  // No payload at all is ignored without a line.
  dispatch(0xc0006, 0, "");
  EXPECT_TRUE(call_log().empty());
}

// Lists hold one entry per fight unit: a longer list drops the action.
TEST_F(CoreHandlersBattleAction, ListsBeyondTheirSizeAreDropped) {
  // 21 entries is one more than the 20 that fit.
  std::vector<std::string> hits21(21, hit(900, 1, 1)), units21(21, unitStats(900, 1));
  std::string t21 = Bytes().u8(21).s;
  // A count byte of 21, then 21 hits and a guard id.
  for (int i = 0; i < 21; ++i) t21 += hit(1, 2, 3);
  t21 += Bytes().u32(1).s;
  const std::string cases[] = {
      battleAction(1, 5, 900, {}, {}, t21),
      battleAction(0, 5, 900, {}, {}, t21),
      battleAction(100, 5, 900, {}, hits21, unitBytes(0, {})),
      battleAction(101, 5, 900, {}, hits21, unitBytes(0, {})),
      battleAction(102, 5, 900, units21, {}, ""),
  };
  for (const std::string& p : cases) {
    const size_t lines = logLines("Except code").size();
    dispatch(0xc0006, 0, p);
    // Each over-long list logs one line and makes no calls.
    EXPECT_EQ(logLines("Except code").size(), lines + 1);
    EXPECT_TRUE(call_log().empty());
  }
  // Twenty fit, the last one read.
  std::vector<std::string> hits20(20, hit(900, 1, 1)), units20(20, unitStats(900, 1));
  // Only the last entry carries id 919, so reading it proves that index 19 was stored.
  hits20.back() = hit(919, 19, 1);
  units20.back() = unitStats(919, 1);
  std::string t20 = Bytes().u8(20).s;
  // The counter runs 0 to 19, so hits[19].counter must be 19.
  for (int i = 0; i < 20; ++i) t20 += hit(1, 2, static_cast<uint32_t>(i));
  t20 += Bytes().u32(1).s;
  dispatch(0xc0006, 0, battleAction(100, 5, 900, {}, hits20, unitBytes(0, {})));
  EXPECT_EQ(battle_action_data.target_count, 20);
  EXPECT_EQ(battle_action_data.targets[19].id, 919u);
  battle_turn.action_pending = 0;
  dispatch(0xc0006, 0, battleAction(1, 5, 900, {}, {}, t20));
  EXPECT_EQ(battle_action_data.hit_count, 20);
  EXPECT_EQ(battle_action_data.hits[19].counter, 19);
  battle_turn.action_pending = 0;
  dispatch(0xc0006, 0, battleAction(102, 5, 900, units20, {}, ""));
  EXPECT_EQ(battle_action_data.id_count, 20);
  EXPECT_EQ(battle_action_data.target_ids[19], 919u);
  // Five lines in all: one from each over-long case, and none from the twenty-entry actions.
  EXPECT_EQ(logLines("Except code").size(), 5u);
}

}  // namespace
