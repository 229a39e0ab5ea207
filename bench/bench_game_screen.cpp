// One map frame of the game screen without the frame step and the present: the drag update, 50
// scene sprites writing their hit values, ten notice lines, the HUD with the hit map, the HUD
// notices, both window lists with five open windows (a map-menu picture and three texts each) and
// the HUD's input under a tooltip. Target: at most 2 ms a frame, shown over one memcpy of the
// screen. The HUD's draw alone and the hit-map fill alone beside it; then the same frame with the
// attribute, pet, both stat grid and spell list windows in place of the five, and the pet
// window's draw alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/common/outlined_text.h"
#include "base/common/screen_state.h"
#include "base/game/frame_input.h"
#include "base/game/system_media.h"
#include "base/items/timed_state.h"
#include "base/state/pet_table.h"
#include "base/state/player_state.h"
#include "base/state/skill_tables.h"
#include "base/windows/hit_map.h"
#include "base/windows/notice_lines.h"
#include "base/windows/system_colours.h"
#include "base/windows/window_manager.h"
#include "bench/bench_ratio.h"
#include "bench/bench_screen_setup.h"
#include "core/reset/module_resets.h"
#include "engine/draw/draw.h"
#include "engine/system/system.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/mda/mda.h"
#include "graphics/mda/mda_services.h"
#include "graphics/primitives/gfx16.h"
#include "plat/glyphs.h"
#include "plat/headless.h"
#include "plat/tier0.h"
#include "tools/mkgame/mkgame.h"
#include "ui/game_screen/game_screen_buttons.h"
#include "ui/hud/hud.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/char/pet_window.h"
#include "world/map/map_data.h"
#include "world/scene/scene_chars.h"

namespace {

constexpr int kSprites = 50;
constexpr int kWindows = 5;
constexpr uint32_t kPlayerId = 1001;

int32_t g_sprite_look = -1;
int32_t g_map_menu = -1;

// A window of the game screen: its frame picture and three lines of text.
void benchWindowDraw() {
  int32_t rect[4];
  if (window_get_rect(window_current_id, rect, nullptr, 0) != 0) return;
  mda_run_command(g_map_menu, "MainCommand0", rect[0] + 8, rect[1] + 8, screen_back, 0, 0, 0, 0);
  draw_outlined_text(rect[0] + 8, rect[1] + 40, 0xFFFF, "Demo Town market");
  draw_outlined_text(rect[0] + 8, rect[1] + 56, 0xFFE0, "Level 12 Hero");
  draw_outlined_text(rect[0] + 8, rect[1] + 72, 0x07FF, "Gold 1234567");
}
void benchWindowInput() {}

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  bench_screen::start("game-screen");
  g_sprite_look = system_media_handle("system\\head.mda");
  mda_load_file("system\\mapmenu.mda", &g_map_menu);  // the start-up reads it by frames only

  map_record.display.cell_width = 100;
  map_record.display.cell_height = 150;
  map_record.display.map_width = 1600;
  map_record.map_height = 1200;
  std::snprintf(map_record.title, sizeof map_record.title, "Demo Town");
  scene_player_id = kPlayerId;
  const int32_t at = scene_alloc_char();
  if (at >= 0) {
    scene_chars[at].id = kPlayerId;
    scene_chars[at].x = scene_chars[at].target_x = 400;
    scene_chars[at].y = scene_chars[at].target_y = 300;
  }
  player_record_set_u32(20, 120);
  player_record_set_u32(24, 40);
  for (int i = 0; i < NOTICE_LINE_COUNT; ++i) notice_lines_push(("You gain " + std::to_string(100 + i) + " experience").c_str());
  for (int i = 0; i < kWindows; ++i) {
    const int32_t x = 120 + 60 * i, y = 120 + 40 * i;
    window_add(x, y, x + 220, y + 120, benchWindowDraw, benchWindowInput, 0, 0);
  }
}

// The pointer rests on the help button of the top right, whose tooltip shows after 1000 ms.
void pointAtHelp() {
  for (int i = 0; i < HUD_BUTTONS; ++i) {
    const MDA_BUTTON& b = game_screen_button(i);
    if (b.user_value != 43) continue;
    frame_input.raw_mouse_x = frame_input.mouse_x = b.left + 3;
    frame_input.raw_mouse_y = frame_input.mouse_y = b.top + 3;
  }
  frame_input.event_code = 241;
}

// The scene's share of the frame that the HUD builds on: the hit map filled, the sprites drawn
// with their indexes under their pixels.
void drawSprites() {
  hit_map_fill(HIT_GROUND);
  for (int i = 0; i < kSprites; ++i) {
    hit_map_write_on(static_cast<uint16_t>(i));
    char command[16];
    std::snprintf(command, sizeof command, "MainCommand%d", i % 8);
    mda_run_command(g_sprite_look, command, 40 + (i * 97) % 700, 140 + (i * 53) % 380, screen_back, 0, 0, 0, 0);
  }
  hit_map_write_off();
}

// One map frame, the pointer on the help button.
void mapFrame() {
  pointAtHelp();
  window_drag_update();
  drawSprites();
  hud_draw_notice_lines();
  hud_draw(screen_back);
  hud_update_notices();
  window_lists_run(0);
  hud_input();
  window_drag_update();
  window_lists_run(1);
}

void BM_GameScreenFrame(benchmark::State& state) {
  setUp();
  frame_input.frame_time = plat::tier0::msTime();
  pointAtHelp();
  timed_state_set(2, frame_input.frame_time, 3600000);
  timed_state_set(5, frame_input.frame_time, 3600000);
  for (auto _ : state) {
    frame_input.frame_time += 1000;  // every frame past the tooltip's delay
    mapFrame();
    benchmark::ClobberMemory();
  }
}

void BM_HudDraw(benchmark::State& state) {
  setUp();
  pointAtHelp();
  for (auto _ : state) {
    frame_input.frame_time += 1000;
    hud_draw(screen_back);
    benchmark::ClobberMemory();
  }
}

void BM_HitMapFill(benchmark::State& state) {
  setUp();
  for (auto _ : state) {
    hit_map_fill(HIT_GROUND);
    benchmark::ClobberMemory();
  }
}

// The character windows with records to show: Hero's values, three pets with pictures, nine
// skills.
void openCharWindows() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const mkgame::MediaFile& f : mkgame::sceneLookMedia())
    if (f.path == "npc/NPC101a.MDA") mkgame::writeFiles(plat::headless()->options().gameDir, {{f.path, mdaw::mda_build(f.file)}});
  window_manager_reset();
  player_state.stat_refresh = player_state.details_valid = 1;
  for (int i = 0; i < 3; ++i) {
    pet_table[i].id = 501u + static_cast<uint32_t>(i);
    std::snprintf(pet_table[i].name, sizeof pet_table[i].name, "Pet %d", i);
    pet_table[i].look = 101;
    pet_table[i].free_points = 4;
    pet_state.details[i].valid = 1;
  }
  pet_state.loaded = 1;
  pet_current_index = 0;
  for (uint32_t i = 0; i < 9; ++i) skill_tables.player[i] = (10 + i) | (5u << 16);
  skill_tables.player_changed = 1;
  for (void (*toggle)() : {attribute_window_toggle, char_stat_grid_toggle, pet_window_toggle, pet_stat_grid_toggle,
                           spell_list_window_toggle})
    toggle();
}

void BM_CharWindowsFrame(benchmark::State& state) {
  setUp();
  openCharWindows();
  frame_input.frame_time = plat::tier0::msTime();
  for (auto _ : state) {
    frame_input.frame_time += 1000;
    mapFrame();
    benchmark::ClobberMemory();
  }
}

void BM_PetWindowDraw(benchmark::State& state) {
  setUp();
  openCharWindows();
  for (auto _ : state) {
    frame_input.frame_time += 40;
    window_current_id = window_slots[WindowKind::Pet];
    pet_window_draw();
    window_current_id = -1;
    benchmark::ClobberMemory();
  }
}

void BM_AnchorMemcpyScreen(benchmark::State& state) { bench_ratio::memcpyScreen(state); }

BENCHMARK(BM_GameScreenFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HudDraw)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HitMapFill)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CharWindowsFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PetWindowDraw)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AnchorMemcpyScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench_ratio::run(argc, argv,
                          {bench_ratio::overMemcpy("BM_GameScreenFrame", "target 2 ms a frame"),
                           bench_ratio::overMemcpy("BM_HudDraw", "the HUD's draw alone"),
                           bench_ratio::overMemcpy("BM_HitMapFill", "the hit-map fill alone"),
                           bench_ratio::overMemcpy("BM_CharWindowsFrame", "target 2 ms with the character windows"),
                           bench_ratio::overMemcpy("BM_PetWindowDraw", "the pet window's draw alone")});
}
