// The scene's frame: the depth order, which characters are drawn with which command and blit
// flags, the signs around them, map objects, effect slots and the hover blink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "base/state/debug_flags.h"
#include "base/state/player_state.h"
#include "base/windows/hit_map.h"
#include "base/windows/message_box.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/sprite_state.h"
#include "tests/support/ppm_dump.h"
#include "tests/world/scene_draw_fixture.h"
#include "world/scene/depth_list.h"
#include "world/scene/scene_draw_parts.h"
#include "world/scene/scene_effects.h"

namespace scene_test {
namespace {

// Counts the in-use message slots whose text matches exactly, so a test can tell a box shown once
// from one shown for every failure.
int count_windows(const char* text) {
  int n = 0;
  for (const MESSAGE_SLOT& s : message_slots) n += s.in_use && std::strcmp(s.text, text) == 0;
  return n;
}

using DepthList = SceneDrawTest;

// The list must sort stably on the key alone: entries with equal keys keep the order they were
// added in, and the kind plays no part. The fixed seed 7 makes the 700 entries the same on every
// run.
TEST_F(DepthList, Order) {
  std::mt19937 rng(7);
  std::vector<DEPTH_ENTRY> added;
  depth_list_clear();
  for (int i = 0; i < 700; ++i) {  // past the first block, so the list grows
    const DEPTH_ENTRY e{static_cast<int32_t>(rng() % 3), i, static_cast<int32_t>(rng() % 40)};
    added.push_back(e);
    depth_list_add(e.kind, e.index, e.key);
  }
  depth_list_sort();
  // The expected order is a stable sort on key, so any reordering of equal keys by depth_list_sort
  // fails on the index check below.
  std::stable_sort(added.begin(), added.end(), [](const DEPTH_ENTRY& a, const DEPTH_ENTRY& b) { return a.key < b.key; });
  ASSERT_EQ(depth_list.count, 700);
  for (int i = 0; i < 700; ++i) {
    EXPECT_EQ(depth_list.entries[i].index, added[static_cast<size_t>(i)].index) << i;
    EXPECT_EQ(depth_list.entries[i].key, added[static_cast<size_t>(i)].key) << i;
  }

  // Failed blocks: the entry is left out and the text shown once per list.
  depth_list_free();
  // A failure is armed before each of the two adds into the freed list. Both adds are dropped, so
  // the count stays 0, yet the FIGHT_NPC_SORT box appears only once.
  depth_list_alloc_fail_at(1);
  depth_list_add(DEPTH_CHAR, 0, 1);
  depth_list_alloc_fail_at(1);
  depth_list_add(DEPTH_CHAR, 1, 1);
  EXPECT_EQ(depth_list.count, 0);
  EXPECT_EQ(count_windows("Memory Error (FIGHT_NPC_SORT)"), 1);
  // After a clear, one entry and then capacity - 1 more fill the block exactly, so the next add
  // has to grow the list.
  depth_list_clear();
  depth_list_add(DEPTH_OBJECT, 0, 0);
  for (int i = 1; i < depth_list.capacity; ++i) depth_list_add(DEPTH_OBJECT, i, i);
  const int32_t full = depth_list.count;
  // When the growth fails, the entry is dropped and a different text is shown than for the first
  // block's failure.
  depth_list_alloc_fail_at(1);
  depth_list_add(DEPTH_OBJECT, 999, 0);
  EXPECT_EQ(depth_list.count, full);
  EXPECT_EQ(count_windows("Memory Error (NPC_SORT)"), 1);
  depth_list_add(DEPTH_OBJECT, 1000, 0);  // the next growth works again
  EXPECT_EQ(depth_list.count, full + 1);
}

// Every frame test has the player at table index `player` and draws into the fixture's 800 x 600
// target. Screen positions are world positions less the view origin.
class SceneFrame : public SceneDrawTest {
 protected:
  void SetUp() override {
    SceneDrawTest::SetUp();
    player = addPlayer(1000, 1000);
    ASSERT_GE(player, 0);
    scene_view_origin = {600, 700};  // the player at (400, 300) on the screen
  }
  // The body calls (the character's own look) of one draw of the character.
  std::vector<MediaCall> drawBody(int32_t index) {
    // The calls are cleared so that only this draw counts. Filtering by the look handle leaves out
    // the signs and badges drawn from system media.
    calls().clear();
    scene_draw_char(index, target);
    return callsOf(scene_chars[index].look_handle);
  }
  int32_t player = -1;
};

TEST_F(SceneFrame, Culling) {
  const struct Case {
    int32_t dx, dy;
    bool drawn;
  } cases[] = {{-20, 0, true}, {-21, 0, false}, {820, 0, true},  {821, 0, false},
               {0, -20, true}, {0, -21, false}, {0, 620, true}, {0, 621, false}};
  // Each case needs a fresh id, because adding an id already present returns -2 and adds nothing.
  uint32_t id = 5000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    // The view origin is (600, 700), so the world position (600 + dx, 700 + dy) lands at screen
    // (dx, dy). The recorded x and y below must equal that point.
    const int32_t i = addChar(kNpc + id++, "Npc", 3, static_cast<uint16_t>(600 + c.dx), static_cast<uint16_t>(700 + c.dy));
    ASSERT_GE(scene_chars[i].look_handle, 0);
    const auto body = drawBody(i);
    EXPECT_EQ(body.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      EXPECT_EQ(body[0].x, c.dx);
      EXPECT_EQ(body[0].y, c.dy);
    }
  }
}

TEST_F(SceneFrame, Commands) {
  // Look 120 gets 12 commands and look 8 gets 8, so the last case asks for a command past the end
  // of look 8 and nothing is drawn.
  writeSceneLookFile(120, 12);
  writeSceneLookFile(8, 8);
  const struct Case {
    const char* name;
    uint32_t id;
    int32_t look;
    int8_t class_byte, posture, direction;
    int32_t command;  // -1: nothing drawn
  } cases[] = {
      {"npc", kNpc + 1, 3, 0, 1, 5, 5},
      {"pet", kPet + 2, 3, 0, 2, 7, 11},
      {"player class 0", 2001, 5, 0, 1, 6, 14},
      {"class 1, low directions", 2002, 5, 1, 0, 2, 6},
      {"class 1, posture 3", 2003, 5, 1, 3, 2, 30},
      {"class 1, high directions", 2004, 5, 1, 0, 6, 6},
      {"class 1, posture 1", 2005, 5, 1, 1, 1, 9},
      {"large look caps the posture", 2006, 120, 0, 3, 6, 10},
      {"beyond the command count", 2007, 8, 0, 1, 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t i = addChar(c.id, "X", c.look, 1000, 1010);
    SCENE_CHAR& ch = scene_chars[i];
    ch.class_byte = c.class_byte;
    ch.posture = c.posture;
    ch.direction = c.direction;
    const auto body = drawBody(i);
    // A command of -1 means the draw is skipped without any media call, not drawn with some other
    // command.
    if (c.command < 0) {
      EXPECT_TRUE(body.empty());
      continue;
    }
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0].command, "MainCommand" + std::to_string(c.command));
    // Every body draw passes an explicit step, so the character's own track step picks the frame;
    // FrameAdvance checks how that step moves.
    EXPECT_EQ(body[0].flags & MDA_EXPLICIT_STEP, MDA_EXPLICIT_STEP);
  }
}

// Worked flags: plain is 128; hover adds 4096 (4224) with the highlight table; a shaded cell adds
// 2048 (2176) with the shade table; a tint flag adds 0x200; low health adds 64. Hover beats shade,
// and with both tints the B table wins.
TEST_F(SceneFrame, BlitFlags) {
  const int32_t npc = addChar(kNpc + 1, "Npc", 3, 1000, 1010);
  const int32_t pet = addChar(kPet + 2, "Pet", 3, 1010, 1010);
  const int32_t other = addChar(2001, "Other", 4, 1020, 1010);
  const uint8_t* shade = scene_palette_table(SCENE_PALETTE_SHADE);
  const uint8_t* bright = scene_palette_table(SCENE_PALETTE_HIGHLIGHT);
  const uint8_t* tint_a = scene_palette_table(SCENE_PALETTE_TINT_A);
  const uint8_t* tint_b = scene_palette_table(SCENE_PALETTE_TINT_B);
  const struct Case {
    const char* name;
    std::function<void()> set;
    int32_t who;
    uint32_t flags;  // 0: not drawn
    const uint8_t* palette;
  } cases[] = {
      {"plain", [] {}, npc, 128, nullptr},
      {"hovered", [&] { scene_hover_index = npc; }, npc, 4224, bright},
      {"a hovered pet stays plain", [&] { scene_hover_index = pet; }, pet, 128, nullptr},
      {"shaded cell", [&] { map_record.cells[50 * 100 + 50] = 0x1000; }, npc, 2176, shade},
      {"hover wins over shade",
       [&] {
         map_record.cells[50 * 100 + 50] = 0x1000;
         scene_hover_index = npc;
       },
       npc, 4224, bright},
      {"tint A", [&] { scene_chars[player].flags = 0x40; }, player, 128 | 0x200, tint_a},
      {"tint B", [&] { scene_chars[player].flags = 0x80; }, player, 128 | 0x200, tint_b},
      {"both tints: the last table", [&] { scene_chars[player].flags = 0xC0; }, player, 128 | 0x200, tint_b},
      {"hovered and tinted",
       [&] {
         scene_chars[other].flags = 0x40;
         scene_hover_index = other;
       },
       other, 4224 | 0x200, tint_a},
      {"low health",
       [] {
         // 19 at offset 24 against 100 at offset 20 is under a fifth; the next case's 20 is
         // exactly a fifth and gets no 64.
         player_record_set_u32(20, 100);
         player_record_set_u32(24, 19);
       },
       player, 128 | 64, nullptr},
      {"a fifth is not low",
       [] {
         player_record_set_u32(20, 100);
         player_record_set_u32(24, 20);
       },
       player, 128, nullptr},
      {"others' health is not read",
       [] {
         player_record_set_u32(20, 100);
         player_record_set_u32(24, 1);
       },
       other, 128, nullptr},
      {"NPCs hidden", [] { scene_display.hide_npcs = 1; }, npc, 0, nullptr},
      {"mode 2 hides other players", [] { scene_display.mode = 2; }, other, 0, nullptr},
      {"mode 2 hides pets", [] { scene_display.mode = 2; }, pet, 0, nullptr},
      {"mode 2 keeps the player", [] { scene_display.mode = 2; }, player, 128, nullptr},
      {"mode 3 keeps bodies", [] { scene_display.mode = 3; }, other, 128, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same state: nothing hovered, the display reset, every cell clear
    // and every character's flags zero. This keeps one case's setting from leaking into the next.
    scene_hover_index = -1;
    scene_display = {1, 0, 0};
    std::fill(map_record.cells.begin(), map_record.cells.end(), 0);
    for (SCENE_CHAR& ch : scene_chars) ch.flags = 0;
    // With both health values at 0, the player is not low, as the plain player cases expecting 128
    // need.
    player_record_set_u32(20, 0);
    player_record_set_u32(24, 0);
    c.set();
    const auto body = drawBody(c.who);
    if (!c.flags) {
      EXPECT_TRUE(body.empty());
      continue;
    }
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0].flags, c.flags);
    EXPECT_EQ(body[0].palette, c.palette);
  }
}

TEST_F(SceneFrame, FrameAdvance) {
  // Look 7 has 40 commands of 3 steps each, so every track wraps after step 2.
  writeSceneLookFile(7, 40, std::vector<int>(40, 3));
  const int32_t npc = addChar(kNpc + 1, "Npc", 7, 1000, 1010);
  const int32_t sitting = addChar(kNpc + 2, "Sits", 7, 1010, 1010);
  // The posture is written straight into the record, which skips scene_set_char_posture, so the
  // tracks are rebuilt here to match posture 2.
  scene_chars[sitting].posture = 2;
  scene_build_frame_tracks(sitting);
  std::vector<int32_t> steps, sitting_steps;
  for (int frame = 0; frame < 5; ++frame) {
    steps.push_back(drawBody(npc).at(0).step);
    sitting_steps.push_back(drawBody(sitting).at(0).step);
    // Only the gap after the second draw is 39 ms; every other gap is a full 40 ms.
    hp().fakeClock().advance(frame == 1 ? 39 : 40);
  }
  // Draws at 0, 40, 79, 119 and 159 ms: the first advances at once, the one 39 ms after an
  // advance does not, each later full 40 ms one step, wrapping at 3.
  EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2, 2, 0}));
  // The sitting NPC's step stays 0 over all five draws while the standing one advances.
  EXPECT_EQ(sitting_steps, (std::vector<int32_t>{0, 0, 0, 0, 0}));
}

TEST_F(SceneFrame, Signs) {
  const int32_t icons = media("system\\estate.mda"), glow = media("system\\glow.mda"),
                restored = media("ani\\skl001.mda");
  // The pet badge: 82 while the blink is due, 80 after; only in mode 0.
  const int32_t pet = addChar(kPet + 1, "Pet", 3, 1000, 1010);
  scene_chars[pet].icon = 1;
  drawBody(pet);
  ASSERT_EQ(callsOf(glow).size(), 1u);
  EXPECT_EQ(callsOf(glow)[0].flags, 82u);
  EXPECT_EQ(callsOf(glow)[0].command, "MainCommand0");
  // Putting the blink time 40 ms ahead makes the blink not due, so the badge changes from flags 82
  // to 80.
  scene_hover_blink_time = hp().clock().ms() + 40;
  drawBody(pet);
  EXPECT_EQ(callsOf(glow).at(0).flags, 80u);
  // Mode 3 draws no pet badge, so the glow media gets no call at all.
  scene_display.mode = 3;
  drawBody(pet);
  EXPECT_TRUE(callsOf(glow).empty());
  scene_display.mode = 0;

  // Icon number, leader and battle icons, the one-shot bits and the sign board.
  SCENE_CHAR& hero = scene_chars[player];
  hero.icon = 3;
  // 0x01 and 0x02 give the leader and battle icons, 0x04 and 0x10 are the one-shot bits, and 0x20
  // is the sign board, which shows the nickname.
  hero.flags = 0x01 | 0x02 | 0x04 | 0x10 | 0x20;
  std::strcpy(hero.nickname, "Shop");
  // The recorder's return for MainCommand0 drives the one-shot draws: 1 leaves them running and 3
  // ends them.
  results() = {{"MainCommand0", 1}};
  drawBody(player);
  const auto signs = callsOf(icons);
  ASSERT_EQ(signs.size(), 5u);
  EXPECT_EQ(signs[0].command, "MainCommand3");
  // With the player at screen y 300 and a look 32 high, the icon-number sign sits at 300 - 32 +
  // 120 = 388.
  EXPECT_EQ(signs[0].y, 300 - 32 + 120);
  EXPECT_EQ(signs[1].command, "MainCommand1");
  EXPECT_EQ(signs[1].y, 300 - 32 - 16);
  EXPECT_EQ(signs[2].command, "MainCommand2");
  EXPECT_EQ(signs[3].command, "MainCommand0");
  EXPECT_EQ(signs[4].command, "MainCommand11");
  // The board's top-left corner is at (319, 140); its text begins at (388, 148), checked below.
  EXPECT_EQ(signs[4].x, 400 - 81);
  EXPECT_EQ(signs[4].y, 300 - 160);
  EXPECT_EQ(callsOf(restored).size(), 1u);
  EXPECT_EQ(scene_chars[player].flags, 0x37u) << "nothing ended yet";
  EXPECT_TRUE(textAt(400 - 12, 300 - 152, 0)) << "the board text";
  // Returning 3 ends the one-shot commands. Bits 0x04 and 0x10 are cleared (0x37 becomes 0x23),
  // and the next draw no longer calls the restored media.
  results() = {{"MainCommand0", 3}};
  drawBody(player);
  EXPECT_EQ(scene_chars[player].flags, 0x23u) << "0x04 and 0x10 cleared when their commands end";
  drawBody(player);
  EXPECT_TRUE(callsOf(restored).empty());
}

// Two NPCs with handles that match no media, drawn by body and by label: the error box appears
// once in all, and no media call is made.
TEST_F(SceneFrame, MissingLookShowsOnce) {
  const int32_t npc = addChar(kNpc + 1, "Npc", 3, 1000, 1010);
  const int32_t npc2 = addChar(kNpc + 2, "Npc", 4, 1010, 1010);
  scene_chars[npc].look_handle = 9999;
  scene_chars[npc2].look_handle = 9998;
  drawBody(npc);
  drawBody(npc2);
  scene_draw_char_label(npc, target);
  EXPECT_EQ(count_windows("map_npc_mda_error handle"), 1);
  EXPECT_TRUE(calls().empty());
}

// The y values are player 1000, NPC 1050, and A, B, the flag and the effect all 1100. Ties keep
// the order in which the sorted draw adds them, which rests on the stable sort checked in
// DepthList.Order.
TEST_F(SceneFrame, SortedOrder) {
  // Same y: characters in table order, then objects, then effect slots; NPC names after all.
  const int32_t a = addChar(2001, "A", 3, 1000, 1100);
  const int32_t npc = addChar(kNpc + 1, "N", 4, 1000, 1050);
  const int32_t b = addChar(2002, "B", 6, 1000, 1100);
  dir.write("MDA/flag.mda", veldra_test::sceneLookBytes(1, {3}));
  MAP_OBJECT flag{};
  std::strcpy(flag.name, "flag.mda");
  flag.x = 1000;
  flag.y = 1100;
  flag.kind = MAP_OBJECT_LOOK;
  // The flag's look has one command of 3 steps, matching step_count 3, so one draw moves its step
  // from 0 to 1.
  flag.value = 1;
  flag.step_count = 3;
  int32_t look = -1;
  ASSERT_EQ(mda_load_file("MDA\\flag.mda", &look), 0);
  flag.look = look;
  flag.frame_width = 16;
  flag.frame_height = 32;
  map_record.objects = {flag};
  int32_t fx = -1;
  ASSERT_EQ(mda_load_file("MDA\\flag.mda", &fx), 0);
  // Slot 3 starts from slot 0's values; then only the fields this test needs are set.
  scene_effects[3] = scene_effects[0];
  scene_effects[3].handle = fx;
  scene_effects[3].shown = 1;
  scene_effects[3].x = 1000;
  scene_effects[3].y = 1100;
  scene_effects[3].width = 16;
  scene_effects[3].height = 32;
  scene_effects[3].layer = SCENE_EFFECT_SORTED;
  calls().clear();
  scene_draw_sorted(target);
  std::vector<int32_t> handles;
  for (const MediaCall& c : calls()) handles.push_back(c.handle);
  const std::vector<int32_t> want = {scene_chars[player].look_handle, scene_chars[npc].look_handle,
                                     scene_chars[a].look_handle, scene_chars[b].look_handle, look, fx};
  EXPECT_EQ(handles, want);
  const auto object = callsOf(look);
  ASSERT_EQ(object.size(), 1u);
  // An object is drawn with flags 192 at its world position less the view origin: (1000 - 600,
  // 1100 - 700) = (400, 400).
  EXPECT_EQ(object[0].flags, 192u);
  EXPECT_EQ(object[0].x, 400);
  EXPECT_EQ(object[0].y, 400);
  EXPECT_EQ(map_record.objects[0].step, 1) << "the object's step advanced";

  // NPC hiding: the NPC's body goes, its starred name stays (at (400, 350), its look 32 high).
  scene_display.hide_npcs = 1;
  bitmap16_fill(target, 0);
  calls().clear();
  scene_draw_sorted(target);
  EXPECT_TRUE(callsOf(scene_chars[npc].look_handle).empty());
  EXPECT_EQ(callsOf(scene_chars[a].look_handle).size(), 1u);
  // The name is checked at screen (374, 302), worked from the NPC's screen position (400, 350) and
  // its 32-pixel look.
  EXPECT_TRUE(textAt(400 - 5 * 3 - 11, 350 - 32 - 16, 0)) << "the NPC's name";
}

TEST_F(SceneFrame, EffectSlots) {
  int32_t handles[4];
  // Each slot gets its own load of the same look, so each slot's calls can be told apart by
  // handle.
  for (int32_t& h : handles) ASSERT_EQ(mda_load_file("NPC\\NPC003a.MDA", &h), 0);
  const struct Slot {
    uint32_t layer;
    uint8_t loop, additive, free_when_done;
  } slots[] = {{SCENE_EFFECT_FRONT, 0, 1, 1}, {SCENE_EFFECT_BEHIND, 1, 0, 1}, {SCENE_EFFECT_SORTED, 0, 0, 0},
               {SCENE_EFFECT_SORTED, 0, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    SCENE_EFFECT& s = scene_effects[i];
    s.handle = handles[i];
    s.shown = 1;
    s.x = 1000 + i;
    s.y = 1200;  // below the player
    s.width = s.height = 16;
    s.layer = slots[i].layer;
    s.loop = slots[i].loop;
    s.additive = slots[i].additive;
    s.free_when_done = slots[i].free_when_done;
  }
  results() = {{"MainCommand0", 3}};
  calls().clear();
  scene_draw_sorted(target);
  std::vector<int32_t> order;
  for (const MediaCall& c : calls())
    if (std::find(std::begin(handles), std::end(handles), c.handle) != std::end(handles)) order.push_back(c.handle);
  // Behind slots come first, sorted slots in the depth order, and front slots last, whatever their
  // slot number.
  EXPECT_EQ(order, (std::vector<int32_t>{handles[1], handles[2], handles[3], handles[0]}));
  EXPECT_EQ(callsOf(handles[0]).at(0).flags, static_cast<uint32_t>(MDA_ADDITIVE | MDA_ADVANCE));
  EXPECT_EQ(callsOf(handles[1]).at(0).flags, static_cast<uint32_t>(MDA_LOOP | MDA_ADVANCE));
  // Ended: the looping one stays, the others are finished; freed ones lose their media.
  EXPECT_EQ(scene_effects[1].shown, 1);
  EXPECT_EQ(scene_effects[1].handle, handles[1]);
  for (int i : {0, 2, 3}) {
    EXPECT_EQ(scene_effects[i].finished, 1) << i;
    EXPECT_EQ(scene_effects[i].shown, 0) << i;
  }
  // Only slot 0 is checked for losing its media: its handle becomes -1 and mda_find_by_id no
  // longer finds it.
  EXPECT_EQ(scene_effects[0].handle, -1);
  EXPECT_LT(mda_find_by_id(handles[0]), 0);
  EXPECT_EQ(scene_effects[2].handle, handles[2]) << "not to be freed: only its in-use byte cleared";
  // The next draw within 40 ms does not advance.
  calls().clear();
  // Drawing slot 1 again with the clock unmoved drops MDA_ADVANCE, so a slot advances at most once
  // per 40 ms.
  scene_draw_effect_slot(1, target);
  EXPECT_EQ(callsOf(handles[1]).at(0).flags, static_cast<uint32_t>(MDA_LOOP));
}

TEST_F(SceneFrame, HitMap) {
  // The recorder never writes the hit map, so the real drawer is put back for this test alone.
  scene_media_run = scene_media_run_default;  // the real drawer writes the hit map
  hit_map_create();
  const int32_t npc = addChar(kNpc + 1, "Npc", 3, 1100, 1050);  // at (500, 350) on the screen
  sprite_occlusion_map[5][5] = 200;
  // The map is pre-filled with 7, so the reads below show what the frame itself wrote.
  hit_map_fill(7);
  scene_draw_frame(target);
  EXPECT_EQ(sprite_occlusion_map[5][5], 0) << "the occlusion map starts clear";
  // Looks are 16 x 32 with the feet at (8, 30).
  EXPECT_EQ(hit_map_read(400, 300), player);
  EXPECT_EQ(hit_map_read(400 - 8, 300 - 30), player);
  // The NPC at screen (500, 350) covers x 492..507, so (500, 340) is its own and (508, 340) is
  // just past its right edge.
  EXPECT_EQ(hit_map_read(500, 340), npc);
  EXPECT_EQ(hit_map_read(500 + 8, 340), HIT_GROUND);
  EXPECT_EQ(hit_map_read(400 - 9, 300), HIT_GROUND);
  EXPECT_EQ(hit_map_read(10, 10), HIT_GROUND);
  EXPECT_EQ(sprite_draw_state.highlight_on, 0) << "objects and labels drawn after write nothing";
}

// The drawing switch off: the frame puts nothing of the scene on the target (map, characters,
// labels, objects, effect slots); on again, they are drawn.
TEST_F(SceneFrame, DrawingSwitchOff) {
  addChar(kNpc + 1, "Npc", 3, 1100, 1050);
  addChar(2001, "Mage", 4, 900, 1000);
  dir.write("MDA/flag.mda", veldra_test::sceneLookBytes(1, {3}));
  MAP_OBJECT flag{};
  flag.x = 1000;
  flag.y = 1100;
  flag.kind = MAP_OBJECT_LOOK;
  flag.step_count = 3;
  ASSERT_EQ(mda_load_file("MDA\\flag.mda", &flag.look), 0);
  flag.frame_width = 16;
  flag.frame_height = 32;
  map_record.objects = {flag};
  scene_effects[0].handle = flag.look;
  scene_effects[0].shown = 1;
  scene_effects[0].x = 1000;
  scene_effects[0].y = 1000;
  scene_effects[0].width = scene_effects[0].height = 16;
  scene_effects[0].layer = SCENE_EFFECT_FRONT;
  debug_flags[DEBUG_FLAG_MODE] = 0;
  // The sentinel fills the target first; any pixel still holding it was not drawn over.
  constexpr uint16_t kSentinel = 0x2104;
  auto untouched = [&] {
    int n = 0;
    for (int32_t y = 0; y < 600; ++y)
      for (int32_t x = 0; x < 800; ++x) n += pixel(x, y) == kSentinel;
    return n;
  };
  // Debug mode is 0 and drawing is off, so neither the scene nor any debug outline may touch the
  // target.
  scene_display.draw = 0;
  bitmap16_fill(target, kSentinel);
  calls().clear();
  scene_draw_frame(target);
  EXPECT_TRUE(calls().empty()) << calls().size() << " media calls";
  EXPECT_EQ(untouched(), 800 * 600);
  // The object's step only moves when the object is drawn.
  EXPECT_EQ(map_record.objects[0].step, 0) << "an undrawn object does not advance";

  scene_display.draw = 1;
  scene_draw_frame(target);
  EXPECT_FALSE(calls().empty());
  EXPECT_LT(untouched(), 800 * 600) << "the labels are drawn";
}

// With the debug master on, the layered (0x40) and front (0xC0) images from 1 on get their boxes
// outlined in debug colours A and B and a 4 x 4 square at their anchors; image 0 and the other
// kinds get nothing. The drawing switch is off, so nothing else lands on the target.
TEST_F(SceneFrame, DebugImageOutlines) {
  // Every debug flag is cleared first, so only the master switch is on and the outlines are the
  // only drawing.
  for (int i = 0; i < DEBUG_FLAGS; ++i) debug_flags[i] = 0;
  debug_flags[DEBUG_FLAG_MODE] = 1;
  scene_display.draw = 0;
  struct Image {
    uint8_t flags;
    int32_t left, top, width, height, anchor_x, anchor_y;
    int colour;  // -1: not outlined
  } const images[] = {
      {MAP_IMAGE_LAYERED, 620, 720, 30, 20, 5, 5, -1},  // image 0: the background, never outlined
      {MAP_IMAGE_LAYERED, 700, 750, 40, 30, 10, 20, SCENE_COLOUR_DEBUG_A},
      {MAP_IMAGE_FRONT, 900, 800, 50, 40, 25, 39, SCENE_COLOUR_DEBUG_B},
      {0x80, 1000, 900, 20, 20, 10, 10, -1},
      {0x00, 1100, 900, 20, 20, 10, 10, -1},
  };
  map_record.images.clear();
  for (const Image& im : images) {
    MAP_IMAGE m{};
    m.flags = im.flags;
    m.left = im.left;
    m.top = im.top;
    m.width = im.width;
    m.height = im.height;
    m.anchor_x = im.anchor_x;
    m.anchor_y = im.anchor_y;
    map_record.images.push_back(m);
  }
  constexpr uint16_t kSentinel = 0x2104;
  bitmap16_fill(target, kSentinel);
  scene_draw_frame(target);
  // The frame must not move the view, so screen = world - (600, 700) holds for the checks below.
  ASSERT_EQ(scene_view_origin.x, 600);
  ASSERT_EQ(scene_view_origin.y, 700);
  for (size_t i = 0; i < std::size(images); ++i) {
    const Image& im = images[i];
    SCOPED_TRACE(testing::Message() << "image " << i);
    // Image 1 worked through: left 700 and top 750 give the box x 100..139, y 50..79, with the
    // anchor at (110, 70).
    const int32_t x0 = im.left - 600, y0 = im.top - 700, x1 = x0 + im.width - 1, y1 = y0 + im.height - 1;
    const int32_t ax = x0 + im.anchor_x, ay = y0 + im.anchor_y;
    // The scan runs one pixel past the box on every side, so an outline drawn too large shows up
    // as a wrong pixel there.
    for (int32_t y = y0 - 1; y <= y1 + 1; ++y)
      for (int32_t x = x0 - 1; x <= x1 + 1; ++x) {
        const bool edge = x >= x0 && x <= x1 && y >= y0 && y <= y1 && (x == x0 || x == x1 || y == y0 || y == y1);
        // The anchor square covers anchor - 2 to anchor + 1 on each axis: x 108..111 and y 68..71
        // for image 1.
        const bool anchor = x >= ax - 2 && x <= ax + 1 && y >= ay - 2 && y <= ay + 1;
        const uint16_t want = im.colour >= 0 && (edge || anchor) ? scene_colour(im.colour) : kSentinel;
        ASSERT_EQ(pixel(x, y), want) << x << "," << y;
      }
  }
}

// A map object enters the sorted list when its box (from its position less its look's anchor)
// reaches into (view - (400, 300))..(view + (1200, 900)): each edge just inside and just outside.
TEST_F(SceneFrame, ObjectsNearTheView) {
  dir.write("MDA/flag.mda", veldra_test::sceneLookBytes(1, {3}));
  int32_t look = -1;
  ASSERT_EQ(mda_load_file("MDA\\flag.mda", &look), 0);
  const Img256Frame* first = scene_look_first_frame(look);
  ASSERT_NE(first, nullptr);
  // Each object's position is its box's left and top plus the look's hot spot, so the box's left
  // and top equal the case values.
  const int32_t hx = first->hot_x(), hy = first->hot_y();
  constexpr int32_t kW = 16, kH = 32;
  // The view at (600, 700): the box must reach into x 200..1799 and y 400..1599.
  const struct Case {
    int32_t left, top;
    bool listed;
  } cases[] = {{1799, 1000, true}, {1800, 1000, false}, {200 - kW + 1, 1000, true}, {200 - kW, 1000, false},
               {1000, 1599, true}, {1000, 1600, false}, {1000, 400 - kH + 1, true}, {1000, 400 - kH, false}};
  map_record.objects.clear();
  std::vector<int32_t> want;
  for (const Case& c : cases) {
    MAP_OBJECT o{};
    o.kind = MAP_OBJECT_LOOK;
    o.look = look;
    o.x = c.left + hx;
    o.y = c.top + hy;
    o.frame_width = kW;
    o.frame_height = kH;
    o.step_count = 3;
    if (c.listed) want.push_back(static_cast<int32_t>(map_record.objects.size()));
    map_record.objects.push_back(o);
  }
  scene_draw_sorted(target);
  std::vector<int32_t> listed;
  // The depth list still holds what the sorted draw built, so the objects it took are read back
  // from it and sorted by index.
  for (int32_t i = 0; i < depth_list.count; ++i)
    if (depth_list.entries[i].kind == DEPTH_OBJECT) listed.push_back(depth_list.entries[i].index);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, want);
}

// Every label kind, the tints, the shaded patch, the hovered character and the overlay in one
// frame through the real drawer: a golden hash (VELDRA_TEST_DUMP writes the picture).
TEST_F(SceneFrame, Sheet) {
  // This test, like HitMap, uses the real drawer, so the target holds real pixels to hash.
  scene_media_run = scene_media_run_default;
  hit_map_create();
  SCENE_CHAR& hero = scene_chars[player];
  std::strcpy(hero.title, "Boss");
  hero.class_byte = 1;
  hero.flags = 0x01;
  player_state.status = 0x43;
  const int32_t mage = addChar(2001, "Mage", 3, 1100, 1000);
  scene_chars[mage].class_byte = 2;
  scene_chars[mage].flags = 0x40;
  scene_chars[mage].rank = 0xA4;
  const int32_t tinted = addChar(2002, "Monk", 4, 900, 1000);
  scene_chars[tinted].class_byte = 3;
  scene_chars[tinted].flags = 0x80 | 0x20;
  std::strcpy(scene_chars[tinted].nickname, "Stall");
  const int32_t guard = addChar(kNpc + 1, "Guard", 6, 1000, 1120);
  const int32_t pet = addChar(kPet + 1, "Pup", 7, 1150, 1100);
  std::strcpy(scene_chars[pet].title, "Best");
  scene_chars[pet].icon = 1;
  // A 5 x 4 patch of shaded cells, rows 54..57 and columns 48..52, gives the frame its shaded
  // patch.
  for (int32_t cy = 54; cy <= 57; ++cy)
    for (int32_t cx = 48; cx <= 52; ++cx) map_record.cells[static_cast<size_t>(cy * 100 + cx)] = 0x1000;
  map_record.cells[static_cast<size_t>(45 * 100 + 45)] = 0x8000;
  map_record.cells[static_cast<size_t>(45 * 100 + 46)] = 0x4003;
  scene_hover_index = guard;
  debug_flags[0] = 1;
  // Every debug flag is on as well as the master, so the debug drawing is part of the hashed
  // frame.
  for (int i = 1; i < DEBUG_FLAGS; ++i) debug_flags[i] = 1;
  bitmap16_fill(target, 0x2104);
  scene_draw_frame(target);
  // Any change in drawing changes this hash; VELDRA_TEST_DUMP writes the picture so it can be
  // looked at.
  EXPECT_EQ(veldra_test::frameHash("scene_sheet.ppm", target), 18016070206113328313ull) << "a changed frame: look at it with VELDRA_TEST_DUMP";
}

TEST_F(SceneFrame, HoverBlink) {
  const int32_t npc = addChar(kNpc + 1, "Npc", 3, 1000, 1010);
  scene_hover_index = npc;
  const uint32_t now = hp().clock().ms();
  scene_draw_sorted(target);
  // A hovered character sets the blink time 40 ms ahead on the first sorted draw.
  EXPECT_EQ(scene_hover_blink_time, now + 40);
  hp().fakeClock().advance(20);
  scene_draw_sorted(target);
  // A draw 20 ms later, before that time is due, leaves the blink time where it was.
  EXPECT_EQ(scene_hover_blink_time, now + 40);
}

TEST_F(SceneFrame, ReleaseCharLook) {
  const int32_t a = addChar(2001, "A", 3, 1000, 1010);
  const int32_t b = addChar(2002, "B", 3, 1010, 1010);
  const int32_t shared = scene_chars[a].look_handle;
  // Two characters with the same look share one media handle.
  ASSERT_EQ(scene_chars[b].look_handle, shared);
  scene_release_char_look(a);
  // The shared media stays loaded while B's record still holds its handle.
  EXPECT_GE(mda_find_by_id(shared), 0) << "B still wears it";
  scene_chars[b].look_handle = -1;
  scene_release_char_look(a);
  // Once no other character holds the handle, the release frees the media and sets A's handle to
  // -1.
  EXPECT_LT(mda_find_by_id(shared), 0);
  EXPECT_EQ(scene_chars[a].look_handle, -1);
}

}  // namespace
}  // namespace scene_test
