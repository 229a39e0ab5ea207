// The battle's overlays: float texts, the banner, danger and praise.
#include <gtest/gtest.h>

#include <string>

#include "client/game/frame_input.h"
#include "tests/world/scene_fixture.h"
#include "world/battle/battle_float_texts.h"
#include "world/battle/battle_overlays.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"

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
