// The battle messages the client core handles, through the real dispatcher table, and the two
// battle command senders.
#include <gtest/gtest.h>

#include "graphics/frame_cmd/map_effects.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/chat/chat_log.h"
#include "base/game/frame_input.h"
#include "base/state/game_screen_state.h"
#include "base/state/pet_table.h"
#include "base/state/quest_tables.h"
#include "base/state/skill_tables.h"
#include "base/windows/message_box.h"
#include "base/windows/notice_lines.h"
#include "engine/system/system.h"
#include "graphics/mda/mda.h"
#include "plat/crt.h"
#include "plat/test.h"
#include "tests/client/battle_payloads.h"
#include "tests/client/core_handlers_fixture.h"
#include "tests/support/call_log.h"
#include "tests/support/scene_looks.h"
#include "world/battle/auto_fight.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_effects.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_requests.h"
#include "world/battle/battle_state.h"
#include "world/battle/battle_words.h"
#include "world/battle/fight_units.h"
#include "world/scene/scene_chars.h"

namespace {

using handler_test::battleUnit;
using handler_test::Bytes;
using handler_test::petRecord;
using handler_test::sceneChar;
using veldra_test::writeSceneLook;

// The own character id. startBattle always puts it in slot 0.
constexpr uint32_t kOwn = 5;

// Every test starts with the own character id set and the scene look prepared by battleLook(12).
class CoreHandlersBattle : public CoreHandlers {
 protected:
  void SetUp() override {
    CoreHandlers::SetUp();
    frame_input.own_char_id = kOwn;
    handler_test::battleLook(12);
  }



  // Units in slots 0 (the player), 1 and 10 through a battle start.
  void startBattle(int32_t own_hp = 100) {
    // Slot 0 is the player, slot 1 is the pet id 0x40000001 and slot 10 is the enemy 900. own_hp
    // lets a test start with the player already down.
    dispatch(0xc0016, 3,
             battleUnit(0, kOwn, "Me", own_hp) + battleUnit(1, 0x40000001, "Pup") + battleUnit(10, 900, "Wolf"));
    battle_start_byte = 0;  // the game main task's battle entry takes it
    call_log_clear();
    world->sends.clear();  // the unit reset's skill and quest list requests
  }

  // Returns each battle_set_command_timer call as its first two arguments, in call order.
  std::vector<std::pair<int64_t, int64_t>> timerCalls() const {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (const LOGGED_CALL& c : call_log_named("battle_set_command_timer")) out.emplace_back(c.a, c.b);
    return out;
  }
};

TEST_F(CoreHandlersBattle, StartKeepsThePositionClearsTheSceneAndCreatesTheUnits) {
  // The own character stands at 321, 654 in the scene. The battle start keeps that position.
  dispatch(0x30012, 2, sceneChar(kOwn, "Me", 321, 654) + sceneChar(8, "Pal"));
  // A battle the session lost left its onlookers and effects.
  spectator_slots[3].unit.in_use = 1;
  spectator_slots[3].effect_slot = 4;
  battle_effects[4].media_id = 777;
  fight_units[4].loaded = 1;
  battle_round_end_byte = 1;
  battle_core_state.skill_usage_gain = 9;
  // Slot 25 lies outside the table: that record alone is ignored.
  dispatch(0xc0016, 3, battleUnit(0, kOwn, "Me") + battleUnit(25, 77, "Far") + battleUnit(11, 900, "Wolf"));
  // The position is taken from the own scene character before the scene is cleared.
  EXPECT_EQ(battle_core_state.kept_map_x, 321);
  EXPECT_EQ(battle_core_state.kept_map_y, 654);
  EXPECT_EQ(scene_chars.count, 0);
  EXPECT_EQ(fight_units[4].loaded, 0);
  EXPECT_EQ(spectator_slots[3].unit.in_use, 0);
  EXPECT_EQ(battle_effects[4].media_id, -1);
  EXPECT_EQ(battle_round_end_byte, 0);
  EXPECT_EQ(battle_core_state.skill_usage_gain, 0);
  // The slot-25 record is skipped, so id 77 is nowhere, while 900 sits in the slot its record
  // named.
  EXPECT_EQ(battle_find_unit(kOwn), 0);
  EXPECT_STREQ(fight_units[0].name, "Me");
  EXPECT_EQ(battle_find_unit(77), -1);
  EXPECT_EQ(battle_find_unit(900), 11);
  EXPECT_EQ(battle_start_byte, 1);
  EXPECT_EQ(in_battle_flag, 1);
  EXPECT_EQ(logLines("Except code").size(), 0u);
}

// A battle start asks for the skill list (0xb0001) and the quest list (0x40005) only while the
// server has not sent them yet.
TEST_F(CoreHandlersBattle, StartAsksOnlyForListsNotYetArrived) {
  struct Case {
    const char* what;
    bool skills, quest;
    std::vector<uint32_t> asked;
  } cases[] = {
      {"nothing arrived", false, false, {0xb0001, 0x40005}},
      {"the skill list", true, false, {0x40005}},
      {"a quest", false, true, {0xb0001}},
      {"both", true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    skill_tables_reset();
    quest_tables_reset();
    // Any skill list arriving marks it as received for the next start.
    if (c.skills) dispatch(0xb0001, 1, Bytes().u32(7 | (1u << 16)));
    if (c.quest) dispatch(0x40005, 0, Bytes().u32(1).zeros(36).u8(0).zeros(3));
    // Only the start's own requests are compared.
    world->sends.clear();
    dispatch(0xc0016, 1, battleUnit(0, kOwn, "Me"));
    std::vector<uint32_t> asked;
    for (const auto& s : world->sends) asked.push_back(s.id);
    EXPECT_EQ(asked, c.asked);
  }
}

TEST_F(CoreHandlersBattle, ReadyBytesAndTimers) {
  startBattle();
  // Unit 900's ready message marks its slot 10 as loaded. 0xc0003 then marks all of the first ten
  // slots.
  dispatch(0xc0002, 900);
  EXPECT_EQ(fight_units[10].loaded, 1);
  dispatch(0xc0003, 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(fight_units[i].loaded, 1) << i;
  // Four timer calls, in this exact order, across the two ready messages.
  EXPECT_EQ(timerCalls(), (std::vector<std::pair<int64_t, int64_t>>{{0, 0}, {1, 0}, {0, 2}, {1, 2}}));

  // The tag reaches only the even units of the first ten; an empty payload clears.
  fight_units[1].loaded = 1;
  // The tag message with the own id and no payload clears slot 0's loaded byte; any payload sets
  // it.
  dispatch(0xc0017, static_cast<int32_t>(kOwn));
  EXPECT_EQ(fight_units[0].loaded, 0);
  dispatch(0xc0017, static_cast<int32_t>(kOwn), "x");
  EXPECT_EQ(fight_units[0].loaded, 1);
  // The pet sits in slot 1, an odd slot, so the tag leaves its 1 alone.
  dispatch(0xc0017, 0x40000001);
  EXPECT_EQ(fight_units[1].loaded, 1);
}

TEST_F(CoreHandlersBattle, RoundEndWithTheOwnUnitDown) {
  startBattle(0);
  auto_fight_data.request = 1;
  battle_core_state.skill_usage_gain = 12;
  // The screenshot count before the round end, so the test can check that exactly one more was
  // taken.
  const uint32_t shots = sys_screenshot_count();
  writeSceneLook(dir, 3);
  // A live effect with loaded media, used to show that the round end frees both.
  ASSERT_EQ(battle_add_effect("npc\\npc003a.MDA", 1, 2, 1, 0, 0, BATTLE_LAYER_BACK, "MainCommand0"), 0);
  const int32_t media = battle_effects[0].media_id;
  dispatch(0xc0008, 0);
  EXPECT_EQ(sys_screenshot_count(), shots + 1);
  EXPECT_EQ(auto_fight_data.request, 0);
  EXPECT_EQ(battle_round_end_byte, 1);
  // The effects are freed with their media.
  EXPECT_EQ(battle_effects[0].media_id, -1);
  EXPECT_LT(mda_find_by_id(media), 0);
  // The own unit's skill usage gain of 12 appears in the first notice line.
  EXPECT_STREQ(notice_lines().lines[0], "~C2\xA1\xAFs skill usage ~C4+12~C2 points~C0");
  EXPECT_EQ(battle_core_state.skill_usage_gain, 0);

  // Standing, no gain: no screenshot, no notice.
  fight_units[0].hp = 5;
  auto_fight_data.request = 1;
  const int32_t notices = notice_lines().count;
  dispatch(0xc0008, 0);
  EXPECT_EQ(sys_screenshot_count(), shots + 1);
  EXPECT_EQ(auto_fight_data.request, 1);
  EXPECT_EQ(notice_lines().count, notices);
}

TEST_F(CoreHandlersBattle, CommandAcknowledgement) {
  startBattle();
  // The pet record and 0x60008 for the same id set up the pet before the acknowledgement.
  dispatch(0x60001, 1, petRecord(0x40000001, "Pup"));
  dispatch(0x60008, 0x40000001);
  call_log_clear();
  // A pet change: both defend with argument 255 and may be sent again; the sent copies go too,
  // so that the panel's icons show the new code and not the one sent.
  const BATTLE_COMMAND none{BATTLE_CODE_NONE, 0, 0, BATTLE_ARGUMENT_NONE};
  BATTLE_COMMAND_SIDE& player = battle_commands.side[0];
  BATTLE_COMMAND_SIDE& pet = battle_commands.side[1];
  player.current = {10, kOwn, 0, 1};
  player.sent_copy = player.current;
  pet.sent_copy = {0, 0x40000001, 900, BATTLE_ARGUMENT_NONE};
  player.sent = pet.sent = 1;
  // An acknowledgement for the own id reaches both sides.
  dispatch(0xc000b, static_cast<int32_t>(kOwn));
  EXPECT_EQ(player.current.code, 4);
  EXPECT_EQ(player.current.argument, 255);
  EXPECT_EQ(pet.current.code, 4);
  EXPECT_EQ(pet.current.argument, 255);
  EXPECT_EQ(player.sent, 0);
  EXPECT_EQ(pet.sent, 0);
  EXPECT_TRUE(battle_command_equal(player.sent_copy, none));
  EXPECT_TRUE(battle_command_equal(pet.sent_copy, none));
  // The timer calls are (0, 3) and then (0, 2).
  EXPECT_EQ(timerCalls(), (std::vector<std::pair<int64_t, int64_t>>{{0, 3}, {0, 2}}));

  // The pet's item: chosen again without opening the window.
  call_log_clear();
  pet.current = {2, 0x40000001, 900, 30};
  pet.sent_copy = pet.current;
  pet.sent = 1;
  // An acknowledgement for the pet's id with the item code 2 and argument 30.
  dispatch(0xc000b, 0x40000001);
  EXPECT_TRUE(battle_command_equal(pet.sent_copy, none));
  EXPECT_EQ(pet.sent, 0);
  const auto selected = call_log_named("battle_select_command");
  ASSERT_EQ(selected.size(), 1u);
  // The call is battle_select_command(1, 2, 0), logged once.
  EXPECT_EQ(selected[0].a, 1);
  EXPECT_EQ(selected[0].b, 2);
  EXPECT_EQ(selected[0].c, 0);
  // Here the pet side gives (1, 3) before (0, 2).
  EXPECT_EQ(timerCalls(), (std::vector<std::pair<int64_t, int64_t>>{{1, 3}, {0, 2}}));

  // The pet's command 6 with an argument turns to defence; without one, or the player's, stays.
  struct Six {
    const char* what;
    uint32_t unit;
    uint16_t argument;
    uint8_t code_after, sent_after;
  } sixes[] = {
      {"pet, argument 3", 0x40000001, 3, 4, 0},
      {"pet, no argument", 0x40000001, BATTLE_ARGUMENT_NONE, 6, 1},
      {"player", kOwn, 3, 6, 1},
  };
  for (const Six& c : sixes) {
    SCOPED_TRACE(c.what);
    BATTLE_COMMAND_SIDE& side = battle_commands.side[c.unit == kOwn ? 0 : 1];
    // The code is 6 with target 900. Only the argument and the side vary between rows.
    side.current = {6, c.unit, 900, c.argument};
    side.sent_copy = side.current;
    side.sent = 1;
    call_log_clear();
    dispatch(0xc000b, static_cast<int32_t>(c.unit));
    EXPECT_EQ(side.current.code, c.code_after);
    EXPECT_EQ(side.current.argument, c.argument);
    EXPECT_EQ(side.sent, c.sent_after);
    // When the command turns to defence, the sent copy is cleared to the empty command; otherwise
    // it stays at code 6.
    EXPECT_EQ(side.sent_copy.code, c.sent_after ? 6 : BATTLE_CODE_NONE);
    EXPECT_EQ(call_log_count("battle_select_command"), 0);
    EXPECT_EQ(timerCalls().size(), 2u);
  }

  // Someone else's unit: nothing.
  call_log_clear();
  // Unit 900 is neither the player nor the pet, so nothing is logged.
  dispatch(0xc000b, 900);
  EXPECT_TRUE(call_log().empty());
}

TEST_F(CoreHandlersBattle, StatusesStatsBytesAndFlags) {
  startBattle();
  // The count is 3 and each record is three u32 values. The second record names the unknown unit
  // 12345, so the own record after it is never read.
  dispatch(0xc000c, 3, Bytes().u32(900).u32(0x8000).u32(7).u32(12345).u32(1).u32(1).u32(kOwn).u32(0).u32(0));
  // Stops at the first unknown unit: the own unit keeps its flags.
  EXPECT_EQ(fight_units[10].flags, 0x8000u);
  EXPECT_EQ(fight_units[10].pose, FIGHT_POSE_STAND);  // a down player character keeps its pose
  EXPECT_EQ(fight_units[0].flags, 0u);

  // Unit 900's stats go to its live hp, while the own unit's go to its server copy.
  dispatch(0xc000d, 2, handler_test::unitStats(900, 33) + handler_test::unitStats(kOwn, 44));
  EXPECT_EQ(fight_units[10].hp, 33);
  EXPECT_EQ(fight_units[0].server.hp, 44);

  // Each record is a unit id, a class byte and three padding bytes.
  dispatch(0xc0014, 2, Bytes().u32(900).u8(3).zeros(3).u32(kOwn).u8(4).zeros(3));
  EXPECT_EQ(fight_units[10].timing_class, 3);
  EXPECT_EQ(fight_units[0].timing_class, 4);

  fight_units[10].flags = 0x80001;
  fight_units[10].removal = 9;
  dispatch(0x130004, 900);
  // Bit 0x80000 is cleared, the rest of the flags are kept, and removal goes back to zero.
  EXPECT_EQ(fight_units[10].flags, 0x8001u);
  EXPECT_EQ(fight_units[10].removal, 0);
}

TEST_F(CoreHandlersBattle, SceneBattleFlagNpcLookAndAnimation) {
  dispatch(0x30012, 1, sceneChar(8, "Pal", 1, 1, 0, SCENE_FLAG_PARTY_MEMBER));
  // 0xc0011 sets the in-battle flag on scene character 8 and 0xc0012 clears it. The party flag
  // survives both.
  dispatch(0xc0011, 8);
  EXPECT_EQ(scene_chars[0].flags, SCENE_FLAG_PARTY_MEMBER | SCENE_FLAG_IN_BATTLE);
  dispatch(0xc0012, 8);
  EXPECT_EQ(scene_chars[0].flags, SCENE_FLAG_PARTY_MEMBER);

  dispatch(0x110005, 8, Bytes().u32(7));
  // An id not in the scene changes nothing, so the look stays 7.
  dispatch(0x110005, 99, Bytes().u32(1));  // nobody
  EXPECT_EQ(scene_chars[0].look, 7);

  dispatch(0x130008, 0, Bytes().u32(1).u32(2).u32(3).u32(4));
  // Only a payload of exactly 16 bytes adds an effect, so the list stays at one.
  dispatch(0x130008, 0, Bytes().u32(1).u32(2).u32(3).u32(4).u8(0));  // not exactly 16 bytes
  ASSERT_EQ(map_effect_list.count, 1);
  EXPECT_EQ(map_effect_list[0]->map_x, 1);
  EXPECT_EQ(map_effect_list[0]->map_y, 2);
  // The fourth value, 4, gives both the duration and a counter starting at -4.
  EXPECT_EQ(map_effect_list[0]->counter, -4);
  EXPECT_EQ(map_effect_list[0]->duration, 4);
}

TEST_F(CoreHandlersBattle, SixOnlookersFillFiveSlots) {
  startBattle();
  std::string six;
  for (uint32_t i = 0; i < 6; ++i) six += sceneChar(101 + i, "Fan" + std::to_string(i));
  // Byte 52 of each 84-byte record is the look number, set here to 1 through 6.
  for (size_t i = 0; i < 6; ++i) six[101 * 0 + i * 84 + 52] = static_cast<char>(i + 1);  // look numbers 1..6
  for (int look = 1; look <= 6; ++look) writeSceneLook(dir, look);
  dispatch(0xc0015, 6, six);
  EXPECT_EQ(scene_chars.count, 6);
  struct Place {
    int32_t x, y;
  } places[] = {{500, 470}, {550, 480}, {490, 520}, {440, 530}, {450, 680}};
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE(s);
    const FIGHT_UNIT& u = spectator_slots[s].unit;
    EXPECT_EQ(u.in_use, 1);
    EXPECT_EQ(u.visible, 1);
    EXPECT_EQ(u.id, 101u + static_cast<uint32_t>(s));
    EXPECT_EQ(u.look, s + 1);
    EXPECT_EQ(u.x, places[s].x);
    EXPECT_EQ(u.y, places[s].y);
    // Each look is loaded into its own effect slot, sorted with the units and looping.
    ASSERT_EQ(spectator_slots[s].effect_slot, s);
    const BATTLE_EFFECT& e = battle_effects[s];
    const int32_t entry = mda_find_by_id(e.media_id);
    ASSERT_GE(entry, 0);
    EXPECT_STREQ(mda_table.entries[entry].file_name, ("npc\\npc00" + std::to_string(s + 1) + "a.MDA").c_str());
    EXPECT_STREQ(e.command, "MainCommand7");
    EXPECT_EQ(e.x, places[s].x);
    EXPECT_EQ(e.y, places[s].y);
    EXPECT_EQ(e.width, 16);  // the look's first frame
    EXPECT_EQ(e.height, 32);
    EXPECT_EQ(e.layer, BATTLE_LAYER_SORTED);
    EXPECT_EQ(e.loop, 1);
    EXPECT_EQ(e.shown, 1);
    // Slots 2 to 4 are drawn mirrored, slots 0 and 1 are not.
    EXPECT_EQ(e.mirrored, s > 1 ? 1 : 0);
  }
  // The player fights in this battle: everyone is told and the side is ready.
  EXPECT_EQ(battle_core_state.spectating, 1);
  EXPECT_EQ(game_screen_state.spectator_news, 1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(fight_units[i].loaded, 1);
  EXPECT_EQ(chatLines().size(), 6u);
  // One chat line per onlooker, the sixth included, even though it has no slot.
  EXPECT_EQ(chatLines()[5], " Fan5 enters to spectate!");

  // One leaves: its slot is free again and its effect no longer shown.
  const int32_t effect = spectator_slots[2].effect_slot;
  // Id 103 is the third onlooker, in slot 2.
  dispatch(0xc0013, 103);
  EXPECT_EQ(spectator_slots[2].unit.in_use, 0);
  EXPECT_EQ(battle_effects[effect].shown, 0);
}

TEST_F(CoreHandlersBattle, AnOnlookersLookAlreadyLoadedTakesAnEffectSlotDirectly) {
  const int32_t index = mda_table_add_entry();
  ASSERT_GE(index, 0);
  std::strcpy(mda_table.entries[index].file_name, "npc\\npc002a.MDA");
  const int32_t media = mda_table.entries[index].id;
  // Effect slot 0 is busy, so the onlooker's look takes slot 1.
  battle_effects[0].media_id = 77;  // taken by a skill effect
  std::string one = sceneChar(101, "Fan");
  // Look number 2, which matches the "npc002a" entry added above.
  one[52] = 2;
  const int32_t entries = mda_table.count;
  dispatch(0xc0015, 1, one);
  EXPECT_EQ(mda_table.count, entries);  // nothing loaded again
  ASSERT_EQ(spectator_slots[0].effect_slot, 1);
  const BATTLE_EFFECT& e = battle_effects[1];
  EXPECT_EQ(e.shown, 1);
  EXPECT_EQ(e.media_id, media);
  EXPECT_EQ(e.x, 500);
  EXPECT_EQ(e.y, 470);
  EXPECT_EQ(e.width, 1);  // no frames
  EXPECT_EQ(e.height, 1);
  EXPECT_STREQ(e.command, "MainCommand7");
  // The test returns the effect slot and the media table to their start.
  battle_effects[0].media_id = -1;
  mda_table_reset();
}

TEST_F(CoreHandlersBattle, OnlookersOfAnotherBattleAreNotAnnounced) {
  // Without startBattle the player is not in this battle, so there is no announcement, though the
  // slot and the spectator news are still set.
  dispatch(0xc0015, 1, sceneChar(101, "Fan"));
  EXPECT_EQ(battle_core_state.spectating, 0);
  EXPECT_TRUE(chatLines().empty());
  EXPECT_EQ(spectator_slots[0].unit.id, 101u);
  EXPECT_EQ(game_screen_state.spectator_news, 1);
}

TEST_F(CoreHandlersBattle, OnlookersOfAWrongLengthEndTheProgram) {
  for (int32_t count : {1, 2, -1}) {
    SCOPED_TRACE(count);
    try {
      // An 83-byte record is one byte short of 84. Counts 1, 2 and -1 must all exit with -1 before
      // anything is stored.
      dispatch(0xc0015, count, sceneChar(101, "Fan").substr(0, 83) + "");
      ADD_FAILURE() << "no exit";
    } catch (const plat::test::ExitCalled& e) {
      EXPECT_EQ(e.code, -1);
    }
    EXPECT_EQ(scene_chars.count, 0);
    EXPECT_EQ(spectator_slots[0].unit.in_use, 0);
  }
}

TEST_F(CoreHandlersBattle, PulseDrawsTheSceneAndDrawsOneRandomNumber) {
  // The seeded sequence moves by exactly one draw.
  plat::crt_srand(7);
  plat::crt_rand();
  const int next = plat::crt_rand();
  plat::crt_srand(7);
  dispatch(0x90001, 0);
  EXPECT_EQ(plat::crt_rand(), next);
  EXPECT_EQ(call_log_count("scene_draw_frame"), 1);
}

// The senders send a ready command once a round.
class SendersBattle : public CoreHandlersBattle {};

TEST_F(SendersBattle, TwoCommandsInOneRoundSendOne) {
  startBattle();
  BATTLE_COMMAND_SIDE& player = battle_commands.side[0];
  player.current = {0, kOwn, 900, 0xFFFF};
  // Until the side is marked ready, nothing is sent.
  EXPECT_EQ(req_battle_command(), 0);  // not ready: nothing
  EXPECT_TRUE(world->sends.empty());
  player.ready = 1;
  req_battle_command();
  req_battle_command();
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0xc0005u);
  EXPECT_EQ(world->sends[0].arg, 0);
  // The 16-byte command: a code byte, 3 padding bytes, the actor, the target, the argument as a
  // u16 and 2 padding bytes.
  const std::string want = Bytes().u8(0).zeros(3).u32(kOwn).u32(900).u16(0xFFFF).zeros(2);
  EXPECT_EQ(std::string(world->sends[0].payload.begin(), world->sends[0].payload.end()), want);
  EXPECT_EQ(player.sent, 1);
  EXPECT_EQ(player.last.target, 900u);
  EXPECT_EQ(battle_commands.last_stored, 1);
  EXPECT_EQ(player.sent_copy.target, 900u);

  BATTLE_COMMAND_SIDE& pet = battle_commands.side[1];
  pet.current = {4, 0x40000001, 0, 0xFFFF};
  pet.ready = 1;
  // The second pet command in the round is not sent either, so there are two sends in all.
  req_battle_pet_command();
  req_battle_pet_command();
  ASSERT_EQ(world->sends.size(), 2u);
  EXPECT_EQ(world->sends[1].id, 0xc000au);
  EXPECT_EQ(pet.sent_copy.code, 4);
}

// A payload shorter than a battle handler needs: one "Except code" line, nothing changed.
TEST_F(CoreHandlersBattle, Truncated) {
  startBattle();
  struct Case {
    uint32_t id;
    int32_t arg;
    std::string full;
  };
  const Case cases[] = {
      {0xc000c, 2, Bytes().u32(900).u32(1).u32(2).u32(kOwn).u32(1).u32(2)},
      {0xc000d, 2, handler_test::unitStats(900, 1) + handler_test::unitStats(kOwn, 1)},
      {0xc0014, 2, Bytes().u32(900).u8(3).zeros(3).u32(kOwn).u8(4).zeros(3)},
      {0xc0016, 2, battleUnit(0, 1, "a") + battleUnit(1, 2, "b")},
      {0x110005, 5, Bytes().u32(1)},
  };
  // One scene character to check that it survives.
  dispatch(0x30012, 1, sceneChar(kOwn, "Me"));
  call_log_clear();
  // A byte copy of the unit table, used to prove no prefix changed any unit.
  std::vector<uint8_t> units_before(sizeof fight_units);
  std::memcpy(units_before.data(), fight_units, sizeof fight_units);
  for (const Case& c : cases) {
    for (size_t len = 0; len < c.full.size(); ++len) {
      SCOPED_TRACE(testing::Message() << std::hex << c.id << std::dec << " length " << len);
      const size_t lines = logLines("Except code").size();
      std::vector<uint8_t> bytes(c.full.begin(), c.full.begin() + static_cast<long>(len));
      // An empty prefix passes a null pointer with length 0.
      net_dispatch_message(c.id, c.arg, bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(len), false);
      EXPECT_EQ(logLines("Except code").size(), lines + 1);
      EXPECT_EQ(std::memcmp(units_before.data(), fight_units, sizeof fight_units), 0);
      EXPECT_TRUE(call_log().empty());
      EXPECT_EQ(scene_chars.count, 1);
      EXPECT_EQ(battle_start_byte, 0);
    }
    // Counts that do not match the full payload: one too many, the largest int and a negative.
    // 0x110005 is skipped because its argument is a character id, not a count.
    for (int32_t arg : {c.arg + 1, 0x7FFFFFFF, -2}) {
      if (c.id == 0x110005) continue;
      SCOPED_TRACE(testing::Message() << std::hex << c.id << std::dec << " count " << arg);
      const size_t lines = logLines("Except code").size();
      dispatch(c.id, arg, c.full);
      EXPECT_EQ(logLines("Except code").size(), lines + 1);
      EXPECT_TRUE(call_log().empty());
      EXPECT_EQ(battle_start_byte, 0);
    }
  }
}

}  // namespace
