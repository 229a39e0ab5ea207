// The scene's per-frame character update: 200 characters in every movement mode and 100 ambient
// sound objects, each object checked every frame, the player among them. Target: under 50 us.
// The depth-sorted drawing of 300 characters and objects in the view's box with a null media
// drawer: under 50 us and at most 1.2 x a stable sort of the same keys plus the same calls.
// The scene's whole frame in Demo Town (the frame, the weather's update and drawing and the
// speech bubbles) beside a screen memcpy and the view's page copy alone. Target: within 2 ms.
// Ends with the frame at 0, 40 and 160 characters in view against a plain screen copy, taken in
// turns over rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/game/game_main_state.h"
#include "bench/bench_headless.h"
#include "bench/bench_ratio.h"
#include "bench/bench_rounds.h"
#include "client/game/task_system_init.h"
#include "core/reset/module_resets.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/img256/img256.h"
#include "graphics/img256/scene_view_origin.h"
#include "graphics/img256/window_frame.h"
#include "graphics/mda/mda.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "jpeg/jcodec.h"
#include "plat/crt.h"
#include "plat/glyphs.h"
#include "plat/tier0.h"
#include "tools/mdawriter/img256_writer.h"
#include "tools/mdawriter/mda_writer.h"
#include "tools/mkgame/mkgame.h"
#include "tools/mkgame/weather_art.h"
#include "world/map/map_data.h"
#include "world/map/map_load.h"
#include "world/map/map_pages.h"
#include "world/scene/chat_bubble.h"
#include "world/scene/chat_bubbles.h"
#include "world/scene/depth_list.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_draw.h"
#include "world/scene/scene_effects.h"
#include "world/scene/scene_frame.h"
#include "world/weather/weather.h"
#include "world/weather/weather_module.h"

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

// An animated map object "flag<i>.mda" at (x, y) showing the look, its first frame w x h.
void addObject(int32_t i, int32_t x, int32_t y, int32_t look, int32_t w, int32_t h, int32_t steps) {
  MAP_OBJECT o{};
  std::snprintf(o.name, sizeof o.name, "flag%d.mda", i);
  o.kind = MAP_OBJECT_LOOK;
  o.x = x;
  o.y = y;
  o.look = look;
  o.voice = -1;
  o.frame_width = w;
  o.frame_height = h;
  o.step_count = steps;
  map_record.objects.push_back(o);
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
  for (int32_t i = 0; i < objects; ++i)
    addObject(i, 1000 + (i * 41) % spread_x, 1000 + (i * 67) % 600, look, 16, 32, 1);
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

// The headless platform over the scene's folder, installed once: Demo Town with its pages, the
// clouds and the look of every character, object and effect.
std::string g_townDir;  // removed when the program ends
void installTown() {
  static const bool ready = [] {
    const plat::HeadlessOptions o = bench_headless::options("town");
    g_townDir = o.gameDir;
    plat::installHeadless(o);
    std::vector<mkgame::GameFile> files = mkgame::gameMapFiles();
    files.push_back({"system/Cloud.ani", mkgame::weatherCloudFile()});
    mkgame::writeFiles(o.gameDir, files);
    return true;
  }();
  (void)ready;
}

// The reference frame: Demo Town (1600 x 1200) with the view at (400, 300) across its four
// cached pages; 120 characters of which 40 on the screen (30 players with name, title and rank
// lines, 10 NPCs) and 80 off it; 30 animated objects of which 10 on the screen; 4 effect slots
// (behind, two sorted, in front); 10 speech bubbles over characters; middle rain and clouds.
struct TownFrame {
  BITMAP16* target = nullptr;
  bool ok = false;

  // onScreen: the characters in the view, the player among them (0: the player alone); 80 more
  // stand off it.
  explicit TownFrame(int32_t onScreen = 40) {
    module_resets_run_all();
    installTown();
    pixel_ops = pixel_ops_family(PIXEL_FORMAT_565);
    jpeg_register_module();
    colour_control_init();
    target = bitmap16_create(800, 600);
    if (!target || map_load_file("MAP\\MAP001.MAP", 800, 600) != 0) return;
    const int32_t look = loadLook();
    placeCharacters(look, onScreen);
    placeObjects(look);
    placeEffects(look);
    placeBubbles();
    plat::FreeTypeOptions o;
    plat::setGlyphs(plat::makeFreeTypeRasteriser(o));
    winfont_reset();
    font_set_face_kind(4);
    winfont_module_init();
    weather_display_flag = 1;
    if (weather_init() != 0) return;
    plat::crt_srand(1);
    weather_set(0x01000005);
    for (int i = 0; i < 200; ++i) frame();  // the rain and the clouds reach their steady state
    ok = true;
  }
  ~TownFrame() {
    weather_exit();
    bitmap16_free(&target);
    plat::setGlyphs(nullptr);
    module_resets_run_all();
  }

  // What the game main task draws of the scene on a redraw frame, 20 ms after the last one.
  void frame() {
    plat::headless()->fakeClock().advance(20);
    const uint32_t later = plat::tier0::msTime() + CHAT_BUBBLE_SHOW_MS;
    for (CHAT_BUBBLE& b : chat_bubbles)
      if (b.in_use) b.expiry = later;  // the bubbles stay
    scene_draw_frame(target);
    weather_update();
    weather_draw(target);
    scene_draw_chat_bubbles(target);
  }

  static void placeCharacters(int32_t look, int32_t onScreen) {
    scene_player_id = kPlayer;
    for (int32_t i = 0; i < onScreen + 80; ++i) {
      const int32_t at = scene_alloc_char();
      if (at < 0) return;
      SCENE_CHAR& c = scene_chars[at];
      const bool on_screen = i < onScreen;
      const bool npc = on_screen && i >= onScreen * 3 / 4;  // a quarter of those in view
      c.id = npc ? SCENE_ID_NPC_BIT + static_cast<uint32_t>(i) : kPlayer + static_cast<uint32_t>(i);
      c.kind = c.id & SCENE_ID_NPC_BIT ? SCENE_KIND_NPC : SCENE_KIND_PLAYER;
      c.mode = SCENE_MOVE_WALK;  // standing at its target
      c.look = 0;
      c.look_handle = look;
      c.icon = -1;
      c.owner_id = SCENE_NO_OWNER;
      // In the view (400..1200, 300..900): a grid of 8 columns up to 40 characters, of 16 beyond;
      // off it: the map's left and right strips.
      const int32_t j = on_screen ? i : i - onScreen;
      if (on_screen && onScreen <= 40) {
        c.x = static_cast<uint16_t>(450 + (j % 8) * 95);
        c.y = static_cast<uint16_t>(360 + (j / 8) * 110);
      } else if (on_screen) {
        c.x = static_cast<uint16_t>(420 + (j % 16) * 48);
        c.y = static_cast<uint16_t>(340 + (j / 16) * 55);
      } else {
        c.x = static_cast<uint16_t>((j % 2 ? 100 : 1400) + (j % 5) * 20);
        c.y = static_cast<uint16_t>(100 + (j % 40) * 25);
      }
      if (i == 0) c.x = 800, c.y = 600;  // the player, in the middle of the view
      c.target_x = c.x;
      c.target_y = c.y;
      c.class_byte = static_cast<int8_t>(i % 4);
      c.rank = static_cast<uint8_t>((i % 8) << 5 | i % 17);
      std::snprintf(c.name, sizeof c.name, "Walker%d", i);
      if (c.kind == SCENE_KIND_PLAYER) std::snprintf(c.title, sizeof c.title, "Title %d", i);
      for (SCENE_FRAME_TRACK& t : c.tracks) t.step_count = 1;
    }
  }

  // The town's flag look on 30 objects, 10 of them in the view.
  static void placeObjects(int32_t look) {
    int32_t flag = look;
    for (const MAP_OBJECT& o : map_record.objects)
      if (o.kind == MAP_OBJECT_LOOK && o.look >= 0) flag = o.look;
    for (int32_t i = 0; i < 30; ++i)
      addObject(i, i < 10 ? 480 + i * 70 : (i % 2 ? 50 : 1500), i < 10 ? 340 + (i % 3) * 200 : 40 * i, flag, 24, 48, 3);
  }

  static void placeEffects(int32_t look) {
    const uint32_t layers[4] = {SCENE_EFFECT_BEHIND, SCENE_EFFECT_SORTED, SCENE_EFFECT_SORTED, SCENE_EFFECT_FRONT};
    for (int i = 0; i < 4; ++i) {
      SCENE_EFFECT& s = scene_effects[i];
      s.handle = look;
      s.shown = 1;
      s.loop = 1;
      s.layer = layers[i];
      s.x = 500 + 180 * i;
      s.y = 500 + 60 * i;
      s.width = 16;
      s.height = 32;
      s.origin_x = 8;
      s.origin_y = 30;
    }
  }

  // Bubbles over ten on-screen characters, their frames from nine 8 x 8 pieces.
  static void placeBubbles() {
    static std::vector<uint8_t> pieces[WINDOW_FRAME_PIECES];
    for (int i = 0; i < WINDOW_FRAME_PIECES; ++i) {
      pieces[i] = mdaw::img256_encode(mdaw::picture_fill(8, 8, {240, 240, static_cast<uint8_t>(200 + i), 255}), {});
      img256_open(pieces[i].data(), pieces[i].size(), &window_frame_images[i]);
    }
    for (int32_t i = 1; i <= 10; ++i) {
      const SCENE_CHAR& c = scene_chars[i * 3];
      const int32_t slot = speech_bubble_find_free_slot();
      CHAT_BUBBLE& b = chat_bubbles[slot];
      b.in_use = 1;
      b.x0 = c.x - 48;
      b.x1 = c.x + 48;
      b.y0 = c.y - 90;
      b.y1 = c.y - 50;
      std::snprintf(b.text, sizeof b.text, "Hello from %s", c.name);
      b.speaker_id = c.id;
      b.speaker_x = c.x;
      b.speaker_y = c.y;
    }
  }
};

// Times body over the town, one call an iteration; done sees the town after the last one.
template <typename Body, typename Done>
void overTown(benchmark::State& state, Body body, Done done) {
  TownFrame town;
  if (!town.ok) {
    state.SkipWithError("Demo Town did not load");
    return;
  }
  for (auto _ : state) {
    body(town);
    benchmark::ClobberMemory();
  }
  done();
}

void BM_SceneFrame(benchmark::State& state) {
  overTown(state, [](TownFrame& town) { town.frame(); },
           [&state] {
             // What the frame held: the sorted list (characters, objects and slots near the view)
             // and the drops in the air or splashing.
             int32_t drops = 0;
             for (const WEATHER_DROP& d : weather_state.drops) drops += d.state != 0;
             state.counters["sorted"] = depth_list.count;
             state.counters["drops"] = drops;
           });
}

// The view's page copy alone, from the same town.
void BM_AnchorMapDrawView(benchmark::State& state) {
  overTown(
      state, [](TownFrame& town) { map_draw_view(town.target, scene_view_origin.x, scene_view_origin.y); }, [] {});
}

void BM_AnchorMemcpyScreen(benchmark::State& state) { bench_ratio::memcpyScreen(state); }

BENCHMARK(BM_SceneDrawSorted)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AnchorMemcpyScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AnchorMapDrawView)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AnchorStableSortCalls)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The whole frame with 0, 40 and 160 characters in view, each against a plain copy of an
// 800 x 600 16-bit screen, taken in turns (bench_ratio::kOverMemcpySides: how each side runs). Targets: with none and
// 40, no slower than before the glyph index (the copy over the frame then, on a busy machine: 0.20 and 0.05); with 160,
// twice as fast as then (0.016 then).
std::vector<bench_rounds::Result> frameFigures() {
  std::vector<bench_rounds::Result> results;
  static std::vector<uint8_t> from(bench_ratio::kAnchorScreenBytes, 1), to(bench_ratio::kAnchorScreenBytes);
  const auto copy = [] {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  };
  const struct {
    int32_t chars;
    double target;
  } cases[] = {{0, 0.20}, {40, 0.05}, {160, 0.032}};
  for (const auto& c : cases) {
    TownFrame town(c.chars);
    if (!town.ok) {
      std::fprintf(stderr, "Demo Town did not load\n");
      continue;
    }
    results.push_back(
        bench_rounds::measure({"scene-frame-" + std::to_string(c.chars) + "-chars-sse2-over-vector-memcpy",
                               [&] { town.frame(); }, copy, c.target}));
  }
  return results;
}

}  // namespace

int main(int argc, char** argv) {
  const int rc = bench_ratio::run(argc, argv, {});
  if (rc == 0)
    for (const bench_rounds::Result& r : frameFigures()) bench_rounds::print(r);
  std::error_code ec;
  if (!g_townDir.empty()) std::filesystem::remove_all(g_townDir, ec);
  return rc;
}
