// The scene's per-frame character update: 200 characters in every movement mode and 100 ambient
// sound objects, each object checked every frame, the player among them. Target: under 50 us.
// The depth-sorted drawing of 300 characters and objects in the view's box with a null media
// drawer: under 50 us and at most 1.2 x a stable sort of the same keys plus the same calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/bench_headless.h"
#include "bench/bench_ratio.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/bitmap16.h"
#include "plat/glyphs.h"
#include "graphics/img256/scene_view_origin.h"
#include "graphics/mda/mda.h"
#include "tools/mdawriter/img256_writer.h"
#include "tools/mdawriter/mda_writer.h"
#include "world/scene/scene_draw.h"
#include "core/reset/module_resets.h"
#include "world/map/map_data.h"
#include "world/scene/scene_chars.h"

namespace {

constexpr int32_t kChars = 200;
constexpr int32_t kObjects = 100;
constexpr uint32_t kPlayer = 1000;

void fillScene() {
  module_resets_run_all();
  map_record.display.cell_width = 16;
  map_record.display.cell_height = 8;
  map_record.display.map_width = 4000;
  map_record.map_height = 4000;
  scene_player_id = kPlayer;
  for (int32_t i = 0; i < kChars; ++i) {
    const int32_t at = scene_alloc_char();
    if (at < 0) return;
    SCENE_CHAR& c = scene_chars[at];
    c.id = kPlayer + static_cast<uint32_t>(i);
    c.kind = i % 3 == 0 ? SCENE_KIND_PLAYER : SCENE_KIND_NPC;
    c.mode = static_cast<int8_t>(i % 4);
    if (c.mode == SCENE_MOVE_FOLLOW) c.owner_id = kPlayer;  // followers of the player, never orphaned
    c.x = c.target_x = static_cast<uint16_t>(100 + (i * 37) % 3800);
    c.y = c.target_y = static_cast<uint16_t>(100 + (i * 53) % 3800);
  }
  scene_chars[0].x = scene_chars[0].y = 2000;
  for (int32_t i = 0; i < kObjects; ++i) {
    MAP_OBJECT o{};
    std::snprintf(o.name, sizeof o.name, "sound%d.wav", i);
    o.kind = i % 4 == 0 ? MAP_OBJECT_LOOK : MAP_OBJECT_SOUND;
    o.x = 200 + (i * 41) % 3600;
    o.y = 200 + (i * 67) % 3600;
    o.look = o.voice = -1;
    map_record.objects.push_back(o);
  }
}

void BM_SceneUpdateChars(benchmark::State& state) {
  bench_headless::install_once();
  fillScene();
  for (auto _ : state) {
    for (MAP_OBJECT& o : map_record.objects) o.next_check = 0;  // every object due each frame
    scene_update_chars();
  }
  benchmark::DoNotOptimize(scene_chars.data);
  state.SetItemsProcessed(state.iterations() * kChars);
  module_resets_run_all();
}

BENCHMARK(BM_SceneUpdateChars)->Unit(benchmark::kMicrosecond);

constexpr int32_t kSortedChars = 200, kSortedObjects = 100;
int64_t g_null_calls = 0;

int32_t nullDrawer(int32_t, const char*, int32_t, int32_t, BITMAP16*, uint32_t, int32_t, const uint8_t*) {
  ++g_null_calls;
  return 1;
}

// A look of 40 one-step commands in the headless game folder, loaded: its handle.
int32_t loadLook() {
  mdaw::MdaFile f;
  mdaw::FrameGeometry g;
  g.hot_x = 8;
  g.hot_y = 30;
  f.frame("body", mdaw::img256_encode(mdaw::picture_fill(16, 32, {200, 120, 40, 255}), g));
  for (int n = 0; n < 40; ++n) {
    f.command("MainCommand" + std::to_string(n));
    f.step("body");
  }
  const std::vector<uint8_t> bytes = mdaw::mda_build(f);
  const std::filesystem::path dir = std::filesystem::path(plat::headless()->options().gameDir) / "NPC";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "NPC000a.MDA", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  int32_t handle = -1;
  mda_load_file("NPC\\NPC000a.MDA", &handle);
  return handle;
}

// Characters (every fourth an NPC, the players titled) and animated objects spread across
// spread_x pixels from the view's left at (1000, 1000) and over its height.
void fillSortedScene(int32_t chars = kSortedChars, int32_t objects = kSortedObjects, int32_t spread_x = 800) {
  module_resets_run_all();
  static const bool installed = [] {
    plat::installHeadless(bench_headless::options("scene"));
    return true;
  }();
  (void)installed;
  const int32_t look = loadLook();
  map_record.display.cell_width = 16;
  map_record.display.cell_height = 8;
  map_record.display.map_width = 4000;
  map_record.map_height = 4000;
  scene_view_origin = {1000, 1000};
  scene_player_id = kPlayer;
  for (int32_t i = 0; i < chars; ++i) {
    const int32_t at = scene_alloc_char();
    if (at < 0) return;
    SCENE_CHAR& c = scene_chars[at];
    c.id = kPlayer + static_cast<uint32_t>(i);
    c.kind = i % 4 == 0 ? SCENE_KIND_NPC : SCENE_KIND_PLAYER;
    c.look = 0;
    c.look_handle = look;
    c.x = static_cast<uint16_t>(1000 + (i * 37) % spread_x);
    c.y = static_cast<uint16_t>(1000 + (i * 53) % 600);
    std::snprintf(c.name, sizeof c.name, "Char%d", i);
    if (c.kind == SCENE_KIND_PLAYER) std::snprintf(c.title, sizeof c.title, "Title %d", i);
  }
  for (int32_t i = 0; i < objects; ++i) {
    MAP_OBJECT o{};
    std::snprintf(o.name, sizeof o.name, "flag%d.mda", i);
    o.kind = MAP_OBJECT_LOOK;
    o.x = 1000 + (i * 41) % spread_x;
    o.y = 1000 + (i * 67) % 600;
    o.look = look;
    o.voice = -1;
    o.frame_width = 16;
    o.frame_height = 32;
    o.step_count = 1;
    map_record.objects.push_back(o);
  }
}

void BM_SceneDrawSorted(benchmark::State& state) {
  fillSortedScene();
  scene_media_run = nullDrawer;
  g_null_calls = 0;
  for (auto _ : state) scene_draw_sorted(nullptr);
  state.counters["calls_per_frame"] = static_cast<double>(g_null_calls) / static_cast<double>(state.iterations());
  module_resets_run_all();
}

// The anchor: a stable sort of the same keys and as many null drawer calls.
void BM_AnchorStableSortCalls(benchmark::State& state) {
  fillSortedScene();
  struct Entry {
    int32_t kind, index, key;
  };
  std::vector<Entry> keys;
  for (int32_t i = 0; i < scene_chars.count; ++i) keys.push_back({0, i, scene_chars[i].y});
  for (size_t i = 0; i < map_record.objects.size(); ++i) keys.push_back({1, static_cast<int32_t>(i), map_record.objects[i].y});
  std::vector<Entry> work;
  for (auto _ : state) {
    work = keys;
    std::stable_sort(work.begin(), work.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (const Entry& e : work) benchmark::DoNotOptimize(nullDrawer(e.index, "MainCommand0", e.kind, e.key, nullptr, 128, 0, nullptr));
  }
  module_resets_run_all();
}

// The scene's frame through the real media drawer and the FreeType rasteriser: 120 characters
// of which about 40 on screen with their labels, 30 animated objects (about 10 on screen). No
// background pages here (the map's page copy is measured in bench_map). Target: within 2 ms.
void BM_SceneDrawFrame(benchmark::State& state) {
  fillSortedScene(120, 30, 2400);
  plat::FreeTypeOptions o;
  plat::setGlyphs(plat::makeFreeTypeRasteriser(o));
  winfont_reset();
  font_set_face_kind(4);
  winfont_module_init();
  BITMAP16* target = bitmap16_create(800, 600);
  for (auto _ : state) {
    scene_draw_frame(target);
    benchmark::ClobberMemory();
  }
  bitmap16_free(&target);
  plat::setGlyphs(nullptr);
  module_resets_run_all();
}

void BM_AnchorMemcpyScreen(benchmark::State& state) { bench_ratio::memcpyScreen(state); }

BENCHMARK(BM_SceneDrawSorted)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SceneDrawFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AnchorMemcpyScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AnchorStableSortCalls)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench_ratio::run(argc, argv,
                          {{"BM_SceneDrawSorted/real_time", "BM_AnchorStableSortCalls/real_time",
                            "depth-sorted drawing over a stable sort and the calls, target 1.2", false},
                           bench_ratio::overMemcpy("BM_SceneDrawFrame", "target 2 ms")});
}
