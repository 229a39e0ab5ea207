// The map and help windows: one area map frame with 300 NPCs and a route of 2,000 waypoints
// (draw and input through the window list), beside the plain copy of its 400 x 300 picture
// (target: at most 3 times); the help window's frame with 15 rows and a body of 40 lines, beside
// the same lines drawn from kept layouts (target: at most 1.5 times); a help search through 2,000
// bodies of 2,048 bytes that finds only the last one, beside memmem over the same bytes (target:
// at most 3 times); and the windows' part of a game-main frame with the area map, the NPC list
// and the help window open, beside the same frame with none (target: within the 2 ms frame).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/game/frame_input.h"
#include "base/res/res_tables.h"
#include "base/state/map_record.h"
#include "base/windows/system_colours.h"
#include "base/windows/window_manager.h"
#include "base/windows/window_slots.h"
#include "bench/bench_ratio.h"
#include "bench/bench_screen_setup.h"
#include "core/reset/module_resets.h"
#include "engine/draw/draw.h"
#include "engine/emote/emote_text.h"
#include "engine/system/system.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/img256/window_frame.h"
#include "graphics/mda/mda_services.h"
#include "graphics/primitives/gfx16.h"
#include "plat/glyphs.h"
#include "plat/headless.h"
#include "tools/helpwrite/helpwrite.h"
#include "tools/mkgame/mkgame.h"
#include "tools/reswrite/reswrite.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/area_map_window.h"
#include "ui/windows/help_topics.h"
#include "world/map/map_data.h"
#include "world/map/small_map.h"
#include "world/map/walk_search.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_walk_path.h"

namespace {

constexpr int kNpcs = 300, kWaypoints = 2000, kBodies = 2000, kBodyBytes = 2048, kBodyLines = 40;
constexpr uint32_t kPlayerId = 1001;

std::string g_dir;

void write(const std::string& rel, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen((g_dir + "/" + rel).c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The body of the first topic: 40 lines of words with a colour code, filled to 2,048 bytes.
std::string shown_body() {
  std::string b;
  for (int line = 0; line < kBodyLines; ++line) {
    if (line) b += "#E#L";
    b += "Walk to the #Ygate#N and talk to the guard " + std::to_string(line);
  }
  b.resize(kBodyBytes, '.');
  return b;
}

// The body of topic i: letters, and "needle" only at the end of the last one.
std::string body(int i) {
  if (i == 0) return shown_body();
  std::string b(kBodyBytes, 'a');
  for (int k = 0; k < kBodyBytes; ++k) b[static_cast<size_t>(k)] = static_cast<char>('a' + (k * 7 + i) % 26);
  if (i == kBodies - 1) std::memcpy(&b[kBodyBytes - 6], "needle", 6);
  else b[kBodyBytes - 6] = 'n';  // a near miss
  return b;
}

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  g_dir = bench_screen::start("map-windows");

  // 300 NPCs on the map, 2,000 bodies in the help table.
  resw::Table npcs;
  npcs.types = {3201, 3201, 3204, 3204, 3204, 3201, 3201, 3201, 3201, 3204, 3201, 3201, 3201, 3201};
  npcs.names.assign(npcs.types.size(), "f");
  for (int i = 0; i < kNpcs; ++i)
    npcs.rows.push_back({int64_t{i}, int64_t{0}, "NPC" + std::to_string(i), "", "", int64_t{0}, int64_t{0},
                         int64_t{10 + (i * 37) % 1580}, int64_t{10 + (i * 53) % 1180}, "Demo Town", int64_t{1},
                         int64_t{i % 40}, int64_t{0}, int64_t{0}});
  write("res/npc.res", resw::write_table(npcs));
  std::vector<helpw::Topic> topics;
  for (int i = 0; i < kBodies; ++i) topics.push_back({i + 1, 0, "Topic", body(i)});
  write("res/help.res", helpw::write_table(topics));
  res_load_npc();
  res_load_help();
  for (int32_t i = 0; i < res_npc_count(); ++i) map_npcs.push_back(i);

  map_record.display.cell_width = 100;
  map_record.display.cell_height = 150;
  map_record.display.map_width = 1600;
  map_record.map_height = 1200;
  small_map.bitmap = bitmap16_create(SMALL_MAP_WIDTH, SMALL_MAP_HEIGHT);
  bitmap16_fill(small_map.bitmap, 0x3333);
  small_map.sx = 0.25f;
  small_map.sy = 0.25f;
  small_map.px = 4.0f;
  small_map.py = 4.0f;
  small_map.file_index = 0;
  scene_player_id = kPlayerId;
  const int32_t at = scene_alloc_char();
  if (at >= 0) {
    scene_chars[at].id = kPlayerId;
    scene_chars[at].x = 400;
    scene_chars[at].y = 300;
  }
  for (int i = 0; i < kWaypoints; ++i)
    waypoint_array_insert(&scene_waypoints, i, WAYPOINT{static_cast<uint16_t>(400 + i % 800),
                                                        static_cast<uint16_t>(300 + (i / 4) % 600), 0});
  emote_text = new IEmoteText;
  emote_text->emote_text_init("system\\Phiz.MDA");
}

// Opens or closes each window as asked; the pointer rests at (300, 300).
void show(bool area_map, bool npc_list, bool help) {
  if ((window_slots[WindowKind::AreaMap] >= 0) != area_map) area_map_window_toggle();
  if ((window_slots[WindowKind::NpcList] >= 0) != npc_list) npc_list_window_toggle();
  if ((window_slots[WindowKind::Help] >= 0) != help) help_window_toggle();
  frame_input.raw_mouse_x = frame_input.mouse_x = 300;
  frame_input.raw_mouse_y = frame_input.mouse_y = 300;
}

void BM_AreaMapFrame(benchmark::State& state) {
  setUp();
  show(true, false, false);
  for (auto _ : state) {
    frame_input.event_code = 0;
    window_lists_run(0);
    benchmark::ClobberMemory();
  }
  state.counters["open"] = window_slots[WindowKind::AreaMap] >= 0;
}

// The window's frame alone, which the area map draws under its picture.
void BM_AreaMapWindowFrame(benchmark::State& state) {
  setUp();
  show(true, false, false);
  for (auto _ : state) {
    draw_window_frame(96, 148, 408, 304, screen_back);
    benchmark::ClobberMemory();
  }
}

void BM_AnchorPictureCopy(benchmark::State& state) {
  setUp();
  show(true, false, false);
  for (auto _ : state) {
    gfx16_blit(100, 150, small_map.bitmap, screen_back);
    benchmark::ClobberMemory();
  }
}

// The help window alone, the first topic shown: 15 rows of the list and the body's lines.
void showHelp() {
  show(false, false, true);
  frame_input.event_code = 0;
  window_lists_run(0);  // the first draw builds the list
  help_click_row(0);
  help_state.first_line = 0;
}

void BM_HelpFrame(benchmark::State& state) {
  setUp();
  showHelp();
  for (auto _ : state) {
    frame_input.event_code = 0;
    window_lists_run(0);
    benchmark::ClobberMemory();
  }
  state.counters["lines"] = static_cast<double>(help_state.lines.size());
}

// The lines the help frame draws, laid out once and kept where it draws them: each frame only
// draws them.
void BM_AnchorHelpLinesKept(benchmark::State& state) {
  setUp();
  showHelp();
  int32_t w[4] = {};
  uint32_t window_state = 0;
  window_get_rect(window_slots[WindowKind::Help], w, &window_state, 0);
  constexpr int32_t kPaneX = 301, kPaneY = 67, kPaneWidth = 359, kPaneHeight = 310;
  int32_t used = 0;
  for (const std::string& line : help_state.lines) {
    if (kPaneHeight - used < 20) break;
    plat::Rect r{w[0] + kPaneX, w[1] + kPaneY + used, w[0] + kPaneX + kPaneWidth, w[1] + kPaneY + kPaneHeight};
    if (emote_text->emote_text_layout(line.c_str(), &r, 1, nullptr, 0) == EMOTE_TEXT_FAIL) break;
    used += r.bottom - r.top;
    if (used > kPaneHeight) break;
  }
  for (auto _ : state) {
    emote_text->emote_text_flush(frame_input.raw_mouse_x, frame_input.raw_mouse_y, 0.07f, screen_back, 0);
    benchmark::ClobberMemory();
  }
  emote_text->emote_text_clear();
}

void BM_HelpSearch(benchmark::State& state) {
  setUp();
  bool found = false;
  for (auto _ : state) {
    help_state.search_text.clear();  // a new text: the search starts at the first topic
    found = help_search("needle");
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = found;
}

void BM_AnchorMemmemBodies(benchmark::State& state) {
  setUp();
  std::vector<std::string> bodies;
  for (int i = 0; i < kBodies; ++i) bodies.push_back(body(i));
  for (auto _ : state) {
    const void* hit = nullptr;
    for (const std::string& b : bodies) {
      hit = memmem(b.data(), b.size(), "needle", 6);
      if (hit) break;
    }
    benchmark::DoNotOptimize(hit);
  }
}

// The windows' part of a game-main frame with the map and help windows open, and with none.
void BM_MainFrameMapAndHelp(benchmark::State& state) {
  setUp();
  show(true, true, true);
  for (auto _ : state) bench_screen::game_frame();
}

void BM_MainFrameNoWindows(benchmark::State& state) {
  setUp();
  show(false, false, false);
  for (auto _ : state) bench_screen::game_frame();
}

BENCHMARK(BM_AreaMapFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AreaMapWindowFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AnchorPictureCopy)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HelpFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AnchorHelpLinesKept)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HelpSearch)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AnchorMemmemBodies)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MainFrameMapAndHelp)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MainFrameNoWindows)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench_ratio::run(
      argc, argv,
      {{"BM_AreaMapFrame/real_time", "BM_AnchorPictureCopy/real_time", "area map frame over the picture copy, target 3",
        false},
       {"BM_AreaMapWindowFrame/real_time", "BM_AnchorPictureCopy/real_time", "the window frame alone", false},
       {"BM_HelpFrame/real_time", "BM_AnchorHelpLinesKept/real_time", "help frame over its kept lines, target 1.5",
        false},
       {"BM_HelpSearch/real_time", "BM_AnchorMemmemBodies/real_time",
        "help search over glibc's memmem (both plain C code), target 3", false},
       {"BM_MainFrameMapAndHelp/real_time", "BM_MainFrameNoWindows/real_time",
        "frame with the map, NPC list and help over none (target: within 2 ms)", false}});
}
