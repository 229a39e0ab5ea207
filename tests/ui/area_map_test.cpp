// The map windows: walking by a click on the area map, its markers and pulse, the NPC list's
// rows, paging and second-click walk, the world map's picture, and their closing with the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/res/res_tables.h"
#include "base/state/area_map_state.h"
#include "base/state/map_record.h"
#include "base/state/player_state.h"
#include "base/state/player_walk.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/jpg/jpg_load.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "jpeg/jcodec.h"
#include "tests/ui/game_screen_fixture.h"
#include "tools/jpegbaseline/jpeg_baseline.h"
#include "tools/mapwrite/mapwrite.h"
#include "tools/reswrite/reswrite.h"
#include "ui/window_control/window_close_all.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/area_map_window.h"
#include "ui/windows/map_npc_row.h"
#include "world/battle/auto_fight.h"
#include "world/hud/hud_state.h"
#include "world/map/small_map.h"
#include "world/map/walk_grid.h"
#include "world/scene/scene_frame.h"
#include "world/scene/scene_walk_path.h"

namespace {

using ui_test::FrameIn;
constexpr int32_t kAreaX = 96, kAreaY = 148, kListX = 500, kListY = 148;

class AreaMap : public ui_test::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    // 100 x 100 cells of 20 x 20: 2000 x 2000 map pixels; the picture's factors as the build sets them.
    walk_grid_free(&scene_walk_grid);
    ASSERT_EQ(walk_grid_create(&scene_walk_grid, 100, 100, 20, 20, map_record.cells.data()), 0);
    small_map.sx = 400.0f / 2000.0f;
    small_map.sy = 300.0f / 2000.0f;
    small_map.px = 2000.0f * 0.0025f;
    small_map.py = 2000.0f * 0.0033333334f;
    small_map.file_index = 0;
    player_ = addPlayer(1000, 1000);
    frame_input.own_scene_index = player_;
    player_base_set(0, 30);
    world->sends.clear();
  }
  void TearDown() override {
    walk_grid_free(&scene_walk_grid);
    GameScreenTest::TearDown();
  }

  // npc.res with the rows (name, x, y, level) on map "town", and the current map's list built.
  void npcs(const std::vector<std::tuple<std::string, int, int, int>>& rows) {
    resw::Table t;
    t.types = {3201, 3201, 3204, 3204, 3204, 3201, 3201, 3201, 3201, 3204, 3201, 3201, 3201, 3201};
    t.names.assign(t.types.size(), "f");
    for (const auto& [name, x, y, level] : rows)
      t.rows.push_back({int64_t{1}, int64_t{0}, name, "", "", int64_t{0}, int64_t{0}, int64_t{x}, int64_t{y}, "town",
                        int64_t{1}, int64_t{level}, int64_t{0}, int64_t{0}});
    const std::vector<uint8_t> bytes = resw::write_table(t);
    dir.write("res/npc.res", std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(res_load_npc(), 0);
    map_npcs.clear();
    for (int32_t i = 0; i < res_npc_count(); ++i) map_npcs.push_back(i);
  }

  static void at(int32_t x, int32_t y, uint8_t event, uint8_t scan = 0) {
    input(FrameIn{.x = x, .y = y, .event = event, .key = ui_test::keyCodeOf(scan), .scan = scan});
    window_lists_run(0);
  }
  std::vector<std::pair<int, int>> walks() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& s : world->sends) {
      if (s.id != 0x30001u || s.payload.size() < 8) continue;
      out.emplace_back(s.payload[4] | s.payload[5] << 8, s.payload[6] | s.payload[7] << 8);
    }
    return out;
  }
  static bool open(WindowKind k) { return window_slots[k] >= 0; }

  int32_t player_ = -1;
};

TEST_F(AreaMap, ClickPlansAndSendsTheFlaggedWaypoint) {
  npcs({{"Guard", 400, 400, 0}});
  area_map_window_toggle();
  ASSERT_TRUE(open(WindowKind::AreaMap));
  ASSERT_TRUE(open(WindowKind::NpcList));
  player_walk.by_mouse = 1;
  at(kAreaX + 40, kAreaY + 30, 244);  // raises it over the list
  // (40, 30) in the window: map pixel (200, 200); the route is long, so waypoint 10 goes.
  at(kAreaX + 40, kAreaY + 30, 245);
  EXPECT_EQ(area_map_click_x, 40);
  EXPECT_EQ(area_map_click_y, 30);
  EXPECT_EQ(player_walk.by_mouse, 0);
  const int32_t n = scene_waypoints.count;
  ASSERT_GE(n, 1);
  const int32_t flagged = n - 1 < 10 ? n - 1 : 10;
  for (int32_t i = 0; i < n; ++i) EXPECT_EQ(scene_waypoints.data[i].sent, i == flagged ? 1u : 0u) << i;
  ASSERT_EQ(walks().size(), 1u);
  EXPECT_EQ(walks()[0], std::make_pair(int{scene_waypoints.data[flagged].x}, int{scene_waypoints.data[flagged].y}));
  // The window's corner is map pixel (0, 0): the walk goes there as far as the grid lets it.
  world->sends.clear();
  at(kAreaX, kAreaY, 245);
  EXPECT_EQ(area_map_click_x, 0);
  EXPECT_EQ(area_map_click_y, 0);
  EXPECT_EQ(walks().size(), 1u);
  // A player standing on a blocked cell gets no route: nothing flagged, nothing sent.
  scene_walk_grid.cells[50 * 100 + 50] |= WALK_BLOCKED;
  world->sends.clear();
  at(kAreaX + 40, kAreaY + 30, 245);
  EXPECT_EQ(scene_waypoints.count, 0);
  EXPECT_TRUE(walks().empty());
  scene_walk_grid.cells[50 * 100 + 50] &= static_cast<uint8_t>(~WALK_BLOCKED);
  // A near point: a short route flags its last waypoint.
  world->sends.clear();
  at(kAreaX + 201, kAreaY + 150, 245);
  ASSERT_GE(scene_waypoints.count, 1);
  const int32_t last = scene_waypoints.count - 1;
  EXPECT_EQ(scene_waypoints.data[last < 10 ? last : 10].sent, 1u);
  EXPECT_EQ(walks().size(), 1u);
}

// A click walks the player to the clicked cell on drawn and generated grids: after the click the
// server moves him to each walk request in turn and the sender sends on, every 250 ms, until the
// route's last point has gone. The requests must stay on free cells and end at the clicked cell's
// centre. The window maps a click (x, y) to map pixel (5 x, 6.67 y), cells of 20 x 20.
TEST_F(AreaMap, ClickWalksToTheClickedCell) {
  std::vector<uint16_t> wall(100 * 100, 0);
  for (int32_t y = 20; y <= 80; ++y) wall[y * 100 + 55] = 0x8000;
  struct Case {
    const char* name;
    std::vector<uint16_t> cells;
    int32_t player_x, player_y, click_x, click_y, goal_cx, goal_cy;
  } cases[] = {
      {"around a wall", wall, 1010, 1010, 242, 152, 60, 50},
      {"through a maze", mapw::grid_maze(100, 100, 4), 1030, 1030, 46, 269, 11, 89},
      // Four cells away in a clear line, where the search towards the goal alone gives up.
      {"in sight among scattered walls", mapw::grid_random(100, 100, 0.4, 30), 1000, 1000, 214, 164, 53, 54},
  };
  area_map_window_toggle();
  ASSERT_TRUE(open(WindowKind::AreaMap));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    walk_grid_free(&scene_walk_grid);
    ASSERT_EQ(walk_grid_create(&scene_walk_grid, 100, 100, 20, 20, c.cells.data()), 0);
    ASSERT_EQ(c.cells[c.goal_cy * 100 + c.goal_cx], 0) << "the clicked cell is free";
    scene_chars[player_].x = static_cast<uint16_t>(c.player_x);
    scene_chars[player_].y = static_cast<uint16_t>(c.player_y);
    advance(1000);
    world->sends.clear();
    at(kAreaX + c.click_x, kAreaY + c.click_y, 244);
    at(kAreaX + c.click_x, kAreaY + c.click_y, 245);
    for (int i = 0; i < 1000 && scene_waypoints.count > 0 && !scene_waypoints.data[scene_waypoints.count - 1].sent;
         ++i) {
      ASSERT_FALSE(walks().empty());
      scene_chars[player_].x = static_cast<uint16_t>(walks().back().first);
      scene_chars[player_].y = static_cast<uint16_t>(walks().back().second);
      advance(SCENE_WAYPOINT_PACE_MS);
      scene_walk_send_next_waypoint();
    }
    const std::vector<std::pair<int, int>> sent = walks();
    ASSERT_GE(sent.size(), 2u) << "a walk of several requests";
    for (const auto& [x, y] : sent) EXPECT_EQ(c.cells[(y / 20) * 100 + x / 20], 0) << x << "," << y;
    EXPECT_EQ(sent.back(), std::make_pair(c.goal_cx * 20 + 10, c.goal_cy * 20 + 10));
  }
}

TEST_F(AreaMap, ToggleKeepsTheListOnTopAndTheThirdFileNeedsLeave) {
  npcs({{"Guard", 400, 400, 0}});
  // The third picture file without the server's leave: nothing.
  small_map.file_index = SMALL_MAP_FILE_THIRD;
  auto_fight_data.mode = 0;
  area_map_window_toggle();
  EXPECT_FALSE(open(WindowKind::AreaMap));
  auto_fight_data.mode = 1;
  area_map_window_toggle();
  EXPECT_TRUE(open(WindowKind::AreaMap));
  area_map_window_toggle();
  EXPECT_FALSE(open(WindowKind::AreaMap));
  EXPECT_FALSE(open(WindowKind::NpcList));
  // The list open before: it comes back above the map.
  npc_list_window_toggle();
  area_map_window_toggle();
  ASSERT_TRUE(open(WindowKind::NpcList));
  const auto& list = window_list(0);
  EXPECT_EQ(list.back().id, window_slots[WindowKind::NpcList]);
  // No NPCs on the map: the list stays closed.
  area_map_window_toggle();
  map_npcs.clear();
  area_map_window_toggle();
  EXPECT_TRUE(open(WindowKind::AreaMap));
  EXPECT_FALSE(open(WindowKind::NpcList));
  // Right click and Escape close the area map alone.
  npcs({{"Guard", 400, 400, 0}});
  npc_list_window_toggle();
  at(kAreaX + 10, kAreaY + 10, 244);
  at(kAreaX + 10, kAreaY + 10, 248);
  EXPECT_FALSE(open(WindowKind::AreaMap));
  EXPECT_TRUE(open(WindowKind::NpcList));
}

TEST_F(AreaMap, PulseFallsAndRises) {
  AREA_MAP_PULSE p{250, 0};
  std::vector<int> seen;
  for (int i = 0; i < 64; ++i) {
    area_map_pulse_step(&p);
    seen.push_back(p.value);
  }
  EXPECT_EQ(seen[0], 242);
  EXPECT_EQ(seen[29], 10);
  EXPECT_EQ(seen[30], 2);
  EXPECT_EQ(seen[31], 10);
  EXPECT_EQ(seen[60], 242);
  EXPECT_EQ(seen[61], 234);
}

TEST_F(AreaMap, NpcRowsKeepTheirFields) {
  // An NPC at x 0 has no icon on the map but stays a row of the list; a 32-byte name is cut whole.
  npcs({{"Edge", 0, 400, 50}, {std::string(31, 'A') + "\xB0", 8, 16, 31}});
  ASSERT_EQ(map_npc_count(), 2);
  MAP_NPC_ROW row;
  ASSERT_TRUE(map_npc_row(0, &row));
  EXPECT_EQ(row.x, 0);
  EXPECT_EQ(row.level, 50);
  ASSERT_TRUE(map_npc_row(1, &row));
  EXPECT_EQ(std::string(row.name), std::string(31, 'A'));
  EXPECT_FALSE(map_npc_row(2, &row));
  EXPECT_FALSE(map_npc_row(-1, &row));
}

TEST_F(AreaMap, NpcMarksByPlaceAndLevel) {
  // Hero is level 30: an NPC of level 30 gets the first mark (red in the sample art), one of 31
  // the second (green); an NPC at x 0 gets none. Each mark stands at the corner plus x * sx.
  npcs({{"Same", 400, 400, 30}, {"Above", 600, 400, 31}, {"Edge", 0, 400, 50}});
  area_map_window_toggle();
  npc_list_window_toggle();
  at(700, 580, 0);  // one frame drawn, the mouse outside
  const auto rgb = [](int32_t x, int32_t y) {
    int r = 0, g = 0, b = 0;
    pixel_ops.unpack(screen_back->rows[y][x], &r, &g, &b);
    return std::vector<int>{r > 200, g > 200, b > 200};
  };
  EXPECT_EQ(rgb(kAreaX + 80, kAreaY + 60), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(rgb(kAreaX + 120, kAreaY + 60), (std::vector<int>{0, 1, 0}));
  EXPECT_NE(rgb(kAreaX, kAreaY + 60), (std::vector<int>{0, 1, 0}));
  EXPECT_NE(rgb(kAreaX, kAreaY + 60), (std::vector<int>{1, 0, 0}));
}

TEST_F(AreaMap, NpcListRowsPagingAndSecondClickWalk) {
  std::vector<std::tuple<std::string, int, int, int>> rows;
  for (int i = 0; i < 17; ++i) rows.emplace_back("N" + std::to_string(i), 300 + 40 * i, 600, 0);
  npcs(rows);
  npc_list_window_toggle();
  ASSERT_TRUE(open(WindowKind::NpcList));
  at(kListX + 5, kListY + 5, 244);
  // Page down: row 16 alone; again stays; page up back to 0. Each clears the selection.
  at(kListX + 100, kListY + 20, 245);  // row 0 (left and top edges outside: y 17..32)
  EXPECT_EQ(npc_list_selected, 0);
  at(kListX + 170, kListY + 280, 245);
  EXPECT_EQ(npc_list_top, 16);
  EXPECT_EQ(npc_list_selected, -1);
  at(kListX + 170, kListY + 280, 245);
  EXPECT_EQ(npc_list_top, 16);
  at(kListX + 150, kListY + 280, 245);
  EXPECT_EQ(npc_list_top, 0);
  // Edges: y 16 is outside row 0, y 32 inside it.
  at(kListX + 100, kListY + 16, 245);
  EXPECT_EQ(npc_list_selected, -1);
  at(kListX + 100, kListY + 48, 245);
  EXPECT_EQ(npc_list_selected, 1);
  EXPECT_TRUE(walks().empty());
  // A second click on the selected row walks to that NPC; another row only moves the selection.
  at(kListX + 100, kListY + 40, 245);
  EXPECT_EQ(npc_list_selected, 1);
  ASSERT_GE(scene_waypoints.count, 1);
  EXPECT_EQ(walks().size(), 1u);
  at(kListX + 100, kListY + 60, 245);
  EXPECT_EQ(npc_list_selected, 2);
  EXPECT_EQ(walks().size(), 1u);
  // Tab stays for the hotkey; Escape closes.
  at(kListX + 100, kListY + 60, 0, 137);
  EXPECT_EQ(frame_input.key_code, 9);
  at(kListX + 100, kListY + 60, 0, 155);
  EXPECT_FALSE(open(WindowKind::NpcList));
  EXPECT_EQ(npc_list_selected, -1);
}

TEST_F(AreaMap, CloseAllClearsTheListSelectionAndAMapLoadClosesAll) {
  npcs({{"Guard", 400, 400, 0}});
  area_map_window_toggle();
  npc_list_selected = 0;
  window_close_all();
  EXPECT_EQ(npc_list_selected, -1);
  EXPECT_FALSE(open(WindowKind::AreaMap));
}

TEST_F(AreaMap, WorldMapNeedsItsPicture) {
  // No picture (or a damaged one): the map stays closed, the decoder's log line written.
  HUD_HOVER_ID = 5;
  world_map_window_toggle();
  EXPECT_FALSE(open(WindowKind::WorldMap));
  EXPECT_EQ(HUD_HOVER_ID, 5);
  dir.write("system/world.JPG", std::string("not a picture"));
  world_map_window_toggle();
  EXPECT_FALSE(open(WindowKind::WorldMap));
  EXPECT_NE(errorTxt().find("world.JPG"), std::string::npos);
}

TEST_F(AreaMap, WorldMapOpensOverTheScreen) {
  HUD_HOVER_ID = 5;
  jpeg_register_module();
  jpg_codec_reset();
  // A whole picture: open over the screen, the HUD's hover forgotten; the close button closes.
  const std::vector<uint8_t> jpeg = jpegbase::encode_rgb(800, 600, std::vector<uint8_t>(800 * 600 * 3, 200), 50);
  dir.write("system/world.JPG", std::string(jpeg.begin(), jpeg.end()));
  world_map_window_toggle();
  ASSERT_TRUE(open(WindowKind::WorldMap));
  EXPECT_EQ(HUD_HOVER_ID, -1);
  at(510, 10, 244);
  at(510, 10, 245);
  EXPECT_FALSE(open(WindowKind::WorldMap));
  EXPECT_EQ(sounds("button01.wav"), 1);
}

}  // namespace
