// The fight units and the battle state record: creation from a battle start record, the rules of
// values, statuses and the reset after an action, shared looks, the action queue, the unit reset
// and the state reset.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/game/frame_input.h"
#include "base/state/pet_table.h"
#include "base/state/quest_tables.h"
#include "base/state/skill_tables.h"
#include "base/windows/message_box.h"
#include "graphics/mda/mda.h"
#include "tests/support/scene_looks.h"
#include "tests/world/scene_fixture.h"
#include "world/battle/battle_float_texts.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_state.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

namespace battle_units_test {

// The player's own character id, put in frame_input by SetUp; a record with this id is taken as
// the player, so its timing class sets the first countdown and its slot becomes the player slot
// after a state reset.
constexpr uint32_t kOwn = 1001;
constexpr uint32_t kPetId = 0x40000001;

// Counts in-use message slots whose text equals the given text exactly, so a test can check that
// one box, and only one, was raised.
int count_windows(const std::string& text) {
  int n = 0;
  for (const MESSAGE_SLOT& s : message_slots) n += s.in_use && text == s.text;
  return n;
}

class BattleUnits : public scene_test::SceneTest {
 protected:
  // The frame time 50000 is the value the touched countdowns start from and the base of the float
  // texts' end times below.
  void SetUp() override {
    SceneTest::SetUp();
    frame_input.own_char_id = kOwn;
    frame_input.frame_time = 50000;
    pet_state.active_id = kPetId;
    // Each written look has 40 commands, and command n has n + 1 steps; looks 1, 2, 99 and 100
    // exist, so any other look, such as 77, fails to load.
    std::vector<int> steps;
    for (int n = 0; n < 40; ++n) steps.push_back(n + 1);
    for (int look : {1, 2, 99, 100}) {
      char path[32];
      std::snprintf(path, sizeof path, "NPC/NPC%03db.MDA", look);
      dir.write(path, veldra_test::sceneLookBytes(40, steps));
    }
  }

  // A record with fixed values (HP 80 of 100, MP 40 of 50, flags 0x10, rank 2) that the checks
  // below compare against; by default type 2 with timing class 0.
  static BATTLE_UNIT_RECORD unit(uint32_t id, const std::string& name, uint16_t look = 1, uint32_t type = 2,
                                 uint8_t timing = 0) {
    BATTLE_UNIT_RECORD r{};
    r.in_use = 1;
    r.id = id;
    // Copies at most the field's size and adds no NUL, so a name as long as the field is left
    // unterminated.
    std::memcpy(r.name, name.data(), std::min(name.size(), sizeof r.name));
    r.hp_max = 100;
    r.hp = 80;
    r.mp_max = 50;
    r.mp = 40;
    r.timing_class = timing;
    r.class_byte = 7;
    r.look = look;
    r.type = type;
    r.flags = 0x10;
    r.rank = 2;
    return r;
  }
};

TEST_F(BattleUnits, Create) {
  struct Case {
    const char* why;
    int32_t slot;
    BATTLE_UNIT_RECORD record;
    bool created;
    std::string name;
    const char* box;
    // The player countdown is entry 0 and the pet countdown entry 1; the player cases at classes
    // 19, 20 and 255 all expect 4520, so classes above 19 use entry 19.
    uint32_t player_limit, pet_limit;  // 0: that countdown is untouched
  };
  // Twenty-two letters plus two more bytes fill the 24-byte field; the expected name keeps only
  // the 22 letters.
  const std::string full(22, 'a');
  BATTLE_UNIT_RECORD no_nul = unit(300, "", 1, 5);
  std::memcpy(no_nul.name, (full + "\xD6\xD0").data(), 24);  // fills the field, no NUL
  // Slots -1 and 20 are rejected, so 0 to 19 are valid; a pet of 21 letters gets only "Pe" of its
  // suffix, while a short name gets all of "Pet".
  const Case cases[] = {
      {"slot -1 is ignored", -1, unit(200, "Minus"), false, "", nullptr, 0, 0},
      {"slot 20 is ignored", 20, unit(201, "Twenty"), false, "", nullptr, 0, 0},
      {"slot 0", 0, unit(202, "Zero"), true, "Zero", nullptr, 0, 0},
      {"slot 19", 19, unit(203, "Last"), true, "Last", nullptr, 0, 0},
      {"a missing look", 5, unit(204, "Ghost", 77), false, "", "Unable to create NPC\\NPC077b.MDA file", 0, 0},
      {"a chief's suffix is cut with a name without NUL", 6, no_nul, true, full, nullptr, 0, 0},
      {"a pet's suffix", 7, unit(301, std::string(21, 'p'), 1, 6), true, std::string(21, 'p') + "Pe", nullptr, 0, 0},
      {"the player at class 19", 2, unit(kOwn, "Me", 1, 1, 19), true, "Me", nullptr, 4520, 0},
      {"the player at class 20 uses entry 19", 2, unit(kOwn, "Me", 1, 1, 20), true, "Me", nullptr, 4520, 0},
      {"the player at class 255 uses entry 19", 2, unit(kOwn, "Me", 1, 1, 255), true, "Me", nullptr, 4520, 0},
      {"the current pet at class 5", 3, unit(kPetId, "Pup", 1, 6, 5), true, "PupPet", nullptr, 0, 3400},
      {"look 99 is small", 8, unit(205, "Small", 99), true, "Small", nullptr, 0, 0},
      {"look 100 is large", 9, unit(206, "Large", 100), true, "Large", nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fight_units_clear();
    message_slots_clear();
    // Both starts are set to 7 so that an untouched countdown still shows 7, while a touched one
    // starts at the frame time 50000.
    battle_turn.countdown = BATTLE_COUNTDOWN{};
    battle_turn.countdown.start[0] = battle_turn.countdown.start[1] = 7;
    battle_create_unit(c.record, c.slot);
    if (c.box) {
      EXPECT_EQ(count_windows(c.box), 1);
    }
    // Creation writes only its own slot; every other slot stays empty.
    for (int32_t s = 0; s < FIGHT_UNITS; ++s) {
      if (s != c.slot) {
        EXPECT_EQ(fight_units[s].in_use, 0) << s;
      }
    }
    if (!c.created) {
      // A failed creation into a valid slot leaves it free with no look handle.
      if (c.slot >= 0 && c.slot < FIGHT_UNITS) {
        EXPECT_EQ(fight_units[c.slot].in_use, 0);
        EXPECT_EQ(fight_units[c.slot].look_handle, -1);
      }
      continue;
    }
    const FIGHT_UNIT& u = fight_units[c.slot];
    EXPECT_EQ(u.in_use, 1);
    EXPECT_EQ(u.visible, 1);
    EXPECT_EQ(u.loaded, 0);
    EXPECT_EQ(u.id, c.record.id);
    EXPECT_EQ(std::string(u.name), c.name);
    EXPECT_EQ(u.x, FIGHT_HOME_PLACES[c.slot].x);
    EXPECT_EQ(u.y, FIGHT_HOME_PLACES[c.slot].y);
    EXPECT_EQ(u.pose, 0u);
    EXPECT_EQ(u.facing, c.slot < 10 ? 1u : 3u);
    EXPECT_EQ(u.large_look, c.record.look >= 100 ? 1u : 0u);
    EXPECT_GE(mda_find_by_id(u.look_handle), 0);
    // The groups come from the look's commands (command n has n + 1 steps).
    const uint32_t attack_base = c.record.look >= 100 ? 8 : 12;
    EXPECT_EQ(u.anim_groups[2][1].base, attack_base);
    EXPECT_EQ(u.anim_groups[2][1].frame_count, attack_base + 2);
    // The server copy: the values, the timing class alone in its class-and-look word.
    EXPECT_EQ(u.server.id, c.record.id);
    EXPECT_EQ(u.server.hp, 80);
    EXPECT_EQ(u.server.mp_max, 50);
    EXPECT_EQ(u.server.class_look, c.record.timing_class);
    EXPECT_EQ(u.server.flags, 0x10u);
    EXPECT_EQ(u.rank, 2);
    // A limit of 0 in the case means untouched, so that countdown keeps its default limit of 3000
    // and its start of 7.
    EXPECT_EQ(battle_turn.countdown.limit[0], c.player_limit ? c.player_limit : 3000u);
    EXPECT_EQ(battle_turn.countdown.start[0], c.player_limit ? 50000u : 7u);
    EXPECT_EQ(battle_turn.countdown.limit[1], c.pet_limit ? c.pet_limit : 3000u);
    EXPECT_EQ(battle_turn.countdown.start[1], c.pet_limit ? 50000u : 7u);
  }

  // A used slot keeps its unit.
  fight_units_clear();
  message_slots_clear();
  // The second record for slot 4 raises the error box and leaves the first unit as it was.
  battle_create_unit(unit(400, "First"), 4);
  battle_create_unit(unit(401, "Second"), 4);
  EXPECT_EQ(count_windows("Fight unit already have data , Error!"), 1);
  EXPECT_EQ(fight_units[4].id, 400u);
  EXPECT_STREQ(fight_units[4].name, "First");
}

// Values, statuses and the reset after an action, one table: each case arranges the units and
// runs one operation.
TEST_F(BattleUnits, Rules) {
  // Each case names the slot to check and the expected flags, server flags, pose, down word,
  // removal mark and player turn after the operation.
  struct Case {
    const char* why;
    void (*run)();
    int32_t slot;
    uint32_t flags, server_flags, pose, down_word;
    uint8_t removal, player_turn;
  };
  const Case cases[] = {
      {"down and leaving values add the leaving flag",
       [] { battle_update_unit_stats({300, 100, 0, 0, 0, 0, 0x88000}); }, 10, 0x80010, 0x88000, 0, 9, 0, 0},
      {"down and frozen values reset the unit without the frozen flag",
       [] { battle_update_unit_stats({300, 100, 0, 0, 0, 0, 0x8200}); }, 10, 0x8000, 0x8000, 8, 9, 0, 0},
      {"a player character at HP 0 is exactly down after any reset",
       [] {
         // Only slot 10 is reset here, yet slot 2 is checked: its flags become exactly 0x8000
         // while its server flags stay 0x12.
         fight_units[2].hp = 0;
         fight_units[2].server.hp = 0;
         fight_units[2].server.flags = 0x12;
         battle_reset_unit_after_action(10);
       },
       2, 0x8000, 0x12, 0, 9, 0, 0},
      {"type word 0x0101 is not a player character",
       [] {
         // With type 0x0101 the same setup leaves the flags at 0x10.
         fight_units[2].type = 0x0101;
         fight_units[2].hp = 0;
         fight_units[2].server.hp = 0;
         fight_units[2].server.flags = 0x12;
         battle_reset_unit_after_action(10);
       },
       2, 0x10, 0x12, 0, 9, 0, 0},
      {"slots 10-19 take the server flags",
       [] {
         // Resetting slot 2 still copies slot 12's server flags into its flags.
         fight_units[12].server.flags = 0x40;
         battle_reset_unit_after_action(2);
       },
       12, 0x40, 0x40, 0, 9, 0, 0},
      {"a down monster lies down",
       [] {
         fight_units[10].server.flags = 0x8000;
         battle_reset_unit_after_action(10);
       },
       10, 0x8000, 0x8000, 8, 9, 0, 0},
      {"a down player character gives the player the turn",
       [] {
         // The down player character clears its down word to 0 and sets the player turn to 1.
         fight_units[2].server.flags = 0x8000;
         battle_reset_unit_after_action(2);
       },
       2, 0x8000, 0x8000, 0, 0, 0, 1},
      {"a down chief keeps its pose",
       [] {
         // Type 5 with a down flag keeps pose 0 and clears the down word, where the type 0 wolf
         // goes to pose 8.
         fight_units[10].type = 5;
         fight_units[10].server.flags = 0x8000;
         battle_reset_unit_after_action(10);
       },
       10, 0x8000, 0x8000, 0, 0, 0, 0},
      {"a status down and leaving marks the removal",
       [] { battle_apply_unit_status({300, 0x88000, 0}); }, 10, 0x88000, 0x88000, 0, 9, 2, 0},
      {"a status of an unknown unit changes nothing", [] { battle_apply_unit_status({999, 0x8000, 5}); }, 10, 0x10,
       0x10, 0, 9, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fight_units_clear();
    battle_create_unit(unit(kOwn, "Me", 1, 1), 2);
    battle_create_unit(unit(300, "Wolf", 1, 0), 10);
    battle_create_unit(unit(301, "Cat", 1, 2), 12);
    // Preset to 9 so that each case shows whether its operation cleared the down word.
    for (FIGHT_UNIT& u : fight_units) u.down_word = 9;
    // Starts at 0 so that a case which gives the player the turn is visible.
    battle_turn.player_turn = 0;
    c.run();
    const FIGHT_UNIT& u = fight_units[c.slot];
    EXPECT_EQ(u.flags, c.flags);
    EXPECT_EQ(u.server.flags, c.server_flags);
    EXPECT_EQ(u.pose, c.pose);
    EXPECT_EQ(u.down_word, c.down_word);
    EXPECT_EQ(u.removal, c.removal);
    EXPECT_EQ(battle_turn.player_turn, c.player_turn);
  }

  // The reset takes the shown values back from the server copy.
  battle_update_unit_stats({300, 90, 45, 30, 20, 0x00650003, 0});
  fight_units[10].hp = 1;
  battle_reset_unit_after_action(10);
  EXPECT_EQ(fight_units[10].hp, 45);
  EXPECT_EQ(fight_units[10].timing_class, 3);
  EXPECT_EQ(fight_units[10].look, 0x65);
  // Slots outside 0 to 19 are ignored.
  battle_reset_unit_after_action(25);  // outside the table: nothing
  battle_reset_unit_after_action(-1);
}

TEST_F(BattleUnits, StatusFloats) {
  battle_create_unit(unit(300, "Wolf"), 10);
  battle_create_unit(unit(301, "Cat"), 11);
  const FIGHT_UNIT& w = fight_units[10];
  // Value 12 under flags 0x10 makes a rising text in font 0, ending at 50000 + 2000 = 52000; value
  // 7 under 0x200 makes a still text ending at 50000 + 5000 = 55000.
  battle_apply_unit_status({300, 0x10, 12});
  battle_apply_unit_status({301, 0x200, 7});
  battle_apply_unit_status({300, 0x10, 0});  // no value: no text
  // The two texts take float slots 0 and 1 in order, so slot 2 stays free.
  const BATTLE_FLOAT_TEXT& rising = battle_float_texts[0];
  EXPECT_EQ(rising.in_use, 1);
  EXPECT_STREQ(rising.text, "12");
  EXPECT_EQ(rising.font, 0u);
  EXPECT_EQ(rising.rises, 1);
  EXPECT_EQ(rising.end_time, 52000u);
  EXPECT_EQ(rising.x, w.x);
  EXPECT_EQ(rising.y, w.y);
  const BATTLE_FLOAT_TEXT& frozen = battle_float_texts[1];
  EXPECT_STREQ(frozen.text, "7");
  EXPECT_EQ(frozen.rises, 0);
  EXPECT_EQ(frozen.end_time, 55000u);
  EXPECT_EQ(frozen.x, fight_units[11].x);
  EXPECT_EQ(frozen.y, fight_units[11].y - 32);  // the look's frame is 32 high
  EXPECT_EQ(battle_float_texts[2].in_use, 0);
}

TEST_F(BattleUnits, LooksAndQueue) {
  battle_create_unit(unit(300, "Wolf"), 10);
  battle_create_unit(unit(301, "Wolf"), 11);
  // Two units of the same look share one look handle.
  const int32_t handle = fight_units[10].look_handle;
  EXPECT_EQ(fight_units[11].look_handle, handle);
  battle_free_unit(10);
  EXPECT_EQ(fight_units[10].in_use, 0);
  EXPECT_EQ(fight_units[10].look_handle, -1);
  EXPECT_GE(mda_find_by_id(handle), 0);  // the other wolf still wears it
  // Freeing the last unit that uses the look unloads it; freeing slots -1 and 20 does nothing.
  battle_free_unit(11);
  EXPECT_LT(mda_find_by_id(handle), 0);
  battle_free_unit(-1);
  battle_free_unit(20);

  battle_create_unit(unit(kOwn, "Me", 1, 1), 0);
  BATTLE_ACTION a{};
  a.head[0] = 0;
  a.head[1] = 999;  // unknown actor: dropped
  battle_queue_action(a);
  EXPECT_EQ(battle_turn.action_pending, 0);
  // Kind 6 with the own character as actor; only the low byte of head[3] is kept, so 0x1234 gives
  // an extra of 0x34.
  a.head[0] = 6;
  a.head[1] = kOwn;
  a.head[2] = 300;
  a.head[3] = 0x1234;
  battle_create_unit(unit(350, "Old"), 1);
  // The replacing record is read from battle_action_data.new_unit; slot 1 first holds the old unit
  // 350.
  battle_action_data.new_unit = unit(351, "New");
  battle_queue_action(a);
  EXPECT_EQ(fight_units[1].id, 350u);  // the first change waits for its playback
  battle_queue_action(a);  // a second pet change while one is pending changes at once
  EXPECT_EQ(fight_units[1].id, 351u);
  EXPECT_EQ(battle_turn.action_pending, 1);
  EXPECT_EQ(battle_turn.action_kind, 6);
  EXPECT_EQ(battle_turn.action_target, 300u);
  EXPECT_EQ(battle_turn.action_extra, 0x34);
}

TEST_F(BattleUnits, ResetsAndFirstLive) {
  battle_create_unit(unit(kOwn, "Me", 1, 1), 4);
  battle_create_unit(unit(300, "A"), 10);
  battle_create_unit(unit(301, "B"), 11);
  battle_create_unit(unit(302, "C"), 12);
  // Units whose flags carry 0x4 or 0x8000 are skipped, so the search passes slots 10 and 11;
  // arguments 1 and 7 both find 302, and 0 finds the player.
  fight_units[10].flags = 0x4;
  fight_units[11].flags = 0x8000;
  EXPECT_EQ(battle_first_live_unit_id(1), 302u);
  EXPECT_EQ(battle_first_live_unit_id(7), 302u);
  EXPECT_EQ(battle_first_live_unit_id(0), kOwn);
  fight_units[12].in_use = 0;
  // With no live unit left the search returns 0.
  EXPECT_EQ(battle_first_live_unit_id(1), 0u);

  battle_turn.action_pending = 1;
  battle_turn.camera_target_view = 3;
  battle_turn.player_turn = 0;
  battle_add_float_text(1, 2, 0, 0, 100, "5");
  // The reset puts the player at its own slot 4 and the pet at slot 5, the camera at 800, 450 with
  // view 100, the ground effect at -1 and the turn with the player, and clears the float texts.
  battle_reset_state();
  EXPECT_EQ(battle_turn.player_slot, 4);
  EXPECT_EQ(battle_turn.pet_slot, 5);
  EXPECT_EQ(battle_turn.action_pending, 0);
  EXPECT_EQ(battle_turn.camera_target_x, 800);
  EXPECT_EQ(battle_turn.camera_target_y, 450);
  EXPECT_EQ(battle_turn.camera_target_view, 100);
  EXPECT_EQ(battle_turn.ground_effect, -1);
  EXPECT_EQ(battle_turn.player_turn, 1);
  EXPECT_EQ(battle_float_texts[0].in_use, 0);

  // An onlooker has no slots.
  fight_units[4].in_use = 0;
  // With no unit holding the own id, both slots become -1.
  battle_reset_state();
  EXPECT_EQ(battle_turn.player_slot, -1);
  EXPECT_EQ(battle_turn.pet_slot, -1);

  // The unit reset asks for the lists until they have arrived.
  world->sends.clear();
  quest_state.selected = 4;
  quest_state.scroll = 3;
  // Frees every unit and look, clears the quest selection and scroll, and sends two requests while
  // the lists are missing.
  battle_reset_units();
  for (const FIGHT_UNIT& u : fight_units) {
    EXPECT_EQ(u.in_use, 0);
    EXPECT_EQ(u.look_handle, -1);
  }
  ASSERT_EQ(world->sends.size(), 2u);
  EXPECT_EQ(world->sends[0].id, 0xb0001u);
  EXPECT_EQ(world->sends[1].id, 0x40005u);
  EXPECT_EQ(quest_state.selected, -1);
  EXPECT_EQ(quest_state.scroll, 0);
  skill_tables.player_changed = 1;
  quest_state.list_loaded = 1;
  // Once skill_tables.player_changed and quest_state.list_loaded are set, a further reset sends
  // nothing.
  battle_reset_units();
  EXPECT_EQ(world->sends.size(), 2u);
}

}  // namespace battle_units_test
