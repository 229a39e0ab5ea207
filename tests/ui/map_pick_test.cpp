// The mouse on the map: walking by clicking and holding on the ground, clicking characters, the
// target-pick modes, picking fight units, and the periodic reload of the other characters' looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/chat/chat_log.h"
#include "base/game/frame_input.h"
#include "base/game/game_main_state.h"
#include "base/items/bag_page.h"
#include "base/items/item_containers.h"
#include "base/record/record.h"
#include "base/state/chat_input_state.h"
#include "base/state/mouse_cursor.h"
#include "base/state/player_walk.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "engine/input/input.h"
#include "graphics/img256/scene_view_origin.h"
#include "items/stall/stall_prices.h"
#include "items/trade/trade_state.h"
#include "social/macro/macro_system.h"
#include "tests/support/scene_looks.h"
#include "tests/ui/game_screen_fixture.h"
#include "tools/curwrite/curwrite.h"
#include "ui/game_screen/battle_click.h"
#include "ui/game_screen/char_info.h"
#include "ui/game_screen/game_screen_pick.h"
#include "ui/game_screen/ground_click.h"
#include "ui/game_screen/pick_mode.h"
#include "ui/game_screen/scene_char_click.h"
#include "ui/game_screen/walk_sign.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/hud/hud_state.h"
#include "world/map/map_cells.h"
#include "world/scene/scene_effects.h"
#include "world/scene/scene_reload_others.h"

namespace {

using scene_test::kPlayerId;
using veldra_test::FakeMessage;

// The message id of the walk requests; sent(kWalk) picks them out of the fake world's sends.
constexpr uint32_t kWalk = 0x30001;
// The view's origin on the map in most cases: the player (at 1000,1000) stands at (500,300).
constexpr SCENE_VIEW_ORIGIN kOrigin = {500, 700};

// Puts the player at (1000,1000) under the usual view origin and gives the scene the NPC looks it
// loads.
class MapPickBase : public ui_test::GameScreenTest {
 protected:
  // Writes the ten look files, fixes the view origin and adds the player. The sends are cleared
  // last, so each test counts only the messages its own clicks cause.
  void SetUp() override {
    GameScreenTest::SetUp();  // a 2000 x 2000 map of 20 x 20 cells
    // The start-up media bring an "npc" folder beside the looks' "NPC": the looks go in both.
    for (int look = 0; look < 10; ++look) {
      char name[40];
      // Look 5, for example, becomes "npc/NPC005a.MDA".
      std::snprintf(name, sizeof name, "npc/NPC%03da.MDA", look);
      dir.write(name, veldra_test::sceneLookBytes(40, {}));
    }
    // Set before the player is added, so that map (1000,1000) minus (500,700) puts the player on
    // screen at (500,300).
    scene_view_origin = kOrigin;
    ASSERT_GE(addPlayer(1000, 1000), 0);
    world->sends.clear();
  }

  // One frame's mouse over the scene, without zoom (the raw position is the scaled one).
  static void mouse(uint8_t event, int32_t x, int32_t y, uint32_t time) {
    // The raw and the scaled position get the same value, so the click code sees the scene at a
    // scale of one.
    frame_input.frame_time = time;
    frame_input.event_code = event;
    frame_input.raw_mouse_x = frame_input.mouse_x = x;
    frame_input.raw_mouse_y = frame_input.mouse_y = y;
  }
  // The ground at a map point, through the screen position the view origin gives it.
  static void ground(uint8_t event, int32_t map_x, int32_t map_y, uint32_t time) {
    // Screen = map - origin. With kOrigin, map (1100,1200) becomes screen (600,500).
    const int32_t x = map_x - scene_view_origin.x, y = map_y - scene_view_origin.y;
    mouse(event, x, y, time);
    hud_click_ground(x, y);
  }

  // Keeps the order in which the messages were sent, so the walk requests can be matched one by
  // one.
  std::vector<FakeMessage> sent(uint32_t id) const {
    std::vector<FakeMessage> out;
    for (const FakeMessage& m : world->sends)
      if (m.id == id) out.push_back(m);
    return out;
  }

  // The walk request's 12 bytes for the player to (x, y).
  static std::vector<uint8_t> walkBytes(uint16_t x, uint16_t y) {
    // Little-endian fields: the id's low 16 bits with two zero bytes above them (enough for
    // kPlayerId, 1001), then x and y as 16-bit values, then a 1 and three zeros. For example, x
    // 1178 (0x049A) becomes the bytes 0x9A, 0x04.
    return {kPlayerId & 0xFF, (kPlayerId >> 8) & 0xFF, 0, 0, static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8),
            static_cast<uint8_t>(y), static_cast<uint8_t>(y >> 8), 1, 0, 0, 0};
  }

  // Cells are 20 px and stored row by row, cells_across to a row. OR-ing keeps the cell's other
  // bits, and callers pass cells inside the map.
  static void block(int32_t cx, int32_t cy) {
    map_record.cells[static_cast<size_t>(cy) * static_cast<size_t>(map_record.cells_across) + static_cast<size_t>(cx)] |=
        MAP_CELL_BLOCKED;
  }

  // Callers compare this count before and after a click, so events queued earlier in the run don't
  // matter.
  static int32_t macroEvents(int32_t event) {
    int32_t n = 0;
    for (int32_t e : macro_queued_events()) n += e == event;
    return n;
  }
};

// Scene characters beside the player (Hero, look 5, at 1000,1000).
constexpr uint32_t kAnn = 2001, kSid = 2002;
// Ids built on scene_test's NPC and pet markers; the cases below rely on the scene treating Near
// and Far as NPCs and Pup as a pet.
constexpr uint32_t kNear = scene_test::kNpc | 1, kFar = scene_test::kNpc | 2, kPetOf = scene_test::kPet | 1;

// Adds two players, two NPCs at the edge of the talk distance and a pet around the player.
class MapPick : public MapPickBase {
 protected:
  void SetUp() override {
    MapPickBase::SetUp();
    ASSERT_GE(scene_add_char(record(kAnn, "Ann", 2, 1100, 1000)), 0);
    ASSERT_GE(scene_add_char(record(kSid, "Sid", 3, 1150, 1000)), 0);
    // 1299 - 1000 = 299 px, just under the 300 px talk limit; Far, 300 px below, sits exactly on
    // it.
    ASSERT_GE(scene_add_char(record(kNear, "Near", 1, 1299, 1000)), 0);  // 299 px away
    ASSERT_GE(scene_add_char(record(kFar, "Far", 1, 1000, 1300)), 0);    // 300 px away
    ASSERT_GE(scene_add_char(record(kPetOf, "Pup", 4, 1050, 1000)), 0);
    // Set after adding, so it replaces whatever flags the record gave Sid.
    chars(kSid).flags = SCENE_FLAG_STALL;
    world->sends.clear();
  }
  // Returns a reference, so the cases can change a character's flags, posture or look in place.
  static SCENE_CHAR& chars(uint32_t id) { return scene_chars[scene_find_char(id)]; }

  // The HUD's call for the character under the mouse.
  static void click(uint32_t id, uint8_t event) {
    // Stands in for the HUD's hit test. The mouse goes to (500,300), the player's screen spot, and
    // keeps the current frame time so no throttle moves.
    PICK_CHAR_INDEX = scene_find_char(id);
    mouse(event, 500, 300, frame_input.frame_time);
    hud_click_scene_char();
  }

  // The defaulted == lets whole vectors of lines be compared in one check.
  struct Line {
    int32_t channel;
    uint32_t sender;
    std::string text;
    bool operator==(const Line&) const = default;
  };
  // The last n chat log lines, oldest first.
  static std::vector<Line> lastLines(int32_t n) {
    std::vector<Line> out;
    // Walks k from n down to 1 so the oldest line comes first. Adding CHAT_LOG_LINES before the
    // modulo keeps head - k from going negative when the ring has wrapped. Values of k past the
    // log's count are skipped, so a short log gives fewer than n lines.
    for (int32_t k = n; k >= 1; --k) {
      if (k > chat_log_count()) continue;
      const CHAT_LINE& l = chat_log.lines[(chat_log.head - k + CHAT_LOG_LINES) % CHAT_LOG_LINES];
      out.push_back({l.channel, l.sender, l.text});
    }
    return out;
  }

  std::vector<std::string> sentIds() const {
    std::vector<std::string> out;
    for (const FakeMessage& m : world->sends) {
      char text[40];
      // For example, id 0x120004 with arg 2002 gives "0x120004 2002", the form the case tables
      // expect.
      std::snprintf(text, sizeof text, "%#x %d", m.id, m.arg);
      out.emplace_back(text);
    }
    return out;
  }
};

// Covers walking by holding the button, single releases across the gating conditions, blocked
// targets, the left press and the right release.
TEST_F(MapPick, Walk) {
  {
    SCOPED_TRACE("holding the left button for a second, the mouse moving");
    std::vector<std::vector<uint8_t>> expected;
    // Frames 20 ms apart: a request at 0, 260, 520 and 780 ms, each at least 250 ms after the last.
    for (uint32_t t = 0; t < 1000; t += 20) {
      // x grows one pixel every 10 ms, so the request at 780 ms asks for 1178.
      const int32_t x = 1100 + static_cast<int32_t>(t / 10);
      if (t == 0 || t == 260 || t == 520 || t == 780) expected.push_back(walkBytes(static_cast<uint16_t>(x), 1200));
      // Event 242 is what this block's trace calls holding the left button.
      ground(242, x, 1200, 5000 + t);
    }
    const std::vector<FakeMessage> walks = sent(kWalk);
    ASSERT_EQ(walks.size(), 4u);
    for (size_t i = 0; i < walks.size(); ++i) {
      EXPECT_EQ(walks[i].arg, static_cast<int32_t>(kPlayerId));
      EXPECT_EQ(walks[i].payload, expected[i]) << i;
    }
    EXPECT_EQ(player_walk.by_mouse, 1);
    const SCENE_CHAR& p = of(kPlayerId);
    // The target is the last request's point (1178), not the last frame's (1198), because frames
    // inside the throttle send nothing.
    EXPECT_EQ(p.target_x, 1178);
    EXPECT_EQ(p.target_y, 1200);
    EXPECT_EQ(p.walking, 1);
    EXPECT_EQ(scene_effects[WALK_SIGN_SLOT].shown, 1);
    EXPECT_EQ(scene_effects[WALK_SIGN_SLOT].x, 1178);
    EXPECT_EQ(scene_effects[WALK_SIGN_SLOT].handle, map_point_handle);
  }

  // Screen positions (the raw mouse is the scaled one) over a view origin.
  struct Case {
    const char* name;
    void (*setup)();
    uint8_t event;
    int32_t x, y;
    bool walks;
    SCENE_VIEW_ORIGIN origin;
  };
  // The player stands at screen (500,300). A release at (540,260) is 40 px off on both axes,
  // within two 20 px cells, so no walk; 541 or 341 is one pixel past that. Origin (600,700) turns
  // (500,300) into map (1100,1000). Origin x 1500 turns screen x 500 into map x 2000, beyond the
  // 2000 px map. At time 9000 the walk goes through only when throttle_time is 9000 or less.
  const Case cases[] = {
      {"a release within two cells on both axes", [] {}, 245, 540, 260, false, kOrigin},
      {"a release just beyond two cells across", [] {}, 245, 541, 300, true, kOrigin},
      {"a release just beyond two cells down", [] {}, 245, 460, 341, true, kOrigin},
      {"the view origin moves the map point", [] {}, 245, 500, 300, true, {600, 700}},
      {"over the bottom bar (raw y 566)", [] {}, 245, 700, 566, false, kOrigin},
      {"just above the bottom bar (raw y 565)", [] {}, 245, 700, 565, true, kOrigin},
      {"outside the map", [] {}, 245, 500, 300, false, {1500, 700}},
      {"the bank open", [] { window_slots[WindowKind::Bank] = 20; }, 245, 700, 500, false, kOrigin},
      {"the own stall open", [] { window_slots[WindowKind::OwnStall] = 20; }, 245, 700, 500, false, kOrigin},
      {"a stall browsed", [] { window_slots[WindowKind::StallBrowse] = 20; }, 242, 700, 500, false, kOrigin},
      {"a move without the walk-by-mouse flag", [] {}, 241, 700, 500, false, kOrigin},
      {"a move with the walk-by-mouse flag", [] { player_walk.by_mouse = 1; }, 241, 700, 500, true, kOrigin},
      {"no event with the walk-by-mouse flag", [] { player_walk.by_mouse = 1; }, 0, 700, 500, true, kOrigin},
      {"a release inside the throttle", [] { player_walk.throttle_time = 9001; }, 245, 700, 500, false, kOrigin},
      {"a release as the throttle ends", [] { player_walk.throttle_time = 9000; }, 245, 700, 500, true, kOrigin},
  };
  // Each case resets the sends, the walk state, the windows and the origin, so no case leans on
  // the one before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world->sends.clear();
    player_walk = PLAYER_WALK{};
    window_slots_reset();
    scene_view_origin = c.origin;
    c.setup();
    const int32_t macros = macroEvents(12);
    mouse(c.event, c.x, c.y, 9000);
    hud_click_ground(c.x, c.y);
    const std::vector<FakeMessage> walks = sent(kWalk);
    ASSERT_EQ(walks.size(), c.walks ? 1u : 0u);
    if (!c.walks) continue;
    // The request goes to the screen point plus the case's origin.
    EXPECT_EQ(walks[0].payload, walkBytes(static_cast<uint16_t>(c.x + c.origin.x), static_cast<uint16_t>(c.y + c.origin.y)));
    // The next request is held back until 9000 + 250.
    EXPECT_EQ(player_walk.throttle_time, 9250u);
    // Only a release (245) queues macro event 12; a move or an empty event with the walk flag
    // walks without one.
    EXPECT_EQ(macroEvents(12) - macros, c.event == 245 ? 1 : 0);
  }
  // With this origin, map point 1510 lies at screen 310 on both axes.
  scene_view_origin = {1200, 1200};  // the blocked cells below lie in view
  window_slots_reset();

  {
    SCOPED_TRACE("a blocked cell walks to a free point near it");
    // Cell 75 covers 1500 to 1519 on each axis, so the click at 1510 lands in it.
    block(75, 75);
    world->sends.clear();
    player_walk = PLAYER_WALK{};
    ground(245, 1510, 1510, 20000);
    const std::vector<FakeMessage> walks = sent(kWalk);
    ASSERT_EQ(walks.size(), 1u);
    const SCENE_CHAR& p = of(kPlayerId);
    EXPECT_FALSE(p.target_x == 1510 && p.target_y == 1510);
    EXPECT_LE(std::abs(p.target_x - 1510), 200);
    EXPECT_LE(std::abs(p.target_y - 1510), 200);
    EXPECT_NE(map_cell_is_blocked(p.target_x / 20, p.target_y / 20), 0);
    EXPECT_EQ(walks[0].payload, walkBytes(p.target_x, p.target_y));
    // The sign stands where the mouse clicked.
    EXPECT_EQ(scene_effects[WALK_SIGN_SLOT].x, 1510);
    EXPECT_EQ(scene_effects[WALK_SIGN_SLOT].y, 1510);
  }
  {
    SCOPED_TRACE("a blocked cell with nothing free near it is walked to as it is");
    // 31 x 31 blocked cells cover 1200 to 1819 on each axis, more than 200 px on every side of
    // 1510, so there is no free point to move to.
    for (int32_t cy = 60; cy <= 90; ++cy)
      for (int32_t cx = 60; cx <= 90; ++cx) block(cx, cy);
    world->sends.clear();
    player_walk = PLAYER_WALK{};
    ground(245, 1510, 1510, 30000);
    const std::vector<FakeMessage> walks = sent(kWalk);
    ASSERT_EQ(walks.size(), 1u);
    EXPECT_EQ(walks[0].payload, walkBytes(1510, 1510));
  }
  {
    SCOPED_TRACE("a left press stops the walk by mouse");
    world->sends.clear();
    // A walk by mouse in progress with a waypoint set, which the press must undo.
    player_walk = PLAYER_WALK{1, 0, 7, 0};
    // Event 244 is a left press; it clears the walk without sending anything.
    ground(244, 1300, 1300, 40000);
    EXPECT_EQ(player_walk.by_mouse, 0);
    EXPECT_EQ(player_walk.changed_time, 40000u);
    EXPECT_EQ(player_walk.next_waypoint, 0);
    EXPECT_TRUE(world->sends.empty());
  }
  {
    SCOPED_TRACE("a right release closes the front window");
    // Missions is added after Party, so it is the front window and the only one the right release
    // closes.
    window_slots[WindowKind::Party] = window_add(0, 0, 100, 100, nullptr, nullptr, 0, 0);
    window_slots[WindowKind::Missions] = window_add(0, 0, 100, 100, nullptr, nullptr, 0, 0);
    ground(248, 1300, 1300, 41000);
    EXPECT_EQ(window_slots[WindowKind::Missions], -1);
    EXPECT_GE(window_slots[WindowKind::Party], 10);
    EXPECT_TRUE(world->sends.empty());
  }
}


// Covers clicks on characters, the character card, the pick modes, the record mirror and the
// inputs that must pick nothing.
TEST_F(MapPick, CharsAndModes) {
  {
    SCOPED_TRACE("a left click on a player with a stall: its goods, when the player may browse");
    struct Case {
      const char* name;
      void (*setup)();
      bool goods;
    };
    const Case cases[] = {
        {"every condition met", [] {}, true},
        {"the target has no stall", [] { chars(kSid).flags = 0; }, false},
        {"the player sits (posture 3)", [] { chars(kPlayerId).posture = 3; }, false},
        {"the player is a party member", [] { chars(kPlayerId).flags = SCENE_FLAG_PARTY_MEMBER; }, false},
        {"the player runs a stall", [] { chars(kPlayerId).flags = SCENE_FLAG_STALL; }, false},
    };
    // The own stall's set-up window, hidden: the card's click shows it again.
    window_slots[WindowKind::OwnStall] = window_add(0, 0, 100, 100, nullptr, nullptr, 0, 0);
    // The flags and posture are restored first in each case, because a case's setup changes shared
    // characters.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      chars(kSid).flags = SCENE_FLAG_STALL;
      chars(kPlayerId).flags = 0;
      chars(kPlayerId).posture = 0;
      c.setup();
      // Hidden again in every case, so the cases that show the card can prove that the card's
      // click showed the window.
      stall_set_window_hidden(true);
      world->sends.clear();
      chat_log_reset();
      call_log_clear();
      click(kSid, 245);
      if (c.goods) {
        // The goods request goes out with Sid's id 2002 as its arg.
        EXPECT_EQ(sentIds(), std::vector<std::string>{"0x120004 2002"});
        EXPECT_EQ(chat_log_count(), 0);
        // The click is used up: the next frame's sample of the input module finds no event.
        EXPECT_EQ(frame_input.event_code, 0);
        EXPECT_EQ(input_get_event_u8(), 0);
      } else {
        EXPECT_TRUE(world->sends.empty());
        // Five lines: ID, gender, race, title and name, the same lines the card block below
        // checks.
        EXPECT_EQ(chat_log_count(), 5) << "the character's card instead";
        EXPECT_FALSE(stall_window_is_hidden());
      }
    }
    window_remove(window_slots[WindowKind::OwnStall], 0);
    window_slots[WindowKind::OwnStall] = -1;
    chars(kPlayerId).flags = 0;
    chars(kPlayerId).posture = 0;
  }
  {
    SCOPED_TRACE("a left click on an NPC talks to it from nearer than 300 px");
    world->sends.clear();
    // Far is exactly 300 px away, which is not nearer than 300, so nothing is sent.
    click(kFar, 245);
    EXPECT_TRUE(world->sends.empty());
    chars(kPlayerId).flags = SCENE_FLAG_PARTY_MEMBER;
    click(kNear, 245);
    EXPECT_TRUE(world->sends.empty()) << "a party member does not talk";
    chars(kPlayerId).flags = 0;
    click(kNear, 245);
    ASSERT_EQ(sentIds(), std::vector<std::string>{"0x40002 -2147483647"});
    // The talk request's payload is four zero bytes.
    EXPECT_EQ(world->sends[0].payload, (std::vector<uint8_t>{0, 0, 0, 0}));
    world->sends.clear();
    // A release on the pet and a move (241) over the NPC both have to pass without a send.
    click(kPetOf, 245);
    click(kNear, 241);
    EXPECT_TRUE(world->sends.empty()) << "a pet, or no release";
  }
  {
    SCOPED_TRACE("a right click on another player makes it the whisper target");
    chat_log_reset();
    int32_t before = macroEvents(13);
    // The player itself, an NPC and a pet are ignored by the right click, so neither a chat line
    // nor a macro event appears.
    for (uint32_t id : {kPlayerId, kNear, kPetOf}) click(id, 248);
    EXPECT_EQ(chat_log_count(), 0);
    EXPECT_EQ(macroEvents(13), before);
    click(kAnn, 248);
    EXPECT_EQ(chat_input_state.target_id, static_cast<int32_t>(kAnn));
    EXPECT_STREQ(chat_input_state.target_name, "Ann");
    // The notice goes on channel 7 with sender 0, and macro event 13 is queued once.
    EXPECT_EQ(lastLines(1), (std::vector<Line>{{7, 0, "#R The target to whisper is set to be: #N(#YAnn#N)#G2001"}}));
    EXPECT_EQ(macroEvents(13), before + 1);
  }
  {
    SCOPED_TRACE("a character's card for looks 0 to 9");
    // The race follows look / 2, so looks 8 and 9 give an empty race.
    const char* races[] = {"Human", "Human", "Centaur", "Centaur", "Mage", "Mage", "Borg", "Borg", "", ""};
    for (int32_t look = 0; look < 10; ++look) {
      SCOPED_TRACE(look);
      chars(kAnn).look = look;
      std::snprintf(chars(kAnn).title, sizeof chars(kAnn).title, "Brave");
      // Set so the check below can see that showing the card stops a walk by mouse.
      player_walk.by_mouse = 1;
      chat_log_reset();
      player_show_char_info(scene_find_char(kAnn));
      EXPECT_EQ(player_walk.by_mouse, 0);
      // The ID line is on channel 7 and the others on 99, each with Ann as sender; the gender
      // follows the look's parity (even is Male).
      const std::vector<Line> expected = {
          {7, kAnn, " ID \xA3\xBA" "2001"},
          {99, kAnn, std::string("Gender: ") + (look % 2 == 0 ? "Male" : "Female")},
          {99, kAnn, std::string("Race: ") + races[look]},
          {99, kAnn, "Title: Brave"},
          {99, kAnn, "Name: Ann"},
      };
      EXPECT_EQ(lastLines(5), expected);
    }
    chat_log_reset();
    // -1 and count fall just outside the scene's indices, so nothing is logged.
    for (int32_t index : {-1, scene_chars.count}) player_show_char_info(index);
    EXPECT_EQ(chat_log_count(), 0) << "an index outside the scene";
  }
  {
    SCOPED_TRACE("the pick modes");
    struct Case {
      const char* name;
      int32_t mode;
      uint32_t target;
      std::string outcome;  // the send "id arg" or the operation called; empty: the mode stays on
    };
    const Case cases[] = {
        {"party: another player", PICK_PARTY_INVITE, kAnn, "0x30031 2001"},
        {"party: the player itself", PICK_PARTY_INVITE, kPlayerId, "0x30030 1001"},
        {"party: a player with a stall", PICK_PARTY_INVITE, kSid, ""},
        {"party: an NPC", PICK_PARTY_INVITE, kNear, ""},
        {"party: a pet", PICK_PARTY_INVITE, kPetOf, ""},
        {"attack: another player", PICK_ATTACK, kAnn, "0xc000f 2001"},
        {"attack: an NPC", PICK_ATTACK, kNear, "0x40002 -2147483647"},
        {"attack: the player itself", PICK_ATTACK, kPlayerId, ""},
        {"attack: a pet", PICK_ATTACK, kPetOf, ""},
        {"attack: a player with a stall", PICK_ATTACK, kSid, ""},
        {"give: another player", PICK_GIVE, kAnn, "give window"},
        {"give: a player with a stall", PICK_GIVE, kSid, "give window"},
        {"give: an NPC", PICK_GIVE, kNear, "give window"},
        {"give: the player itself", PICK_GIVE, kPlayerId, ""},
        {"give: a pet", PICK_GIVE, kPetOf, ""},
        {"trade: another player", PICK_TRADE, kAnn, "0x80001 2001"},
        {"trade: an NPC", PICK_TRADE, kNear, ""},
        {"trade: a player with a stall", PICK_TRADE, kSid, ""},
        {"trade: the player itself", PICK_TRADE, kPlayerId, ""},
        {"friend: another player", PICK_ADD_FRIEND, kAnn, "0x30017 "},
        {"friend: a player with a stall", PICK_ADD_FRIEND, kSid, "0x30017 "},
        {"friend: an NPC", PICK_ADD_FRIEND, kFar, ""},
        {"friend: the player itself", PICK_ADD_FRIEND, kPlayerId, ""},
    };
    // The cursor shapes of the modes.
    auto shapeOf = [](int32_t mode) {
      // The cursor each mode shows every frame while it waits for a target.
      switch (mode) {
        case PICK_PARTY_INVITE: return 2;
        case PICK_ATTACK: return 3;
        case PICK_GIVE: return 4;
        case PICK_TRADE: return 5;
        default: return 6;
      }
    };
    // The cursor files are written beside the start-up media so that mouse_cursors_load finds a
    // full set.
    for (int n = 0; n < curwrite::kCursorSetSize; ++n) {
      const std::vector<uint8_t> bytes = curwrite::cursorSetFile(n);
      dir.write("system/MOUSE" + std::to_string(n) + ".ani", std::string(bytes.begin(), bytes.end()));  // beside the start-up media
    }
    mouse_cursors_load();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      world->sends.clear();
      call_log_clear();
      set_mouse_cursor(0);
      // Cleared so a target left over from the last case can't pass the checks below.
      pick_give_target = pick_trade_partner = 0;
      trade_state.partner_id = 0;
      // Without this, the give pick would send a bag list request first and done[0] would not be
      // the pick's outcome.
      item_containers().pages[bag_page].loaded = 1;  // no list request before the pick's own
      PICK_MODE = c.mode;
      hitFill();
      // hitFill clears the hit map; the target's index then fills the rectangle (300..340,
      // 200..260) that the mouse at (320,230) falls in.
      hitRect(300, 200, 340, 260, static_cast<uint16_t>(scene_find_char(c.target)));
      mouse(245, 320, 230, frame_input.frame_time);
      // No key this frame, so only the mouse event is handled.
      frame_input.scan_code = 0;
      game_screen_pick_update();
      EXPECT_EQ(frame_input.event_code, 0) << "the input is consumed";
      std::vector<std::string> done = sentIds();
      // Opening the give window counts as the outcome. Removing it keeps the next case from
      // finding it open.
      if (window_slots[WindowKind::Give] >= 0) {
        done.insert(done.begin(), "give window");
        window_remove(window_slots[WindowKind::Give], 0);
        window_slots[WindowKind::Give] = -1;
      }
      if (c.outcome.empty()) {
        EXPECT_TRUE(done.empty());
        EXPECT_EQ(PICK_MODE, c.mode) << "an unfit target keeps the mode on";
        EXPECT_EQ(mouse_cursor_state.current, shapeOf(c.mode)) << "the mode's cursor every frame";
        continue;
      }
      ASSERT_FALSE(done.empty());
      // Only a prefix is compared: "0x30017 " checks just the id, and the friend case checks arg
      // and payload below.
      EXPECT_EQ(done[0].substr(0, c.outcome.size()), c.outcome);
      EXPECT_EQ(PICK_MODE, PICK_NONE);
      EXPECT_EQ(mouse_cursor_state.current, 0);
      // No pick mode may leave an attack target behind.
      EXPECT_EQ(pick_attack_target, 0u);
      if (c.mode == PICK_GIVE) {
        EXPECT_EQ(pick_give_target, c.target);
      }
      if (c.mode == PICK_TRADE) {
        EXPECT_EQ(pick_trade_partner, c.target);
      }
      if (c.mode == PICK_ADD_FRIEND) {
        EXPECT_EQ(world->sends.back().arg, int32_t(c.target));
        EXPECT_EQ(world->sends.back().payload, (std::vector<uint8_t>{0, 0, 0, 0}));
      }
    }
  }
  {
    SCOPED_TRACE("the give pick is recorded for the replay");
    // With mirroring on, the give pick is also sent as a record whose payload must hold Ann's id.
    record_state.mirror = 1;
    world->sends.clear();
    PICK_MODE = PICK_GIVE;
    hitFill();
    hitRect(300, 200, 340, 260, static_cast<uint16_t>(scene_find_char(kAnn)));
    mouse(245, 320, 230, frame_input.frame_time);
    game_screen_pick_update();
    record_state.mirror = 0;
    ASSERT_EQ(world->sends.size(), 1u);
    const std::vector<uint8_t>& p = world->sends[0].payload;
    // 2001 is 0x07D1, so the bytes are 0xD1, 0x07, 0, 0.
    const uint8_t id[4] = {kAnn & 0xFF, kAnn >> 8, 0, 0};
    EXPECT_NE(std::search(p.begin(), p.end(), id, id + 4), p.end()) << "the picked id in the record";
  }
  {
    SCOPED_TRACE("ground, the HUD, a window, off the screen, a stale index: no pick; a right release ends");
    // One past the last character, an index that no longer names anyone.
    const int32_t stale = scene_chars.count;
    // Each hit value that is not a character keeps the mode on and sends nothing.
    for (uint16_t value : {HIT_GROUND, HIT_BOTTOM_BAR, HIT_WINDOW, static_cast<uint16_t>(stale)}) {
      world->sends.clear();
      PICK_MODE = PICK_PARTY_INVITE;
      hitFill(value);
      mouse(245, 320, 230, frame_input.frame_time);
      game_screen_pick_update();
      EXPECT_TRUE(world->sends.empty()) << value;
      EXPECT_EQ(PICK_MODE, PICK_PARTY_INVITE) << value;
    }
    hitFill(static_cast<uint16_t>(scene_find_char(kAnn)));
    // The hit map holds Ann everywhere and the scaled y lies inside it, but the raw y of 600 alone
    // keeps the pick from happening.
    mouse(245, 320, 600, frame_input.frame_time);  // raw y off the screen
    frame_input.mouse_y = 230;
    game_screen_pick_update();
    EXPECT_TRUE(world->sends.empty());
    // A right release ends the mode without a send and consumes the event.
    mouse(248, 320, 230, frame_input.frame_time);
    game_screen_pick_update();
    EXPECT_EQ(PICK_MODE, PICK_NONE);
    EXPECT_TRUE(world->sends.empty());
    EXPECT_EQ(frame_input.event_code, 0);
  }
  {
    SCOPED_TRACE("a stale index does nothing");
    world->sends.clear();
    chat_log_reset();
    // Stands in for a hit test whose index outlived its character.
    PICK_CHAR_INDEX = scene_chars.count;
    mouse(245, 500, 300, frame_input.frame_time);
    hud_click_scene_char();
    EXPECT_TRUE(world->sends.empty());
    EXPECT_EQ(chat_log_count(), 0);
  }
}


// Covers how fight units are picked for the player and the pet, the one-time report of a leaving
// unit, and the reload deadline.
TEST_F(MapPick, BattleUnitsAndReload) {
  constexpr uint32_t kMe = 501, kPup = 502, kFoe = 601, kFoe2 = 602;
  // Slots 2 and 3 hold the player and the pet, 10 and 11 the enemies, and the player's turn comes
  // first.
  auto fresh = [] {
    fight_units_clear();
    battle_turn_reset();
    battle_commands_reset();
    in_battle_flag = 1;
    unit(2, kMe);
    unit(3, kPup);
    unit(10, kFoe);
    unit(11, kFoe2);
    battle_turn.player_slot = 2;
    battle_turn.pet_slot = 3;
    battle_turn.player_turn = 1;
  };
  auto click = [](int32_t slot, uint8_t event) {
    PICK_CHAR_INDEX = slot;
    mouse(event, 400, 200, frame_input.frame_time);
    battle_click_unit();
  };
  // References to the current commands, read again after every click.
  const BATTLE_COMMAND& me = battle_commands.side[BATTLE_WHO_PLAYER].current;
  const BATTLE_COMMAND& pup = battle_commands.side[BATTLE_WHO_PET].current;
  struct Case {
    const char* name;
    void (*setup)();
    int32_t slot;
    uint8_t event;
    uint8_t me_code, pup_code;
    uint32_t me_target, pup_target;
    uint8_t turn;
  };
  // In these cases, code 0 goes with an attack and 255 with no command. The turn goes from player
  // (1) to pet (0) once a command is chosen, and stays with the player when there is no pet. A
  // right release only switches the turn.
  const Case cases[] = {
      {"the player attacks the clicked enemy, then the pet is commanded", [] {}, 10, 245, 0, 255, kFoe, 0, 0},
      {"the pet attacks, then the player is commanded", [] { battle_turn.player_turn = 0; }, 11, 245, 255, 0, 0, kFoe2,
       1},
      {"the player on itself: a target, no attack", [] {}, 2, 245, 255, 255, kMe, 0, 0},
      {"the pet on itself: a target, no attack", [] { battle_turn.player_turn = 0; }, 3, 245, 255, 255, 0, kPup, 1},
      {"a chosen command keeps its code",
       [] { battle_command_store(BATTLE_WHO_PLAYER, 1, kMe); }, 10, 245, 1, 255, kFoe, 0, 0},
      {"without a pet the player stays commanded", [] { fight_units[3].in_use = 0; }, 10, 245, 0, 255, kFoe, 0, 1},
      {"a pet slot among the enemies is no pet", [] { battle_turn.pet_slot = 10; }, 11, 245, 0, 255, kFoe2, 0, 1},
      {"without the player's unit nothing", [] { fight_units[2].in_use = 0; }, 10, 245, 255, 255, 0, 0, 1},
      {"the pet's turn without a pet: nothing",
       [] {
         battle_turn.player_turn = 0;
         fight_units[3].in_use = 0;
       },
       10, 245, 255, 255, 0, 0, 0},
      {"a slot no longer in use", [] { fight_units[10].in_use = 0; }, 10, 245, 255, 255, 0, 0, 1},
      {"a value beyond the units", [] {}, 20, 245, 255, 255, 0, 0, 1},
      {"a right release turns to the pet", [] {}, 10, 248, 255, 255, 0, 0, 0},
      {"a right release turns to the player", [] { battle_turn.player_turn = 0; }, 10, 248, 255, 255, 0, 0, 1},
      {"a right release without a pet", [] { fight_units[3].in_use = 0; }, 10, 248, 255, 255, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    c.setup();
    world->sends.clear();
    click(c.slot, c.event);
    EXPECT_EQ(me.code, c.me_code);
    EXPECT_EQ(pup.code, c.pup_code);
    EXPECT_EQ(me.target, c.me_target);
    EXPECT_EQ(pup.target, c.pup_target);
    // The actor is checked only where an attack was set.
    if (c.me_code == 0) {
      EXPECT_EQ(me.actor, kMe);
    }
    if (c.pup_code == 0) {
      EXPECT_EQ(pup.actor, kPup);
    }
    EXPECT_EQ(battle_turn.player_turn, c.turn);
    EXPECT_TRUE(world->sends.empty());
  }
  {
    SCOPED_TRACE("a unit leaving the battle is reported once");
    fresh();
    // The first click on 10 reports kFoe and clears the 0x80000 bit, leaving 0x8000. The second
    // click then sends nothing, and unit 11, without 0x8000, sends nothing either.
    fight_units[10].removal = 2;
    fight_units[10].flags = 0x8000 | 0x80000;
    fight_units[11].removal = 2;
    fight_units[11].flags = 0x80000;
    click(10, 245);
    click(10, 245);
    click(11, 245);
    ASSERT_EQ(world->sends.size(), 1u);
    EXPECT_EQ(world->sends[0].id, 0x130004u);
    EXPECT_EQ(world->sends[0].arg, static_cast<int32_t>(kFoe));
    EXPECT_TRUE(world->sends[0].payload.empty());
    EXPECT_EQ(fight_units[10].flags, 0x8000u);
  }
  // The reload below runs outside a battle.
  in_battle_flag = 0;
  {
    SCOPED_TRACE("the other characters' looks are reloaded every 10 s");
    frame_input.frame_time = 123456;
    scene_reload_others();
    // The deadline is the frame time plus 10000 ms: 123456 + 10000 = 133456.
    EXPECT_EQ(scene_refresh_deadline, 133456u);
  }
}

}  // namespace
