// The command phase: completeness, the per-frame correction, sending, the auto command, the
// countdowns, icons, hint lines and bars.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/game/frame_input.h"
#include "base/game/replay_state.h"
#include "base/handover/replay_controls.h"
#include "base/items/item_containers.h"
#include "base/requests/requests.h"
#include "base/state/pet_table.h"
#include "base/state/skill_tables.h"
#include "engine/skill_level/skill_definitions.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/img256_draw.h"
#include "tests/support/battle_art.h"
#include "tests/world/scene_fixture.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_draw.h"
#include "world/battle/battle_frame.h"
#include "world/battle/battle_graphics.h"
#include "world/battle/battle_hud_draw.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/battle/skill_defs.h"
#include "world/hud/battle_panel_origin.h"

namespace {

// kOwn 1001 is 0x3E9 and kFoe 900 is 0x384, which is how the two ids appear in the sent payload
// below.
constexpr uint32_t kOwn = 1001, kPet = 0x40000001, kFoe = 900, kFriend = 1002;

// Fixture for the command phase: the own unit in slot 0, its pet in slot 1, a friend in slot 2 and
// an enemy in slot 10. Commands are reset, and pet list entry 3 is named Rex with id 77, which the
// pet-change hint and the cursor's pet check use.
class BattleCommands : public scene_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // A nonzero start time; the countdown tests advance it by the elapsed span they need.
    frame_input.own_char_id = kOwn;
    frame_input.frame_time = 10000;
    put(0, kOwn);
    put(1, kPet);
    put(2, kFriend);
    put(10, kFoe);
    battle_turn.player_slot = 0;
    battle_turn.pet_slot = 1;
    battle_commands_reset();
    std::strcpy(pet_table[3].name, "Rex");
    pet_table[3].id = 77;
    world->sends.clear();
  }
  // Replaces the whole unit, so no field from an earlier test survives; the name U<id> is what the
  // target hints show, U900 for the enemy.
  static void put(int32_t slot, uint32_t id) {
    fight_units[slot] = FIGHT_UNIT{};
    fight_units[slot].in_use = 1;
    fight_units[slot].id = id;
    std::snprintf(fight_units[slot].name, sizeof fight_units[slot].name, "U%u", id);
  }
};

TEST_F(BattleCommands, Completeness) {
  // who is 0 for the player and 1 for the pet, and 0xFFFF is the empty argument. Target 555 stands
  // on no unit, so an attack on it is as incomplete as one on 0. Code 6 with argument 3 names the
  // pet list entry SetUp filled, while 4 and 14 do not, and the player side may not use code 6 at
  // all.
  struct Case {
    int32_t who;
    uint8_t code;
    uint32_t target;
    uint16_t argument;
    bool complete;
  } cases[] = {
      {0, 0, kFoe, 0xFFFF, true},   {0, 0, 0, 0xFFFF, false},   {0, 0, 555, 0xFFFF, false},
      {1, 0, kOwn, 0xFFFF, true},   {0, 1, kFoe, 0xFFFF, false}, {0, 1, kFoe, 30, true},
      {0, 1, 0, 30, false},         {0, 2, kOwn, 5, true},       {0, 2, kOwn, 0xFFFF, false},
      {0, 3, kFriend, 0xFFFF, true}, {0, 3, 0, 0xFFFF, false},   {1, 4, 0, 0xFFFF, true},
      {0, 5, 0, 0xFFFF, true},      {1, 5, 0, 0xFFFF, false},    {1, 6, 0, 3, true},
      {1, 6, 0, 4, false},          {1, 6, 0, 14, false},        {0, 6, 0, 3, false},
      {0, 7, 0, 0xFFFF, true},      {1, 8, 0, 0xFFFF, true},     {0, 9, 0, 0xFFFF, true},
      {0, 10, 0, 4, true},          {0, 10, 0, 0xFFFF, false},   {1, 10, 0, 4, false},
      {0, 11, kFoe, 0xFFFF, true},  {0, 11, kFriend, 0xFFFF, false}, {1, 11, kFoe, 0xFFFF, false},
      {1, 12, 0, 0xFFFF, true},     {0, 12, 0, 0xFFFF, false},   {0, 13, kFoe, 0xFFFF, false},
  };
  for (const Case& c : cases) {
    // Fields in order: code, actor, target, argument.
    const BATTLE_COMMAND cmd{c.code, kOwn, c.target, c.argument};
    EXPECT_EQ(battle_command_complete(c.who, cmd), c.complete)
        << "who " << c.who << " code " << int(c.code) << " target " << c.target << " arg " << c.argument;
  }
}

TEST_F(BattleCommands, Validate) {
  skill_tables.player[0] = 30;  // an attack skill (target word 1)
  skill_tables.player[1] = 2;   // an own-side skill
  skill_tables.pet[0] = 44;  // an attack skill
  // Sets bag slot page x 24 + slot, so page 1 slot 0 is bag slot 24 and page 3 slot 23 is bag slot
  // 95.
  const auto put = [](int32_t page, int32_t slot, int32_t id, int32_t amount) {
    item_containers().pages[page].slots[slot].id = id;
    item_containers().pages[page].slots[slot].amount = amount;
  };
  put(0, 23, 5, 1);
  put(1, 0, 6, 2);
  put(3, 23, 7, 1);
  put(0, 4, 8, 0);   // count 0
  put(0, 5, -1, 3);  // empty slot
  // The bag cases fit a bag of 24 x (rank + 1) slots, with ranks above 3 read as 3: slot 23 passes
  // at rank 0, slot 24 needs rank 1, and slot 95 is the last one at rank 3. A failing item or pet
  // check empties the argument, a failing target check zeroes the target, and an unknown skill
  // loses both.
  struct Case {
    const char* why;
    int32_t who;
    uint8_t code;
    uint8_t rank;
    uint32_t target;
    uint16_t argument;
    uint32_t want_target;
    uint16_t want_argument;
  } cases[] = {
      {"attack on itself: the first live enemy", 0, 0, 0, kOwn, 0xFFFF, kFoe, 0xFFFF},
      {"attack on nobody: the first live enemy", 0, 0, 0, 555, 0xFFFF, kFoe, 0xFFFF},
      {"a known attack skill keeps its enemy", 0, 1, 0, kFoe, 30, kFoe, 30},
      {"an attack skill loses an own-side target", 0, 1, 0, kFriend, 30, 0, 30},
      {"an own-side skill loses an enemy", 0, 1, 0, kFoe, 2, 0, 2},
      {"an unknown skill goes with its target", 0, 1, 0, kFoe, 31, 0, 0xFFFF},
      {"the pet's list for the pet", 1, 1, 0, kFoe, 44, kFoe, 44},
      {"the player's skill is not the pet's", 1, 1, 0, kFoe, 30, 0, 0xFFFF},
      {"bag slot 23 at rank 0", 0, 2, 0, kOwn, 23, kOwn, 23},
      {"bag slot 24 at rank 0", 0, 2, 0, kOwn, 24, kOwn, 0xFFFF},
      {"bag slot 24 at rank 1", 0, 2, 1, kOwn, 24, kOwn, 24},
      {"bag slot 95 at rank 3", 0, 2, 3, kOwn, 95, kOwn, 95},
      {"bag slot 96 at rank 3", 0, 2, 3, kOwn, 96, kOwn, 0xFFFF},
      {"rank 7 reads as 3", 0, 2, 7, kOwn, 95, kOwn, 95},
      {"rank 7: slot 96 is still past the bag", 0, 2, 7, kOwn, 96, kOwn, 0xFFFF},
      {"an empty bag slot", 0, 2, 0, 0, 5, 0, 0xFFFF},
      {"a count of 0", 0, 2, 0, 0, 4, 0, 0xFFFF},
      {"protect of itself", 0, 3, 0, kOwn, 0xFFFF, 0, 0xFFFF},
      {"pet 13 is empty", 1, 6, 0, 0, 13, 0, 0xFFFF},
      {"pet 14 is no pet", 1, 6, 0, 0, 14, 0, 0xFFFF},
      {"pet 3 stays", 0, 10, 0, 0, 3, 0, 3},
      {"capture in slot 2", 0, 11, 0, kFriend, 0xFFFF, 0, 0xFFFF},
      {"capture in slot 10", 0, 11, 0, kFoe, 0xFFFF, kFoe, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fight_units[0].rank = c.rank;
    // Validation rewrites the target and argument through the pointers, so each case starts from
    // its own copies.
    uint32_t target = c.target;
    uint16_t argument = c.argument;
    // The actor is the side's own id: the player's for who 0 and the pet's for who 1.
    battle_validate_command(c.who, c.code, c.who == 0 ? kOwn : kPet, &target, &argument);
    EXPECT_EQ(target, c.want_target);
    EXPECT_EQ(argument, c.want_argument);
  }
}

TEST_F(BattleCommands, Send) {
  // Sending happens only while the countdown runs; the end of this test stops it to show that.
  battle_turn.countdown.running = 1;
  BATTLE_COMMAND_SIDE& me = battle_commands.side[0];
  me.current = {0, kOwn, kFoe, 0xFFFF};
  battle_draw_command_text();  // complete: ready
  EXPECT_EQ(me.ready, 1);
  battle_update_command_countdown();
  ASSERT_EQ(world->sends.size(), 1u);
  EXPECT_EQ(world->sends[0].id, 0xc0005u);
  // Four little-endian 32-bit words: code 0, actor 1001 (E9 03), target 900 (84 03) and argument
  // 0xFFFF.
  const std::vector<uint8_t> want = {0, 0, 0, 0, 0xE9, 3, 0, 0, 0x84, 3, 0, 0, 0xFF, 0xFF, 0, 0};
  EXPECT_EQ(world->sends[0].payload, want);
  EXPECT_EQ(me.sent, 1);
  EXPECT_TRUE(battle_command_equal(me.sent_copy, me.current));
  EXPECT_TRUE(battle_command_equal(me.last, me.current));
  EXPECT_EQ(battle_commands.last_stored, 1);
  // Slot 10 is where the target kFoe stands; the stored cases in Auto read this slot back.
  EXPECT_EQ(battle_turn.last_target_slot[0], 10);
  // Unchanged: nothing more.
  battle_draw_command_text();
  battle_update_command_countdown();
  EXPECT_EQ(world->sends.size(), 1u);
  // A changed complete command goes again on the next update; an incomplete change does not.
  me.current.code = 4;
  battle_update_command_countdown();  // the change clears the sent byte
  EXPECT_EQ(me.sent, 0);
  battle_draw_command_text();
  battle_update_command_countdown();
  EXPECT_EQ(world->sends.size(), 2u);
  // Protect with no target is incomplete, so the draw clears ready and nothing is sent.
  me.current = {3, kOwn, 0, 0xFFFF};
  battle_update_command_countdown();
  battle_draw_command_text();
  EXPECT_EQ(me.ready, 0);
  battle_update_command_countdown();
  EXPECT_EQ(world->sends.size(), 2u);
  // No 0xc000a without a pet unit; nothing while not running or for an onlooker.
  fight_units[1].in_use = 0;
  // With slot 1 empty, the pet's complete defend command must still not produce a 0xc000a send.
  battle_commands.side[1].current = {4, kPet, 0, 0xFFFF};
  battle_draw_command_text();
  battle_update_command_countdown();
  for (const auto& m : world->sends) EXPECT_NE(m.id, 0xc000au);
  me.current = {0, kOwn, kFoe, 0xFFFF};
  battle_draw_command_text();
  // A complete command is held back while the countdown is stopped, and also while there is no
  // player slot.
  battle_turn.countdown.running = 0;
  battle_update_command_countdown();
  EXPECT_EQ(world->sends.size(), 2u);
  battle_turn.countdown.running = 1;
  battle_turn.player_slot = -1;
  battle_update_command_countdown();
  EXPECT_EQ(world->sends.size(), 2u);
}

TEST_F(BattleCommands, Auto) {
  BATTLE_COMMAND_SIDE& me = battle_commands.side[0];
  BATTLE_COMMAND_SIDE& pet = battle_commands.side[1];
  // Nothing stored: the player attacks slot 10; the pet keeps its target until validated.
  pet.current.target = 555;
  battle_select_command(0, 9, 1);
  EXPECT_EQ(battle_turn.auto_fight, 1);
  EXPECT_EQ(me.current.code, 0);
  EXPECT_EQ(me.current.target, kFoe);
  EXPECT_EQ(me.ready, 1);
  EXPECT_EQ(pet.current.code, 0);
  EXPECT_EQ(pet.current.actor, kPet);
  EXPECT_EQ(pet.current.target, 555u);
  battle_draw_command_text();
  EXPECT_EQ(pet.current.target, kFoe);  // the correction's first live enemy
  // Auto again while the player's code is 9: both none, auto fight stays.
  me.current.code = 9;
  battle_select_command(0, 9, 1);
  EXPECT_EQ(me.current.code, BATTLE_CODE_NONE);
  EXPECT_EQ(pet.current.code, BATTLE_CODE_NONE);
  EXPECT_EQ(battle_turn.auto_fight, 1);
  // Stored: the last target while in use, else slot 10's unit or the own id by its slot.
  struct Case {
    const char* why;
    uint32_t last_target;
    uint8_t last_slot;
    uint32_t want;
  } cases[] = {
      {"the remembered target in use", kFriend, 2, kFriend},
      {"gone, on the enemy side: slot 10", 555, 12, kFoe},
      {"gone, on the own side: the own id", 555, 3, kOwn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Marking a command as stored sends auto down the stored path; code 0 keeps it off the code 9
    // path, which clears both sides.
    battle_commands.last_stored = 1;
    me.last = {1, kOwn, c.last_target, 30};
    // In these cases slot 12 lies on the enemy side and maps to slot 10's unit, while slot 3 lies
    // on the own side and maps to the own id.
    battle_turn.last_target_slot[0] = c.last_slot;
    me.current.code = 0;
    battle_select_command(0, 9, 1);
    EXPECT_EQ(me.current.code, 1);
    EXPECT_EQ(me.current.argument, 30);
    EXPECT_EQ(me.current.target, c.want);
    EXPECT_EQ(me.ready, 1);
  }
}

TEST_F(BattleCommands, Countdown) {
  // The fill is elapsed x factor / limit as a percent, rounded down and capped at 100. The factor
  // is set only while replaying, as each case above 1 sets both: 1000 x 2 / 3000 gives 66, 1000 x
  // 4 / 4520 gives 88, and 2000 x 4 / 3000 caps at 100.
  struct Case {
    uint32_t elapsed, limit;
    int32_t factor, fill;
  } cases[] = {{0, 3000, 1, 0},      {1500, 3000, 1, 50}, {3000, 3000, 1, 100}, {3001, 3000, 1, 100},
               {1000, 3000, 2, 66},  {1000, 4520, 4, 88}, {2000, 3000, 4, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.elapsed << " of " << c.limit << " x" << c.factor);
    replaying = c.factor > 1 ? 1 : 0;
    speed_divisor.store(c.factor);
    battle_turn.countdown.limit[0] = c.limit;
    battle_set_command_timer(0, BATTLE_TIMER_START);
    frame_input.frame_time += c.elapsed;
    battle_update_command_countdown();
    EXPECT_EQ(battle_turn.countdown.percent[0], c.fill);
  }
  // Restored so that the rest of the test counts at normal speed.
  replaying = 0;
  speed_divisor.store(1);
  // Pause and resume: the paused span does not count; restart starts again.
  battle_turn.countdown.limit[0] = 4000;
  battle_set_command_timer(0, BATTLE_TIMER_START);
  frame_input.frame_time += 1000;
  battle_set_command_timer(0, BATTLE_TIMER_PAUSE);
  frame_input.frame_time += 5000;
  battle_set_command_timer(0, BATTLE_TIMER_RESUME);
  frame_input.frame_time += 1000;
  battle_update_command_countdown();
  EXPECT_EQ(battle_turn.countdown.percent[0], 50);
  battle_set_command_timer(0, BATTLE_TIMER_RESUME);  // running: nothing
  // Restart resets the elapsed time, so the next update reads 0 %.
  battle_set_command_timer(0, BATTLE_TIMER_RESTART);
  battle_update_command_countdown();
  EXPECT_EQ(battle_turn.countdown.percent[0], 0);
  battle_set_command_timer(0, 7);  // other ops do nothing
  EXPECT_EQ(battle_turn.countdown.running, 1);
}

TEST_F(BattleCommands, PanelAndHints) {
  // Each code has a menu frame and a place relative to the panel origin. The player's row is at y
  // 33 and the pet's at y 92, but the player's codes 8, 9 and 10 sit elsewhere. A code the side
  // cannot use, or 255, has no icon.
  struct Icon {
    int32_t who;
    uint8_t code;
    bool has;
    int32_t frame, x, y;
  } icons[] = {{0, 0, true, 4, 622, 33},  {1, 0, true, 4, 622, 92},  {0, 6, false, 0, 0, 0},
               {1, 6, true, 10, 766, 92}, {0, 9, true, 14, 400, 73}, {0, 10, true, 10, 766, 92},
               {0, 11, true, 17, 742, 33}, {1, 12, true, 16, 742, 92}, {0, 8, true, 12, 601, 56},
               {1, 5, false, 0, 0, 0},    {0, 255, false, 0, 0, 0}};
  for (const Icon& i : icons) {
    BATTLE_ICON_PLACE p{};
    EXPECT_EQ(battle_command_icon(i.who, i.code, &p), i.has) << i.who << "/" << int(i.code);
    if (i.has) {
      EXPECT_EQ(p.frame, i.frame);
      EXPECT_EQ(p.x, i.x);
      EXPECT_EQ(p.y, i.y);
    }
  }
  // The width is value / maximum of the full width, held between 0 and full; a maximum of 0 gives
  // the full bar, so 5 of 0 draws 100.
  struct Bar {
    int64_t value, maximum;
    int32_t width;
  } bars[] = {{0, 100, 0}, {50, 100, 50}, {100, 100, 100}, {5, 0, 100}, {150, 100, 100}, {-3, 100, 0},
              {15000000, 30000000, 50}};
  for (const Bar& b : bars) EXPECT_EQ(battle_bar_width(b.value, b.maximum, 100), b.width) << b.value;

  char command[BATTLE_HINT_LINE_SIZE], target[BATTLE_HINT_LINE_SIZE];
  // The highlighted name sits between ~C5 and ~C0, and the target line names the unit by its fight
  // name.
  battle_compose_hint(0, {0, kOwn, kFoe, 0xFFFF}, command, target);
  EXPECT_STREQ(command, "Use~C5 Physical~C0 Attack");
  EXPECT_STREQ(target, "Target~C5U900~C0");
  // The pet's change-pet hint takes its name from the pet list entry given by the argument, entry
  // 3.
  battle_compose_hint(1, {6, kOwn, 0, 3}, command, target);
  EXPECT_STREQ(command, "Use~C5 Change Pet~C0");
  EXPECT_STREQ(target, "Target~C5Rex~C0");
  battle_compose_hint(0, {6, kOwn, 0, 3}, command, target);  // the player has no 6
  EXPECT_STREQ(command, "");
  // Target 0 leaves the target line empty.
  battle_compose_hint(0, {1, kOwn, 0, 30}, command, target);
  EXPECT_STREQ(command, "Use~C5Skill 30~C0");
  EXPECT_STREQ(target, "");
  EXPECT_EQ(battle_skill_name(200), "");
  // Skill 30 targets side 1 and skill 2 side 0; a negative number reads as side 0.
  EXPECT_EQ(battle_skill_def(30).target_side, 1);
  EXPECT_EQ(battle_skill_def(2).target_side, 0);
  EXPECT_EQ(battle_skill_def(-1).target_side, 0);
  EXPECT_TRUE(skill_is_attack_skill(28));
  EXPECT_FALSE(skill_is_attack_skill(36));
  EXPECT_TRUE(skill_is_attack_skill(119));
  EXPECT_FALSE(skill_is_attack_skill(120));

  // Each frame composes the four lines the HUD shows; a side without its unit keeps none from
  // before.
  battle_commands.side[0].current = {0, kOwn, kFoe, 0xFFFF};
  battle_commands.side[1].current = {4, kPet, 0, 0xFFFF};
  battle_draw_command_text();
  EXPECT_STREQ(battle_hint_lines[0], "Use~C5 Physical~C0 Attack");
  EXPECT_STREQ(battle_hint_lines[1], "Target~C5U900~C0");
  EXPECT_STREQ(battle_hint_lines[2], "Use~C5 Defend~C0 command");
  // With the pet unit gone, its line is emptied rather than left holding the previous frame's
  // defend text.
  fight_units[1].in_use = 0;
  battle_draw_command_text();
  EXPECT_STREQ(battle_hint_lines[0], "Use~C5 Physical~C0 Attack");
  EXPECT_STREQ(battle_hint_lines[2], "");
  // Without the own unit, both player lines go empty as well.
  fight_units[0].in_use = 0;
  battle_draw_command_text();
  EXPECT_STREQ(battle_hint_lines[0], "");
  EXPECT_STREQ(battle_hint_lines[1], "");
}

}  // namespace

namespace {

// The cursor over the field follows the code of the side whose turn it is (the pet's only with a
// pet unit and a battle pet of the pet list): attack 3, a chosen skill 9, a chosen item 7,
// protect 10, capture 11, anything else 0.
TEST_F(BattleCommands, Cursor) {
  // One fixed mouse place for every case, so that only the commands differ.
  frame_input.mouse_x = 300;
  frame_input.mouse_y = 200;
  // 77 is the id SetUp gave pet list entry 3, so the pet's turn counts as having a battle pet.
  pet_state.active_id = 77;
  constexpr uint16_t kNone = BATTLE_ARGUMENT_NONE;
  struct Case {
    const char* why;
    uint8_t player_turn;
    bool pet_unit;
    uint8_t code;
    uint16_t argument;
    int32_t shape;
  } cases[] = {
      {"attack", 1, true, 0, kNone, 3},          {"skill not chosen", 1, true, 1, kNone, 0},
      {"skill chosen", 1, true, 1, 30, 9},       {"item not chosen", 1, true, 2, kNone, 0},
      {"item chosen", 1, true, 2, 5, 7},         {"protect", 1, true, 3, kNone, 10},
      {"defend", 1, true, 4, kNone, 0},          {"escape", 1, true, 5, kNone, 0},
      {"capture", 1, true, 11, kNone, 11},       {"none", 1, true, BATTLE_CODE_NONE, kNone, 0},
      {"the pet's attack", 0, true, 0, kNone, 3}, {"the pet's chosen skill", 0, true, 1, 44, 9},
      {"the pet's turn without its unit", 0, false, 0, kNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fight_units[1].in_use = c.pet_unit ? 1 : 0;
    battle_turn.player_turn = c.player_turn;
    // The other side holds a code of another shape, so that reading the wrong side shows.
    const int32_t who = c.player_turn ? 0 : 1;
    battle_commands.side[who].current = {c.code, who == 0 ? kOwn : kPet, 0, c.argument};
    battle_commands.side[1 - who].current = {who == 0 ? uint8_t{3} : uint8_t{4}, 0, 0, kNone};
    battle_update_cursor();
    EXPECT_EQ(battle_cursor_shape(), c.shape);
  }
  // The pet's turn with a battle pet id the pet list does not hold: 0, not the attack cursor.
  fight_units[1].in_use = 1;
  battle_turn.player_turn = 0;
  battle_commands.side[1].current = {0, kPet, 0, kNone};
  // 78 matches no pet list entry, and 0 is tried the same way.
  for (const uint32_t id : {78u, 0u}) {
    SCOPED_TRACE(id);
    pet_state.active_id = id;
    battle_update_cursor();
    EXPECT_EQ(battle_cursor_shape(), 0);
  }
  pet_state.active_id = 77;
  battle_update_cursor();
  EXPECT_EQ(battle_cursor_shape(), 3);
  // No player unit: 0 whatever the code.
  battle_turn.player_turn = 1;
  battle_commands.side[0].current = {0, kOwn, 0, kNone};
  battle_turn.player_slot = -1;
  battle_update_cursor();
  EXPECT_EQ(battle_cursor_shape(), 0);
}

// One call to the panel's media-run hook, as recordFlash saw it.
struct FlashRun {
  int32_t handle;
  std::string command;
  int32_t x, y;
};
// A function-local static, because recordFlash is a plain function pointer; SetUp clears it for
// each test.
std::vector<FlashRun>& flashRuns() {
  static std::vector<FlashRun> r;
  return r;
}
// Matches the hook's signature, keeps the handle, command and place, and reports success without
// drawing anything.
int32_t recordFlash(int32_t handle, const char* command, int32_t x, int32_t y, BITMAP16*, uint32_t, int32_t,
                    int32_t) {
  flashRuns().push_back({handle, command, x, y});
  return 0;
}

// The panel's part of the command phase on the back surface: each side's icon from the sent
// copy's code while there is one, else from the current code; the action flash above 98 %.
class BattleCommandPanel : public BattleCommands {
 protected:
  // Loads battle art from files the support helper writes, swaps in a blank 800 x 600 back surface
  // and the flash recorder, and takes the panel origin that icon places are relative to.
  void SetUp() override {
    BattleCommands::SetUp();
    veldra_test::writeBattleArt(dir);
    ASSERT_EQ(battle_load_graphics(), 0);
    // The real back surface is kept, so TearDown can free the test's surface and put the real one
    // back.
    saved_back_ = screen_back;
    screen_back = bitmap16_create(800, 600);
    battle_media_run = recordFlash;
    flashRuns().clear();
    hud_battle_panel_origin(&ox, &oy);
  }
  // Undoes SetUp in reverse order: the test surface is freed before the saved one returns, and the
  // default media run is restored before the graphics are freed.
  void TearDown() override {
    bitmap16_free(&screen_back);
    screen_back = saved_back_;
    battle_media_run = battle_media_run_default;
    battle_free_graphics();
    BattleCommands::TearDown();
  }
  // The 24 x 24 block at (x, y) of the back surface is menu frame f (-1: blank).
  bool iconAt(int32_t frame, int32_t x, int32_t y) const {
    // The reference block starts at 0, like the filled back surface, so frame -1 compares against
    // a blank block.
    BITMAP16* ref = bitmap16_create(24, 24);
    bitmap16_fill(ref, 0);
    if (frame >= 0) img256_draw(0, 0, battle_menu_frame(frame), ref);
    bool same = true;
    for (int32_t r = 0; r < 24; ++r)
      for (int32_t k = 0; k < 24; ++k) same = same && screen_back->rows[y + r][x + k] == ref->rows[r][k];
    bitmap16_free(&ref);
    return same;
  }
  int32_t ox = 0, oy = 0;
  BITMAP16* saved_back_ = nullptr;
};

TEST_F(BattleCommandPanel, IconFromTheSentCopyElseTheCurrentCode) {
  BATTLE_COMMAND_SIDE& me = battle_commands.side[0];
  me.current = {4, kOwn, 0, BATTLE_ARGUMENT_NONE};  // defend: frame 8 at (718, 33)
  me.sent_copy = {0, kOwn, kFoe, BATTLE_ARGUMENT_NONE};  // attack: frame 4 at (622, 33)
  // The two codes are placed at different spots, so a blank at one and an icon at the other shows
  // which command was drawn.
  bitmap16_fill(screen_back, 0);
  battle_draw_command_text();
  EXPECT_TRUE(iconAt(4, ox + 622, oy + 33));
  EXPECT_TRUE(iconAt(-1, ox + 718, oy + 33));
  // A none code in the sent copy means nothing was sent, so the current defend command shows
  // instead.
  me.sent_copy = {BATTLE_CODE_NONE, 0, 0, BATTLE_ARGUMENT_NONE};
  bitmap16_fill(screen_back, 0);
  battle_draw_command_text();
  EXPECT_TRUE(iconAt(-1, ox + 622, oy + 33));
  EXPECT_TRUE(iconAt(8, ox + 718, oy + 33));
}

TEST_F(BattleCommandPanel, ActionFlashAbove98) {
  battle_commands.side[0].current = {4, kOwn, 0, BATTLE_ARGUMENT_NONE};
  battle_commands.side[1].current = {4, kPet, 0, BATTLE_ARGUMENT_NONE};
  // Every flash must run the action media loaded for the battle.
  const int32_t action = battle_graphics.media[BATTLE_MEDIA_ACTION];
  struct Case {
    int32_t player, pet;
    bool player_flash, pet_flash;
  } cases[] = {{99, 98, true, false}, {98, 99, false, true}, {100, 100, true, true}, {0, 50, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.player << " / " << c.pet);
    battle_turn.countdown.percent[0] = c.player;
    battle_turn.countdown.percent[1] = c.pet;
    flashRuns().clear();
    battle_draw_command_text();
    bool player = false, pet = false;
    for (const FlashRun& r : flashRuns()) {
      ASSERT_EQ(r.handle, action);
      EXPECT_EQ(r.command, "MainCommand0");
      // All flashes share x 469. The player's is at y 67 and the pet's at y 126 from the panel
      // origin, and any other y is an error.
      EXPECT_EQ(r.x, ox + 469);
      if (r.y == oy + 67) player = true;
      else if (r.y == oy + 126) pet = true;
      else ADD_FAILURE() << "a flash at y " << r.y;
    }
    EXPECT_EQ(player, c.player_flash);
    EXPECT_EQ(pet, c.pet_flash);
  }
}

// A skill name of the record's whole 92 bytes makes a hint longer than the line: it is cut to
// the line's 79 bytes on a character boundary, never past it.
TEST_F(BattleCommands, HintWithALongSkillName) {
  std::string name;
  // 46 two-byte characters make 92 bytes.
  for (int i = 0; i < 46; ++i) name += "\xD6\xD0";
  ASSERT_EQ(name.size(), 92u);
  battle_skill_name_set(30, name);
  // Eight bytes beyond the line, prefilled with x, reveal any write past BATTLE_HINT_LINE_SIZE.
  char command[BATTLE_HINT_LINE_SIZE + 8], target[BATTLE_HINT_LINE_SIZE];
  std::memset(command, 'x', sizeof command);
  // The larger buffer is passed as the line-sized array the function takes.
  char (&line)[BATTLE_HINT_LINE_SIZE] = *reinterpret_cast<char (*)[BATTLE_HINT_LINE_SIZE]>(command);
  // The 6-byte prefix and 72 bytes of whole characters make 78 bytes plus the terminator, and the
  // closing ~C0 no longer fits.
  battle_compose_hint(0, {1, kOwn, kFoe, 30}, line, target);
  // "Use~C5" and 36 whole characters: the 37th would take bytes 78 and 79.
  EXPECT_EQ(std::string(command), "Use~C5" + name.substr(0, 72));
  // The bytes past the line must still be x, so nothing was written beyond it.
  for (size_t i = BATTLE_HINT_LINE_SIZE; i < sizeof command; ++i) EXPECT_EQ(command[i], 'x') << i;
  EXPECT_STREQ(target, "Target~C5U900~C0");
  // Through the frame's composition into the HUD's lines alike.
  skill_tables.player[0] = 30;
  battle_commands.side[0].current = {1, kOwn, kFoe, 30};
  battle_draw_command_text();
  EXPECT_EQ(std::string(battle_hint_lines[0]), "Use~C5" + name.substr(0, 72));
}

}  // namespace
