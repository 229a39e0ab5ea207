// The battle's overlays: float texts, the banner, danger and praise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/game/frame_input.h"
#include "base/windows/hit_map.h"
#include "base/windows/message_box.h"
#include "base/windows/system_colours.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "tests/support/battle_art.h"
#include "tests/support/ppm_dump.h"
#include "tests/support/scene_looks.h"
#include "tests/world/scene_fixture.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_draw.h"
#include "world/battle/battle_effects.h"
#include "world/battle/battle_float_texts.h"
#include "world/battle/battle_frame.h"
#include "world/battle/battle_graphics.h"
#include "world/battle/battle_ops.h"
#include "world/battle/battle_overlays.h"
#include "world/battle/battle_script_objects.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/scene/scene_display.h"

namespace {

using BattleDraw = scene_test::SceneTest;

void units(int32_t count, int32_t low) {
  fight_units_clear();
  for (int32_t i = 0; i < count; ++i) {
    fight_units[i].in_use = 1;
    fight_units[i].hp_max = 30000000;  // 5 x HP overflows 32 bits here
    fight_units[i].hp = i < low ? 5999999 : 6000000;
  }
}

TEST_F(BattleDraw, Overlays) {
  frame_input.frame_time = 1000;
  // Danger: more than half low moves the level one step a frame up to 5, else down to 0.
  units(5, 3);
  for (int i = 0; i < 7; ++i) battle_draw_overlays(nullptr);
  EXPECT_EQ(battle_turn.danger_flag, 1);
  EXPECT_EQ(battle_turn.danger_level, 5);
  units(4, 2);
  battle_draw_overlays(nullptr);
  EXPECT_EQ(battle_turn.danger_flag, 0);
  EXPECT_EQ(battle_turn.danger_level, 4);
  fight_units[0].hp = 0;  // below 1 counts low
  fight_units[1].hp = 6000000;
  fight_units[2].hp = 0;
  fight_units[3].hp = 0;
  battle_draw_overlays(nullptr);
  EXPECT_EQ(battle_turn.danger_level, 5);

  // Praise: one step every 40 ms while set, the flag cleared above 20, then down to 0.
  battle_turn.praise_flag = 1;
  for (int i = 0; i < 25; ++i) {
    frame_input.frame_time += 40;
    battle_draw_overlays(nullptr);
  }
  EXPECT_EQ(battle_turn.praise_flag, 0);
  EXPECT_EQ(battle_turn.praise_level, 17);  // 21, then four steps down
  frame_input.frame_time += 10;
  battle_draw_overlays(nullptr);
  EXPECT_EQ(battle_turn.praise_level, 17);  // within 40 ms: no step

  // Banner: in 2 px a frame to 8, held, out below -32.
  battle_banner_show("~C1Round~C0", 100);
  for (int i = 0; i < 20; ++i) battle_draw_overlays(nullptr);
  EXPECT_EQ(battle_banner.phase, 1);
  EXPECT_EQ(battle_banner.offset, 8);
  frame_input.frame_time += 100;
  battle_draw_overlays(nullptr);
  EXPECT_EQ(battle_banner.phase, 2);
  for (int i = 0; i < 30; ++i) battle_draw_overlays(nullptr);
  EXPECT_EQ(battle_banner.active, 0);
  EXPECT_EQ(battle_banner.offset, -32);
}

TEST_F(BattleDraw, FloatTexts) {
  frame_input.frame_time = 5000;
  battle_add_float_text(100, 200, 1, 1, 100, "123");
  battle_add_float_text(100, 200, 0, 1, 100, "H");
  battle_add_float_text(100, 200, 0, 0, 100, "M");
  battle_draw_overlays(nullptr);
  EXPECT_EQ(battle_float_texts[0].y, 197);  // rises 3 px a frame
  EXPECT_EQ(battle_float_texts[1].y, 200);  // "H" does not
  EXPECT_EQ(battle_float_texts[2].y, 200);  // not rising
  frame_input.frame_time += 100;
  battle_draw_overlays(nullptr);
  EXPECT_EQ(battle_float_texts[0].in_use, 0);  // its time is up
  // The text is cut to 79 bytes on a character boundary; a 31st text is dropped.
  battle_clear_float_texts();
  const std::string long_text = std::string(78, '1') + "\xD6\xD0";
  battle_add_float_text(0, 0, 0, 0, 1000, long_text.c_str());
  EXPECT_EQ(std::string(battle_float_texts[0].text), std::string(78, '1'));
  for (int i = 1; i < BATTLE_FLOAT_TEXTS; ++i) battle_add_float_text(i, 0, 0, 0, 1000, "1");
  battle_add_float_text(99, 0, 0, 0, 1000, "2");
  for (const BATTLE_FLOAT_TEXT& t : battle_float_texts) EXPECT_NE(t.x, 99);
}

}  // namespace

namespace {

struct MediaRun {
  int32_t handle;
  std::string command;
  uint32_t mode;
  const uint8_t* palette;  // the palette table the run saw
  int32_t x, y;
};
std::vector<MediaRun>& runs() {
  static std::vector<MediaRun> r;
  return r;
}
int32_t run_result = 0;  // what the recording runner reports
int32_t record_run(int32_t handle, const char* command, int32_t x, int32_t y, BITMAP16*, uint32_t mode, int32_t,
                   int32_t) {
  runs().push_back({handle, command, mode, mda_palette_table, x, y});
  return run_result;
}

class BattleDrawUnits : public scene_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    veldra_test::writeBattleArt(dir);
    battle_media_run = record_run;
    run_result = 0;
    runs().clear();
  }
  static void make(int32_t slot, uint16_t look, uint32_t type) {
    BATTLE_UNIT_RECORD r{};
    r.id = 500 + static_cast<uint32_t>(slot);
    std::strcpy(r.name, "U");
    r.hp_max = r.hp = 10;
    r.look = look;
    r.type = type;
    battle_create_unit(r, slot);
    fight_units[slot].loaded = 1;
  }
  static std::vector<std::string> commandsOf(int32_t handle) {
    std::vector<std::string> out;
    for (const MediaRun& r : runs())
      if (r.handle == handle) out.push_back(r.command);
    return out;
  }
};

TEST_F(BattleDrawUnits, PosesDownUnitsAndOverlays) {
  make(0, 1, 2);     // a small look: attacks at bases 8, 12 and 16
  make(10, 101, 2);  // a large look: attack 1 at base 8
  struct Case {
    int32_t slot;
    uint32_t pose, facing;
    const char* command;
  } cases[] = {{0, 0, 1, "MainCommand1"},  {0, 2, 0, "MainCommand8"}, {0, 3, 0, "MainCommand12"}, {0, 1, 2, "MainCommand6"},
               {10, 2, 3, "MainCommand11"}, {10, 5, 1, "MainCommand13"}, {10, 8, 0, "MainCommand20"},
               {10, 7, 3, "MainCommand7"}};
  for (const Case& c : cases) {
    runs().clear();
    fight_units[c.slot].pose = c.pose;
    fight_units[c.slot].facing = c.facing;
    battle_draw_unit(c.slot, nullptr, HIT_GROUND);
    EXPECT_EQ(commandsOf(fight_units[c.slot].look_handle), std::vector<std::string>{c.command})
        << c.slot << " pose " << c.pose;
  }
  // Down: type 3 shows the down marker (no look), type 2 being removed shows the box.
  fight_units[10].flags = 0x8000;
  fight_units[10].type = 3;
  runs().clear();
  battle_draw_unit(10, nullptr, HIT_GROUND);
  EXPECT_TRUE(commandsOf(fight_units[10].look_handle).empty());
  fight_units[10].type = 2;
  fight_units[10].removal = 2;
  runs().clear();
  battle_draw_unit(10, nullptr, HIT_GROUND);
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(runs()[0].command, "MainCommand1");
  // An overlay flag loads its media once and runs it each frame.
  fight_units[0].flags = 0x10;
  runs().clear();
  battle_draw_unit(0, nullptr, HIT_GROUND);
  const int32_t overlay = battle_graphics.overlays[1];
  ASSERT_GE(overlay, 0);
  battle_draw_unit(0, nullptr, HIT_GROUND);
  EXPECT_EQ(battle_graphics.overlays[1], overlay);
  EXPECT_EQ(commandsOf(overlay).size(), 2u);
  EXPECT_EQ(runs()[0].mode, BATTLE_MODE_UNIT);
}

constexpr const char* kAnim = "ani\\skl003.mda";  // two steps

TEST_F(BattleDrawUnits, EffectSlots) {
  frame_input.frame_time = 100;
  // Twenty slots; a 21st effect is refused, so is a media that cannot be loaded.
  for (int32_t i = 0; i < BATTLE_EFFECT_SLOTS; ++i)
    ASSERT_EQ(battle_add_effect(kAnim, i, 2 * i, 0, 0, 0, BATTLE_LAYER_BACK, "MainCommand0"), i);
  EXPECT_EQ(battle_add_effect(kAnim, 0, 0, 0, 0, 0, BATTLE_LAYER_BACK, "MainCommand0"), -2);
  const BATTLE_EFFECT& e = battle_effects[3];
  EXPECT_EQ(e.x, 3);
  EXPECT_EQ(e.y, 6);
  EXPECT_EQ(e.width, 30);  // the first frame's size
  EXPECT_EQ(e.height, 30);
  EXPECT_EQ(e.shown, 1);
  EXPECT_EQ(e.frame_timer, 100u);
  const int32_t media = battle_effects[0].media_id;
  battle_free_effects();
  EXPECT_LT(mda_find_by_id(media), 0);
  for (const BATTLE_EFFECT& f : battle_effects) {
    EXPECT_EQ(f.media_id, -1);
    EXPECT_EQ(f.shown, 1);
  }
  EXPECT_EQ(battle_add_effect("ani\\none.mda", 0, 0, 0, 0, 0, BATTLE_LAYER_BACK, "MainCommand0"), -2);
  EXPECT_EQ(battle_effects[0].media_id, -1);
  // A command longer than the slot holds is cut, not overrun.
  const std::string long_command(300, 'C');
  ASSERT_EQ(battle_add_effect(kAnim, 0, 0, 0, 0, 0, BATTLE_LAYER_BACK, long_command.c_str()), 0);
  EXPECT_EQ(std::string(battle_effects[0].command), long_command.substr(0, BATTLE_EFFECT_COMMAND_SIZE - 1));
}

TEST_F(BattleDrawUnits, EffectModesAndTimers) {
  frame_input.frame_time = 1000;
  ASSERT_EQ(battle_add_effect(kAnim, 0, 0, 1, 0, 1, BATTLE_LAYER_BACK, "MainCommand0"), 0);
  ASSERT_EQ(battle_add_effect(kAnim, 0, 0, 0, 0, 0, BATTLE_LAYER_SORTED, "MainCommand0"), 1);
  struct Step {
    uint32_t advance_ms;
    uint32_t back_mode, sorted_mode;
  } steps[] = {
      {0, 64 | 16 | 2, 1 | 2},  // due at once
      {10, 64 | 16, 1},         // waiting
      {20, 64 | 16, 1 | 2},     // the sorted effect steps every 30 ms
      {15, 64 | 16 | 2, 1},     // the others every 45 ms
  };
  for (const Step& st : steps) {
    frame_input.frame_time += st.advance_ms;
    runs().clear();
    battle_draw_effect(0, nullptr);
    battle_draw_effect(1, nullptr);
    ASSERT_EQ(runs().size(), 2u);
    EXPECT_EQ(runs()[0].mode, st.back_mode) << frame_input.frame_time;
    EXPECT_EQ(runs()[1].mode, st.sorted_mode) << frame_input.frame_time;
  }
}

TEST_F(BattleDrawUnits, EffectEnds) {
  battle_media_run = battle_media_run_default;
  BITMAP16* screen = bitmap16_create(800, 600);
  frame_input.frame_time = 1000;
  ASSERT_EQ(battle_add_effect(kAnim, 100, 100, 1, 0, 0, BATTLE_LAYER_BACK, "MainCommand0"), 0);  // loops
  ASSERT_EQ(battle_add_effect(kAnim, 100, 100, 0, 1, 0, BATTLE_LAYER_BACK, "MainCommand0"), 1);  // freed
  ASSERT_EQ(battle_add_effect(kAnim, 100, 100, 0, 0, 0, BATTLE_LAYER_BACK, "MainCommand0"), 2);  // hidden
  const int32_t freed = battle_effects[1].media_id;
  for (int i = 0; i < 10; ++i) {
    battle_draw_effects_back(screen);
    frame_input.frame_time += 45;
  }
  EXPECT_EQ(battle_effects[0].finished, 0);
  EXPECT_EQ(battle_effects[0].shown, 1);
  EXPECT_EQ(battle_effects[1].media_id, -1);
  EXPECT_LT(mda_find_by_id(freed), 0);
  EXPECT_EQ(battle_effects[2].finished, 1);
  EXPECT_EQ(battle_effects[2].shown, 0);
  EXPECT_GE(mda_find_by_id(battle_effects[2].media_id), 0);
  bitmap16_free(&screen);
}

// In the even 250 ms periods a status flag tints the look (the first of its four tables) and
// flag 0x8 greys it; the odd periods draw it plain.
TEST_F(BattleDrawUnits, StatusTints) {
  make(0, 1, 1);
  const int32_t look = fight_units[0].look_handle;
  struct Case {
    uint32_t flags, time;
    uint32_t mode;
    int32_t red, green, blue;  // the table's first entry, -1: no table
  } cases[] = {
      {0x1, 0, BATTLE_MODE_UNIT | 0x200, 0, 0x60, 0},
      {0x1 | 0x200, 100, BATTLE_MODE_UNIT | 0x200, 0, 0x60, 0},
      {0x100, 0, BATTLE_MODE_UNIT | 0x200, 0x50, 0, 0x60},
      {0x4000, 0, BATTLE_MODE_UNIT | 0x200, 0, 0, 0x60},
      {0x200, 0, BATTLE_MODE_UNIT | 0x200, 0x60, 0, 0},
      {0x200, 250, BATTLE_MODE_UNIT, -1, -1, -1},
      {0x8, 500, BATTLE_MODE_UNIT | 0x2000, -1, -1, -1},
      {0x8, 750, BATTLE_MODE_UNIT, -1, -1, -1},
      {0, 0, BATTLE_MODE_UNIT, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    SCOPED_TRACE(c.time);
    fight_units[0].flags = c.flags;
    frame_input.frame_time = c.time;
    runs().clear();
    battle_draw_unit(0, nullptr, HIT_GROUND);
    std::vector<MediaRun> own;
    for (const MediaRun& r : runs())
      if (r.handle == look) own.push_back(r);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].mode, c.mode);
    if (c.red < 0) {
      EXPECT_EQ(own[0].palette, nullptr);
    } else {
      ASSERT_NE(own[0].palette, nullptr);
      EXPECT_EQ(own[0].palette[0], c.red);
      EXPECT_EQ(own[0].palette[1], c.green);
      EXPECT_EQ(own[0].palette[2], c.blue);
    }
  }
  EXPECT_EQ(mda_palette_table, nullptr);  // nothing left for the next drawer
}

// The frame refills the hit map before the units draw, so the unit under the mouse is the one the
// map held before: it alone draws highlighted (mode 4225 with the highlight table); a HUD area or
// the ground under the mouse highlights nobody.
TEST_F(BattleDrawUnits, Hover) {
  hit_map_create();
  make(0, 1, 1);
  make(10, 101, 2);
  battle_set_view(BATTLE_VIEW_DEFAULT, 410, 410);
  frame_input.mouse_x = 300;
  frame_input.mouse_y = 200;
  BITMAP16* screen = bitmap16_create(800, 600);
  const uint8_t* highlight = scene_palette_table(SCENE_PALETTE_HIGHLIGHT);
  struct Case {
    uint16_t under_mouse;  // what the last frame left at the mouse
    int32_t hovered;       // the slot drawn highlighted, -1 none
  } cases[] = {{10, 10}, {0, 0}, {HIT_GROUND, -1}, {HIT_BATTLE_PANEL, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.under_mouse);
    hit_map_fill(c.under_mouse);
    runs().clear();
    battle_draw_frame(screen);
    for (int32_t slot : {0, 10}) {
      std::vector<MediaRun> own;
      for (const MediaRun& r : runs())
        if (r.handle == fight_units[slot].look_handle) own.push_back(r);
      ASSERT_EQ(own.size(), 1u) << slot;
      const bool hovered = slot == c.hovered;
      EXPECT_EQ(own[0].mode, hovered ? BATTLE_MODE_UNIT_HOVER : BATTLE_MODE_UNIT) << slot;
      EXPECT_EQ(own[0].palette, hovered ? highlight : nullptr) << slot;
    }
  }
  bitmap16_free(&screen);
}

// Layer 0 first, then units, layer-1 effects and script objects by y (equal places in that
// order), then layer 2; a script object that cannot run names its file.
TEST_F(BattleDrawUnits, DepthOrder) {
  make(0, 1, 1);
  fight_units[0].y = 500;
  const int32_t look = fight_units[0].look_handle;
  int32_t h[4];
  const struct {
    int32_t y;
    uint32_t layer;
  } effects[] = {{500, BATTLE_LAYER_FRONT}, {500, BATTLE_LAYER_SORTED}, {100, BATTLE_LAYER_SORTED}, {900, BATTLE_LAYER_BACK}};
  for (int i = 0; i < 4; ++i) {
    char path[32];
    std::snprintf(path, sizeof path, "ani\\skl%03d.mda", 4 + i);
    ASSERT_EQ(battle_add_effect(path, 0, effects[i].y, 0, 0, 0, effects[i].layer, "MainCommand0"), i);
    h[i] = battle_effects[i].media_id;
  }
  battle_script_objects.push_back({h[0], 0, 1, 0, 0, 500});
  runs().clear();
  run_result = 1;
  battle_draw_depth_list(nullptr, HIT_GROUND);
  std::vector<int32_t> order;
  for (const MediaRun& r : runs()) order.push_back(r.handle);
  EXPECT_EQ(order, (std::vector<int32_t>{h[3], h[2], look, h[1], h[0], h[0]}));
  message_slots_clear();
  run_result = 0;
  battle_draw_depth_list(nullptr, HIT_GROUND);
  bool named = false;
  for (const MESSAGE_SLOT& m : message_slots) named |= m.in_use && std::string(m.text) == "filename:ani\\skl004.mda ";
  EXPECT_TRUE(named);
}

}  // namespace

namespace {

// A fixed battle at view 67: the field 1:1 from the camera's origin, the units' slots in the hit
// map, nothing outside the upper 800 x 450.
TEST_F(BattleDrawUnits, Frame) {
  battle_media_run = battle_media_run_default;
  hit_map_create();
  battle_graphics.background = bitmap16_create(BATTLE_FIELD_WIDTH, BATTLE_FIELD_HEIGHT);
  for (uint32_t y = 0; y < battle_graphics.background->height; ++y)
    for (uint32_t x = 0; x < battle_graphics.background->width; ++x)
      battle_graphics.background->rows[y][x] = static_cast<uint16_t>(x * 3 + y * 7);
  make(0, 1, 1);
  make(10, 101, 2);
  battle_set_view(BATTLE_VIEW_DEFAULT, 410, 410);
  BITMAP16* screen = bitmap16_create(800, 600);
  for (uint32_t y = 0; y < 600; ++y)
    for (uint32_t x = 0; x < 800; ++x) screen->rows[y][x] = 0x1234;
  frame_input.mouse_x = frame_input.mouse_y = -100;
  battle_draw_frame(screen);
  EXPECT_EQ(screen->rows[5][5], static_cast<uint16_t>((5 + 410) * 3 + (5 + 410) * 7));
  EXPECT_EQ(screen->rows[449][799], static_cast<uint16_t>((799 + 410) * 3 + (449 + 410) * 7));
  EXPECT_EQ(screen->rows[450][0], 0x1234);  // the HUD's part stays
  // The slime (slot 10, at 540, 680) stands left of the view; the hero (slot 0, 1080, 680) in it.
  const int32_t hx = battle_camera_screen_x(fight_units[0].x), hy = battle_camera_screen_y(fight_units[0].y);
  bool hero_hit = false;
  for (int32_t dy = -60; dy <= 0 && !hero_hit; ++dy)
    for (int32_t dx = -20; dx <= 20 && !hero_hit; ++dx) hero_hit = hit_map_read(hx + dx, hy + dy) == 0;
  EXPECT_TRUE(hero_hit);
  EXPECT_EQ(hit_map_read(5, 5), HIT_GROUND);

  // Each darkening level above 0 takes the colour times the level off the field, the HUD's
  // part stays.
  battle_darken_levels[0] = 2;
  battle_darken_levels[1] = 1;
  battle_draw_frame(screen);
  uint16_t expected = static_cast<uint16_t>((5 + 410) * 3 + (5 + 410) * 7);
  pixel_ops.darken(&expected, 32, 32, 32);
  pixel_ops.darken(&expected, 16, 16, 16);
  EXPECT_EQ(screen->rows[5][5], expected);
  EXPECT_EQ(screen->rows[450][0], 0x1234);
  bitmap16_free(&screen);
}

// A fixed battle through the real drawer at view 67: two sides (one tinted, one hovered), effects
// in the three layers, an onlooker with its figure and name, float texts and a darkened field, as
// a golden hash of the frame (VELDRA_TEST_DUMP writes the picture).
TEST_F(BattleDrawUnits, Sheet) {
  battle_media_run = battle_media_run_default;
  hit_map_create();
  veldra_test::writeSceneLook(dir, 1);
  ASSERT_EQ(battle_load_graphics(), 0);
  for (uint32_t y = 0; y < battle_graphics.background->height; ++y)
    for (uint32_t x = 0; x < battle_graphics.background->width; ++x)
      battle_graphics.background->rows[y][x] = pixel_ops.pack_rgb(0x304020 + ((x / 8) % 32) * 0x10000 + (y / 8) % 32);
  frame_input.frame_time = 1000;  // an even tint period
  make(0, 1, 1);
  make(1, 2, 1);
  make(10, 101, 2);
  make(11, 3, 2);
  fight_units[0].flags = 0x1;
  fight_units[11].flags = 0x10;
  fight_units[10].x = 800;
  fight_units[11].x = 700;
  battle_set_view(BATTLE_VIEW_DEFAULT, 410, 410);
  ASSERT_GE(battle_add_effect("ani\\skl004.mda", 1000, 700, 1, 0, 0, BATTLE_LAYER_BACK, "MainCommand0"), 0);
  ASSERT_GE(battle_add_effect("ani\\skl005.mda", 900, 690, 0, 1, 1, BATTLE_LAYER_SORTED, "MainCommand0"), 0);
  ASSERT_GE(battle_add_effect("ani\\skl006.mda", 760, 640, 0, 0, 0, BATTLE_LAYER_FRONT, "MainCommand0"), 0);
  SPECTATOR_SLOT& fan = spectator_slots[0];
  fan.unit.in_use = fan.unit.visible = 1;
  std::strcpy(fan.unit.name, "Fan");
  fan.unit.x = 500;
  fan.unit.y = 470;
  fan.effect_slot = battle_add_effect("npc\\npc001a.MDA", 500, 470, 1, 0, 0, BATTLE_LAYER_SORTED, "MainCommand7");
  ASSERT_GE(fan.effect_slot, 0);
  battle_add_float_text(1000, 600, 1, 1, 2000, "1234");
  battle_add_float_text(850, 620, 0, 0, 2000, "M");
  battle_darken_levels[0] = 1;
  frame_input.mouse_x = battle_camera_screen_x(fight_units[10].x);
  frame_input.mouse_y = battle_camera_screen_y(fight_units[10].y) - 10;
  BITMAP16* screen = bitmap16_create(800, 600);
  bitmap16_fill(screen, 0x2104);
  battle_draw_frame(screen);  // fills the hit map for the hover
  bitmap16_fill(screen, 0x2104);
  battle_draw_frame(screen);
  EXPECT_EQ(veldra_test::frameHash("battle_sheet.ppm", screen), 16479028325488003026ull)
      << "a changed frame: look at it with VELDRA_TEST_DUMP";
  bitmap16_free(&screen);
  battle_free_graphics();
}

}  // namespace

namespace {

// The block of on at (x, y) the size of ref holds exactly ref's pixels.
bool blockIs(const BITMAP16* on, int32_t x, int32_t y, const BITMAP16* ref) {
  for (uint32_t r = 0; r < ref->height; ++r)
    for (uint32_t k = 0; k < ref->width; ++k)
      if (on->rows[y + static_cast<int32_t>(r)][x + static_cast<int32_t>(k)] != ref->rows[r][k]) return false;
  return true;
}

// Item frame n alone on a blank bitmap of its size.
BITMAP16* itemFrame(int32_t n, int32_t w, int32_t h) {
  BITMAP16* b = bitmap16_create(w, h);
  bitmap16_fill(b, 0);
  battle_draw_item_frame_at(n, 0, 0, b);
  return b;
}

// Slots 0-9 carry a bar 10 px below their place: an 81 x 4 frame (colour 0) with a shadow
// (colour 1) and 80 x percent / 100 px of 3 px high fill (colour 2), HP clamped to 0..maximum and
// the percent taken in 64 bits.
TEST_F(BattleDrawUnits, HpBarWidths) {
  for (int i = 0; i < SYSTEM_COLOURS; ++i) system_colours[i] = static_cast<uint16_t>(0x1000 + i);
  battle_set_view(BATTLE_VIEW_DEFAULT, 410, 410);
  make(0, 1, 1);
  make(10, 101, 2);
  fight_units[0].name[0] = '\0';  // nothing drawn over the bar
  BITMAP16* screen = bitmap16_create(800, 600);
  const int32_t left = battle_camera_screen_x(fight_units[0].x) - 40, top = battle_camera_screen_y(fight_units[0].y) + 10;
  const uint16_t frame = system_colours[0], shadow = system_colours[1], fill = system_colours[2];
  struct Case {
    int32_t hp, hp_max, fill;
  } cases[] = {
      {10, 10, 80},  {5, 10, 40},   {0, 10, 0},  {15, 10, 80},  {-4, 10, 0},  {2, 3, 52},  // 66 % of 80
      {30000000, 30000000, 80}, {29999999, 30000000, 79},  // HP x 100 past 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hp << " of " << c.hp_max);
    fight_units[0].hp = c.hp;
    fight_units[0].hp_max = c.hp_max;
    bitmap16_fill(screen, 0);
    battle_draw_unit(0, screen, HIT_GROUND);
    int32_t filled = 0;
    while (filled < 90 && screen->rows[top][left + filled] == fill) ++filled;
    EXPECT_EQ(filled, c.fill);
    EXPECT_EQ(screen->rows[top][left + c.fill], frame);  // the frame goes on to x + 80
    EXPECT_EQ(screen->rows[top][left + 80], frame);
    EXPECT_EQ(screen->rows[top][left + 81], 0);
    EXPECT_EQ(screen->rows[top + 3][left], frame);  // the fill is 3 px high
    EXPECT_EQ(screen->rows[top + 1][left + 81], shadow);
    EXPECT_EQ(screen->rows[top + 4][left + 1], shadow);
  }
  // Slots 10-19 have none.
  bitmap16_fill(screen, 0);
  battle_draw_unit(10, screen, HIT_GROUND);
  const int32_t left10 = battle_camera_screen_x(fight_units[10].x) - 40, top10 = battle_camera_screen_y(fight_units[10].y) + 10;
  EXPECT_EQ(screen->rows[top10][left10], 0);
  EXPECT_EQ(screen->rows[top10][left10 + 80], 0);
  bitmap16_free(&screen);
}

// The name, centred 10 px below the place, takes one of four colours by the rank byte (0..3);
// other values take the first.
TEST_F(BattleDrawUnits, RankColours) {
  for (int i = 0; i < SYSTEM_COLOURS; ++i) system_colours[i] = static_cast<uint16_t>(0x1000 + i);
  battle_set_view(BATTLE_VIEW_DEFAULT, 410, 410);
  make(10, 101, 2);
  std::strcpy(fight_units[10].name, "Mage");
  BITMAP16* screen = bitmap16_create(800, 600);
  const int32_t x = battle_camera_screen_x(fight_units[10].x) - 4 * 3, y = battle_camera_screen_y(fight_units[10].y) + 10;
  struct Case {
    uint8_t rank;
    int32_t colour;  // index into the system colours
  } cases[] = {{0, 0}, {1, 10}, {2, 11}, {3, 12}, {4, 0}, {255, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rank));
    fight_units[10].rank = c.rank;
    bitmap16_fill(screen, 0);
    battle_draw_unit(10, screen, HIT_GROUND);
    const uint16_t want = system_colours[c.colour];
    EXPECT_EQ(screen->rows[y][x], want);
    EXPECT_NE(screen->rows[y][x - 1], want);
    EXPECT_NE(screen->rows[y - 1][x], want);
  }
  bitmap16_free(&screen);
}

// An even slot whose client has not loaded yet shows "MainCommand12" of the head media 8 px left
// of the name and 120 px above it; odd slots and loaded units show none.
TEST_F(BattleDrawUnits, NotLoadedMarker) {
  battle_set_view(BATTLE_VIEW_DEFAULT, 410, 410);
  make(0, 1, 1);
  make(1, 1, 1);
  const int32_t head = battle_graphics.media[BATTLE_MEDIA_HEAD];
  auto markers = [&] {
    std::vector<MediaRun> out;
    for (const MediaRun& r : runs())
      if (r.handle == head && r.command == "MainCommand12") out.push_back(r);
    return out;
  };
  struct Case {
    int32_t slot;
    uint8_t loaded;
    bool marker;
  } cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " loaded " << int(c.loaded));
    fight_units[c.slot].loaded = c.loaded;
    runs().clear();
    battle_draw_unit(c.slot, nullptr, HIT_GROUND);
    const std::vector<MediaRun> m = markers();
    ASSERT_EQ(m.size(), c.marker ? 1u : 0u);
    if (c.marker) {
      EXPECT_EQ(m[0].x, battle_camera_screen_x(fight_units[c.slot].x) - 8);
      EXPECT_EQ(m[0].y, battle_camera_screen_y(fight_units[c.slot].y) + 10 - 120);
    }
  }
}

// A command number at or past the look's command count draws nothing of the look; a look that
// is gone says so once, as a pop-up and a log line with the handle and the look id.
TEST_F(BattleDrawUnits, LookCommandsAndMissingLook) {
  make(0, 1, 1);  // pose 0, facing 1: "MainCommand1"
  const int32_t look = fight_units[0].look_handle;
  const int32_t entry = mda_find_by_id(look);
  ASSERT_GE(entry, 0);
  const int32_t count = mda_table.entries[entry].command_count;
  for (int32_t n : {1, 2}) {
    SCOPED_TRACE(n);
    mda_table.entries[entry].command_count = n;
    runs().clear();
    battle_draw_unit(0, nullptr, HIT_GROUND);
    EXPECT_EQ(commandsOf(look), n == 1 ? std::vector<std::string>{} : std::vector<std::string>{"MainCommand1"});
  }
  mda_table.entries[entry].command_count = count;

  make(10, 101, 2);
  message_slots_clear();
  fight_units[0].look_handle = 987654;  // no entry holds it
  fight_units[10].look_handle = 987655;
  runs().clear();
  for (int i = 0; i < 3; ++i) {
    battle_draw_unit(0, nullptr, HIT_GROUND);
    battle_draw_unit(10, nullptr, HIT_GROUND);
  }
  EXPECT_TRUE(runs().empty());
  const std::vector<std::string> shown = popups();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), std::string("fight_npc_mda_error")), 1);
  const std::vector<std::string> lines = logLines("mda losted file id");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("987654 mda losted file id =1"), std::string::npos) << lines[0];
}

// Big digits are item frames 0..9, 60 px apart from x = 420 - 30 x length, at y 100.
TEST_F(BattleDrawUnits, BigNumbers) {
  ASSERT_EQ(battle_load_graphics(), 0);
  BITMAP16* screen = bitmap16_create(800, 600);
  struct Case {
    const char* text;
    int32_t left;
  } cases[] = {{"7", 390}, {"20", 360}, {"105", 330}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bitmap16_fill(screen, 0);
    battle_draw_big_number(c.text, screen);
    int32_t x0 = 800, x1 = -1, y0 = 600, y1 = -1;
    for (int32_t y = 0; y < 600; ++y)
      for (int32_t x = 0; x < 800; ++x)
        if (screen->rows[y][x]) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    const int32_t n = static_cast<int32_t>(std::strlen(c.text));
    EXPECT_EQ(x0, c.left);
    EXPECT_EQ(x1, c.left + (n - 1) * 60 + 47);  // the digits are 48 x 64
    EXPECT_EQ(y0, 100);
    EXPECT_EQ(y1, 163);
    for (int32_t i = 0; i < n; ++i) {
      BITMAP16* digit = itemFrame(c.text[i] - '0', 48, 64);
      EXPECT_TRUE(blockIs(screen, c.left + 60 * i, 100, digit)) << "digit " << i;
      bitmap16_free(&digit);
    }
  }
  bitmap16_free(&screen);
  battle_free_graphics();
}

// The banner's text starts at 400 - 4 x its length without colour codes, 8 px below the band's
// top.
TEST_F(BattleDrawUnits, BannerPlace) {
  constexpr uint16_t kInk = 0x07E0;
  font_set_table_color(0, kInk);
  font_set_table_color(1, kInk);
  BITMAP16* screen = bitmap16_create(800, 600);
  struct Case {
    const char* text;
    int32_t x;
  } cases[] = {{"Round", 380}, {"~C1Round~C0", 380}, {"Go", 392}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    battle_banner_show(c.text, 100000);
    battle_banner.phase = 1;
    battle_banner.offset = 8;
    battle_banner.hold_until = frame_input.frame_time + 100000;
    bitmap16_fill(screen, 0);
    battle_draw_overlays(screen);
    EXPECT_EQ(screen->rows[16][c.x], kInk);
    int32_t first = 800;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 800; ++x)
        if (screen->rows[y][x] == kInk) first = std::min(first, x);
    EXPECT_EQ(first, c.x);
  }
  bitmap16_free(&screen);
}

}  // namespace
