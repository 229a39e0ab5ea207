// The map screen's status bars (percent rules, widths, extra bars, the pet's bars), the wheel
// zoom of the map view and the attribute-bonus text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/game/frame_step.h"
#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/windows/player_status_bars.h"
#include "engine/input/input_state.h"
#include "graphics/bitmap/screen_buffers.h"
#include "tests/graphics/gfx_test_support.h"
#include "tests/world/scene_fixture.h"
#include "world/battle/attribute_bonus_text.h"
#include "world/battle/status_bar_draw.h"
#include "world/hud/hud_state.h"
#include "world/scene/scene_frame.h"

namespace scene_test {
namespace {

// Values are int64_t so that value x 100 does not overflow: 15,000,000 x 100 is past 2^31.
TEST(StatusBars, Percent) {
  struct Case {
    const char* name;
    int64_t value, maximum;
    int32_t percent;
  } cases[] = {
      {"half", 50, 100, 50},
      {"maximum 0 counts as 1", 0, 0, 0},
      {"maximum 0 with a value", 5, 0, 100},
      {"negative maximum", 3, -10, 100},
      {"negative value", -4, 100, 0},
      {"above the maximum", 150, 100, 100},
      {"30,000,000 maximum (no 32-bit overflow)", 15000000, 30000000, 50},
      {"rounded down", 2, 3, 66},
  };
  // A maximum of 0 counts as 1: 0 / 1 gives 0 and 5 / 1 is held at 100.
  for (const Case& c : cases) EXPECT_EQ(status_bar_percent(c.value, c.maximum), c.percent) << c.name;

  // The percent is so_far over so_far + needed, with the order of operations picked by the size of
  // that total.
  struct ExpCase {
    const char* name;
    int64_t so_far, needed;
    int32_t percent;
  } exp_cases[] = {
      {"nothing at all", 0, 0, 0},
      {"a third", 1, 2, 33},
      {"total 1,000,000 multiplies first", 333333, 666667, 33},
      {"total 1,000,001 divides first", 999999, 2, 99},
      {"total 1,999,999 divides first (100, not 99)", 1999900, 99, 100},
      {"so far below 0", -5, 100, 0},
      {"needed negative: so far held at the total", 50, -10, 100},
      {"sum near 2^32", 2147483647, 2147483647, 50},
  };
  for (const ExpCase& c : exp_cases) EXPECT_EQ(status_bar_exp_percent(c.so_far, c.needed), c.percent) << c.name;
}

// Fixture whose bars are each 100 pixels wide, from x 10, on rows 6 pixels apart starting at row
// 2; width() counts the nonzero pixels of a bar's top row.
class StatusBarsDraw : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    target = bitmap16_create(300, 60);
    ASSERT_NE(target, nullptr);
    // Each bar 100 pixels wide on its own row.
    for (int32_t k = 0; k < HUD_BAR_COUNT; ++k) HUD_BARS[k] = HUD_BAR{bar.get(), 10, 2 + 6 * k, 110};
  }
  void TearDown() override {
    bitmap16_free(&target);
    SceneTest::TearDown();
  }
  void clear() {
    for (uint32_t y = 0; y < target->height; ++y) std::memset(target->rows[y], 0, target->width * 2);
  }
  // The painted pixels of a bar's row.
  int32_t width(int32_t k) const {
    int32_t n = 0;
    const uint16_t* row = target->rows[HUD_BARS[k].top_y];
    for (uint32_t x = 0; x < target->width; ++x) n += row[x] != 0;
    return n;
  }
  // A 100 by 2 solid white frame, so a full bar paints 100 pixels on its row.
  gfxt::Frame bar{gfxt::solid_frame(100, 2, {255, 255, 255, 255})};
  BITMAP16* target = nullptr;
};

TEST_F(StatusBarsDraw, PlayerAndPet) {
  ASSERT_TRUE(bar.open_ok);
  // No record yet: nothing.
  hud_draw_player_status_bars(target);
  for (int32_t k = 0; k < HUD_BAR_COUNT; ++k) EXPECT_EQ(width(k), 0) << k;

  // HP 50 of 200 gives 25 pixels, MP with maximum 0 gives 0, and exp 30 with 70 needed gives 30 by
  // the exp rule.
  player_record_set_u32(PLAYER_AT_HP_MAX, 200);
  player_record_set_u32(PLAYER_AT_HP, 50);
  player_record_set_u32(PLAYER_AT_MP_MAX, 0);
  player_record_set_u32(PLAYER_AT_MP, 0);
  player_record_set_u32(PLAYER_AT_EXP, 30);
  player_record_set_u32(PLAYER_AT_EXP_NEEDED, 70);
  struct Case {
    const char* name;
    int32_t first, second;
    int32_t first_width, second_width;
  } cases[] = {
      {"extra bars off", 0, 0, 0, 0},
      {"widths from the low byte", 0x140, 0x30, 64, 48},
      {"a negative width draws nothing", 0xF0, 5, 0, 5},
  };
  for (const Case& c : cases) {
    clear();
    player_status_bars = {c.first, c.second};
    hud_draw_player_status_bars(target);
    EXPECT_EQ(width(HUD_BAR_PLAYER_HP), 25) << c.name;
    EXPECT_EQ(width(HUD_BAR_PLAYER_MP), 0) << c.name;
    EXPECT_EQ(width(HUD_BAR_PLAYER_EXP), 30) << c.name;
    EXPECT_EQ(width(HUD_BAR_EXTRA_FIRST), c.first_width) << c.name;
    EXPECT_EQ(width(HUD_BAR_EXTRA_SECOND), c.second_width) << c.name;
  }

  // The pet's bars only while the active pet is in the table.
  clear();
  PET_RECORD pet{};
  pet.id = 77;
  // These values give bars of 25, 100 and 25: 10 of 40, 10 of 10, and 1 earned with 3 needed.
  pet.values[1] = 40, pet.values[2] = 10, pet.values[3] = 10, pet.values[4] = 10, pet.values[7] = 1, pet.values[8] = 3;
  ASSERT_GE(pet_record_store(pet), 0);
  // Id 78 is not in the pet table, so no pet bar is drawn.
  pet_state.active_id = 78;
  hud_draw_pet_status_bars(target);
  EXPECT_EQ(width(HUD_BAR_PET_HP), 0);
  pet_state.active_id = 77;
  hud_draw_pet_status_bars(target);
  EXPECT_EQ(width(HUD_BAR_PET_HP), 25);
  EXPECT_EQ(width(HUD_BAR_PET_MP), 100);
  EXPECT_EQ(width(HUD_BAR_PET_EXP), 25);
}

// Fixture that puts its own 800 by 600 back and work buffers in the screen globals and puts the
// previous ones back in TearDown.
class SceneZoom : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    saved_back = screen_back;
    saved_work = screen_work;
    screen_back = bitmap16_create(800, 600);
    screen_work = bitmap16_create(800, 600);
    ASSERT_TRUE(screen_back && screen_work);
  }
  void TearDown() override {
    bitmap16_free(&screen_back);
    bitmap16_free(&screen_work);
    screen_back = saved_back;
    screen_work = saved_work;
    SceneTest::TearDown();
  }
  // Event 254 zooms in one level and 253 zooms out; scene_update_zoom sets the event to 0 once it
  // has used it.
  static void wheel(uint8_t event) {
    input_state().mouse.event = event;
    scene_update_zoom();
  }
  // Each pixel painted with its column (or its row), then zoomed.
  static void paintAndZoom(bool rows) {
    for (uint32_t y = 0; y < 600; ++y)
      for (uint32_t x = 0; x < 800; ++x) screen_back->rows[y][x] = static_cast<uint16_t>(rows ? y : x);
    // Event 0 leaves the level as it is, but the zoom of screen_back still runs.
    wheel(0);
  }
  BITMAP16* saved_back = nullptr;
  BITMAP16* saved_work = nullptr;
};

// At level 14 the crop keeps 800 - 224 = 576 by 600 - 168 = 432, which is 0.72 of each side, and
// stretches it to the full screen.
TEST_F(SceneZoom, WheelAndCrop) {
  // 253 at level 0 and 254 at level 14 change nothing but still use the key.
  wheel(253);
  EXPECT_EQ(scene_zoom_level, 0);
  EXPECT_EQ(input_state().mouse.event, 0);
  wheel(254);
  EXPECT_EQ(scene_zoom_level, 1);
  wheel(253);
  EXPECT_EQ(scene_zoom_level, 0);
  for (int i = 0; i < 20; ++i) {
    input_state().mouse.event = 254;
    scene_update_zoom();
  }
  EXPECT_EQ(scene_zoom_level, 14);
  EXPECT_EQ(input_state().mouse.event, 0);

  // Level 0 leaves the picture alone.
  scene_zoom_level = 0;
  paintAndZoom(false);
  EXPECT_EQ(screen_back->rows[123][456], 456);

  // Level 14 crops 112 px left and right and 84 top and bottom, and a point drawn before the
  // zoom lies under the mapped mouse.
  const std::pair<int32_t, int32_t> points[] = {{0, 0}, {400, 300}, {799, 599}, {123, 456}};
  scene_zoom_level = 14;
  paintAndZoom(false);
  EXPECT_EQ(screen_back->rows[0][0], 112);
  // 687 = 800 - 112 - 1, the last column kept; 515 below is 600 - 84 - 1.
  EXPECT_EQ(screen_back->rows[599][799], 687);
  for (auto [mx, my] : points) {
    int32_t x = 0, y = 0;
    // frame_zoom_mouse maps a zoomed screen point back to where it was before the zoom; the
    // painted value there must agree to within one pixel of rounding.
    frame_zoom_mouse(14, mx, my, &x, &y);
    EXPECT_LE(std::abs(screen_back->rows[my][mx] - x), 1) << mx << "," << my;
  }
  paintAndZoom(true);
  EXPECT_EQ(screen_back->rows[0][0], 84);
  EXPECT_EQ(screen_back->rows[599][799], 515);
  for (auto [mx, my] : points) {
    int32_t x = 0, y = 0;
    frame_zoom_mouse(14, mx, my, &x, &y);
    EXPECT_LE(std::abs(screen_back->rows[my][mx] - y), 1) << mx << "," << my;
  }
}

// Each line is a name, the two separator bytes, the value or the pair "a% b", then "#E"; a percent
// with no pair, such as Critical Resistance, ends in "%".
TEST(BonusText, Lines) {
  int16_t row[ATTRIBUTE_BONUS_VALUES] = {};
  // An all-zero row prints no line.
  EXPECT_STREQ(format_attribute_bonus_text(row), "");

  // One value of each kind; a pair with one zero still prints; a pair of zeros is left out.
  row[24] = 12;
  row[13] = 0, row[14] = 7;
  row[8] = 5;
  row[23] = -3;
  row[3] = 9;
  row[15] = 20, row[16] = 1;
  const std::string c = "\xA3\xBA";
  EXPECT_EQ(std::string(format_attribute_bonus_text(row)),
            "Physical" + c + "12#E" + "Pierce" + c + "0% 7#E" + "Critical Resistance" + c + "5%#E" + "Fire" + c +
                "-3#E" + "Drain Resistance" + c + "9#E" + "Magical Reflect" + c + "20% 1#E");

  // A full row, every line in order; the buffer is emptied each time.
  for (int i = 0; i < ATTRIBUTE_BONUS_VALUES; ++i) row[i] = static_cast<int16_t>(i);
  const std::string full = format_attribute_bonus_text(row);
  EXPECT_EQ(full, "Physical" + c + "24#E" + "Pierce" + c + "13% 14#E" + "Berserk" + c + "4% 5#E" + "Critical" + c +
                      "6% 7#E" + "Critical Resistance" + c + "8%#E" + "Combo Hit" + c + "9% 10#E" + "Counter" + c +
                      "11% 12#E" + "Death Resistance" + c + "19%#E" + "Poison" + c + "25#E" + "Chaos" + c + "26#E" +
                      "Stun" + c + "27#E" + "Hypnotize" + c + "28#E" + "Frailty" + c + "29#E" + "Dark" + c + "20#E" +
                      "Flash" + c + "21#E" + "Ice" + c + "22#E" + "Fire" + c + "23#E" + "Drain Resistance" + c +
                      "3#E" + "Physical Reflect" + c + "17% 18#E" + "Magical Reflect" + c + "15% 16#E");
}

}  // namespace
}  // namespace scene_test
