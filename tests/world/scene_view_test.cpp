// The view that follows the player (clamping, the one-pixel trail and the jump, the pages its
// corners load) and the debug overlay's switches.
#include <gtest/gtest.h>

#include <cstring>

#include "base/state/debug_flags.h"
#include "base/windows/system_colours.h"
#include "graphics/img256/scene_view_origin.h"
#include "tests/support/scene_looks.h"
#include "tests/world/map_fixture.h"
#include "world/map/map_pages.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_draw.h"

namespace {

using map_test::MapTest;

// Map fixture that also writes look 5 into the test directory, so the record placePlayer adds with
// look 5 has a look to use.
class SceneView : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    veldra_test::writeSceneLook(dir, 5);
  }
  // The player at (x, y).
  static void placePlayer(uint16_t x, uint16_t y) {
    // The player id is set before the lookup, so a second call in the same test only moves the
    // existing player and never adds a duplicate record.
    scene_player_id = 1001;
    const int32_t i = scene_find_char(1001);
    if (i >= 0) {
      scene_chars[i].x = x;
      scene_chars[i].y = y;
      return;
    }
    SCENE_CHAR_RECORD r{};
    r.id = 1001;
    std::strcpy(r.name, "Hero");
    r.look = 5;
    // Target equals position, so the player stands where it is placed.
    r.x = r.target_x = x;
    r.y = r.target_y = y;
    r.icon = -1;
    // An ASSERT inside a void helper ends only the helper, not the calling test.
    ASSERT_GE(scene_add_char(r), 0);
  }
  static void expectOrigin(int32_t x, int32_t y) {
    EXPECT_EQ(scene_view_origin.x, x);
    EXPECT_EQ(scene_view_origin.y, y);
  }
};

// With no pages loaded the player's position is ignored and only the clamp applies, so the view is
// held inside 0 to map size minus 800 by 600.
TEST_F(SceneView, ClampWithoutPages) {
  // No background: the origin is only clamped, never moved.
  const struct Case {
    int32_t width, height;
    int32_t from_x, from_y, want_x, want_y;
  } cases[] = {{600, 400, 50, 70, 0, 0}, {2400, 1200, 5000, 5000, 1600, 600}, {2400, 1200, -5, -5, 0, 0}};
  for (const Case& c : cases) {
    map_record.display.map_width = c.width;
    map_record.map_height = c.height;
    placePlayer(1000, 1000);
    scene_view_origin = {c.from_x, c.from_y};
    scene_update_view();
    expectOrigin(c.want_x, c.want_y);
  }
}

// The view target is the player minus half the 800 by 600 view: (1500 - 400, 700 - 300) = (1100,
// 400).
TEST_F(SceneView, Follow) {
  write_map("W.MAP", map_test::three_by_two());
  ASSERT_EQ(map_load_file("MAP\\W.MAP", 0, 0), 0);
  placePlayer(1500, 700);  // target (1100, 400)
  scene_view_origin = {0, 0};
  scene_update_view();
  // The corners checked below are the origin and the origin plus the view size: 1099 + 800 = 1899,
  // 399 + 600 = 999.
  expectOrigin(1099, 399);  // all but one pixel
  // Every page the new view's corners touch is cached now.
  for (const auto& [x, y] : {std::pair{1099, 399}, {1899, 399}, {1099, 999}, {1899, 999}})
    EXPECT_EQ(map_page_missing(x, y), -2) << x << "," << y;
  scene_update_view();
  expectOrigin(1100, 400);  // within one pixel: the jump
  scene_update_view();
  expectOrigin(1100, 400);
  // From the far side, and clamped at the map's right and bottom edges.
  scene_view_origin = {1600, 600};
  scene_update_view();
  // Coming from (1600, 600) the first step stops one pixel short on the other side, at (1101,
  // 401).
  expectOrigin(1101, 401);
  // The target (1990, 890) lies past the clamp, so the view heads for (1600, 600) and first
  // reaches (1599, 599).
  placePlayer(2390, 1190);
  scene_update_view();
  expectOrigin(1599, 599);
  for (const auto& [x, y] : {std::pair{1599, 599}, {799, 599}, {1599, 0}, {799, 0}})
    EXPECT_EQ(map_page_missing(x, y), -2) << x << "," << y;
  scene_update_view();
  expectOrigin(1600, 600);

  // Four pages across: the cache holds the first three columns, so a view moving into the fourth
  // loads its two pages, into unused slots, and every page cached before keeps its slot.
  mapw::MapFile wide = map_test::three_by_two();
  // 3200 is four 800-pixel columns; the eight pages fill four columns by two rows, with page
  // contents reused through i % 6.
  wide.width = 3200;
  wide.pages.clear();
  for (int i = 0; i < 8; ++i) wide.pages.push_back({i % 4, i / 4, map_test::page_of(i % 6)});
  write_map("WIDE.MAP", wide);
  ASSERT_EQ(map_load_file("MAP\\WIDE.MAP", 0, 0), 0);
  // The target 2300 is under the clamp 3200 - 800 = 2400, so the first step lands on 2299 and the
  // view's right edge reaches into the fourth column.
  placePlayer(2700, 700);
  MAP_PAGE_SLOT before[MAP_PAGE_SLOTS];
  // The slots are copied before the update so that each changed slot can be found and checked.
  std::memcpy(before, map_record.pages, sizeof before);
  scene_update_view();
  expectOrigin(2299, 399);
  int loaded = 0;
  for (int i = 0; i < MAP_PAGE_SLOTS; ++i) {
    const MAP_PAGE_SLOT& was = before[i];
    const MAP_PAGE_SLOT& now = map_record.pages[i];
    // A slot whose left and top are unchanged is counted as untouched.
    if (was.left == now.left && was.top == now.top) continue;
    ++loaded;
    EXPECT_EQ(was.left, MAP_PAGE_UNUSED) << "slot " << i << " held a page";
    // 2400 is the left edge of the fourth column, 3 x 800.
    EXPECT_EQ(now.left, 2400) << "slot " << i;
  }
  // Two changed slots: the fourth column's top and bottom page.
  EXPECT_EQ(loaded, 2);
}

// Fixture with a 10 by 10 grid of 20-pixel cells; each system colour gets its own nonzero value,
// so a painted pixel shows which colour drew it and 0 means untouched.
class DebugOverlay : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    for (int i = 0; i < SYSTEM_COLOURS; ++i) system_colours[i] = static_cast<uint16_t>(0x1000 + i);
    map_record.display.cell_width = 20;
    map_record.display.cell_height = 20;
    map_record.display.map_width = 200;
    map_record.map_height = 200;
    map_record.cells_across = 10;
    map_record.cells_down = 10;
    // The art puts a blocked cell at (0, 0), a wander cell at (1, 1), a shaded cell at (2, 2) and
    // region 1 at (0, 5), (5, 5) and (7, 6).
    map_record.cells = mapw::cells_from_art(
        "#.........\n"
        ".w........\n"
        "..s.......\n"
        "..........\n"
        "..........\n"
        "1....1....\n"
        ".......1..\n"
        "..........\n"
        "..........\n"
        "..........\n");
    MAP_REGION market{};
    std::strcpy(market.name, "Market");
    market.number = 1;
    map_record.regions = {market};
    MAP_OBJECT flag{};
    std::strcpy(flag.name, "flag.mda");
    flag.x = flag.y = 100;
    flag.kind = MAP_OBJECT_LOOK;
    flag.look = -1;
    map_record.objects = {flag};
    scene_view_origin = {-40, -40};  // the map's (0, 0) at (40, 40) on the screen
    target = bitmap16_create(800, 600);
  }
  void TearDown() override {
    bitmap16_free(&target);
    MapTest::TearDown();
  }
  uint16_t px(int32_t x, int32_t y) const { return target->rows[y][x]; }
  // Every switch is cleared, then switch 0 and the one under test are set, so each draw shows one
  // layer only.
  void draw(int switch_on) {
    bitmap16_fill(target, 0);
    for (int i = 0; i < DEBUG_FLAGS; ++i) debug_flags[i] = 0;
    debug_flags[0] = 1;
    debug_flags[switch_on] = 1;
    map_debug_overlay(target);
  }
  BITMAP16* target = nullptr;
};

TEST_F(DebugOverlay, Switches) {
  const uint16_t blocked = system_colours[2], wander = system_colours[3], shaded = system_colours[11],
                 region = system_colours[5];
  draw(1);
  // Cell (0, 0) covers screen pixels 40 to 59 and is filled right to its corners.
  EXPECT_EQ(px(40, 40), blocked);
  EXPECT_EQ(px(59, 59), blocked);
  EXPECT_EQ(px(50, 50), 0);
  EXPECT_EQ(px(62, 62), 0) << "only its own switch";
  draw(3);
  // Cell (1, 1) spans 60 to 79; an inset of 2 leaves 62 to 77.
  EXPECT_EQ(px(62, 62), wander);  // inset 2
  EXPECT_EQ(px(61, 61), 0);
  EXPECT_EQ(px(77, 77), wander);
  EXPECT_EQ(px(40, 40), 0);
  draw(4);
  // Cell (2, 2) starts at 80; an inset of 3 starts the fill at 83.
  EXPECT_EQ(px(83, 83), shaded);  // inset 3
  EXPECT_EQ(px(82, 82), 0);
  draw(2);
  EXPECT_EQ(px(41, 141), region);  // inset 1
  EXPECT_EQ(px(40, 140), region) << "the region's name at its first cell";
  EXPECT_EQ(px(140, 140), 0) << "the name once";
  EXPECT_EQ(px(142, 142), region) << "the number on the fifth column and row";
  // Cell (7, 6) begins at screen (180, 160).
  EXPECT_EQ(px(181, 161), region);
  EXPECT_EQ(px(182, 162), 0) << "no number on other rows";
  draw(6);
  // The object at map (100, 100) sits at screen (140, 140); "flag.mda" is eight bytes at four
  // pixels, 32 wide, and its first pixel is 16 to the left, at x 124.
  EXPECT_EQ(px(140 - 16, 140 - 16), system_colours[0]) << "the object's name, 4 pixels a byte, 16 above";
  EXPECT_EQ(px(140 - 17, 140 - 16), 0);

  // Master off: nothing, whatever the switches say.
  bitmap16_fill(target, 0);
  for (int i = 1; i < DEBUG_FLAGS; ++i) debug_flags[i] = 1;
  debug_flags[0] = 0;
  map_debug_overlay(target);
  // 300 by 300 covers the whole map on screen, pixels 40 to 239.
  for (int32_t y = 0; y < 300; ++y)
    for (int32_t x = 0; x < 300; ++x) ASSERT_EQ(px(x, y), 0) << x << "," << y;
}

}  // namespace
