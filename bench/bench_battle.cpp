// The battle frame beside its anchor, the scaled blit of the camera's view of the field alone:
// 20 units and 30 float texts at view 67 with a null media drawer; and the per-frame command
// work (the command text with its validation and the countdown) with an empty media table.
// An area skill's step: the frame with 64 script objects beside the 20 units and 20 effects,
// against the same frame without them; and the scene zoom at its deepest level against a
// screen's memcpy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "base/game/frame_input.h"
#include "bench/bench_headless.h"
#include "bench/bench_ratio.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/bitmap/blit_scaled.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/mda/mda.h"
#include "world/battle/battle_camera.h"
#include "world/battle/battle_commands.h"
#include "world/battle/battle_draw.h"
#include "world/battle/battle_effects.h"
#include "world/battle/battle_float_texts.h"
#include "world/battle/battle_frame.h"
#include "world/battle/battle_graphics.h"
#include "world/battle/battle_script_objects.h"
#include "world/battle/battle_turn.h"
#include "world/battle/fight_units.h"
#include "world/scene/scene_chars.h"
#include "world/scene/scene_frame.h"

namespace {

// Draws nothing and reports a step played, as the media drawer does for a command it has.
int32_t null_drawer(int32_t, const char*, int32_t, int32_t, BITMAP16*, uint32_t, int32_t, int32_t) { return 1; }

struct Battle {
  BITMAP16* screen = nullptr;
  Battle() {
    bench_headless::install_once();
    screen = bitmap16_create(800, 600);
    battle_graphics.background = bitmap16_create(BATTLE_FIELD_WIDTH, BATTLE_FIELD_HEIGHT);
    for (uint32_t y = 0; y < battle_graphics.background->height; ++y)
      for (uint32_t x = 0; x < battle_graphics.background->width; ++x)
        battle_graphics.background->rows[y][x] = static_cast<uint16_t>(x * 7 + y * 13);
    const int32_t entry = mda_table_add_entry();
    mda_table.entries[entry].command_count = 40;
    const int32_t look = mda_table.entries[entry].id;
    for (int32_t s = 0; s < FIGHT_UNITS; ++s) {
      FIGHT_UNIT& u = fight_units[s];
      u.in_use = u.visible = u.loaded = 1;
      u.id = 1000 + static_cast<uint32_t>(s);
      std::snprintf(u.name, sizeof u.name, "Unit %d", static_cast<int>(s));
      u.hp_max = 100;
      u.hp = 50 + s;
      u.look_handle = look;
      u.x = FIGHT_HOME_PLACES[s].x;
      u.y = FIGHT_HOME_PLACES[s].y;
    }
    for (int32_t i = 0; i < BATTLE_FLOAT_TEXTS; ++i)
      battle_add_float_text(400 + i * 20, 500, i % 2, 0, 0x7FFFFFFF, "1234");
    battle_turn.player_slot = 0;
    battle_turn.pet_slot = 1;
    battle_set_view(BATTLE_VIEW_DEFAULT, 410, 410);
    battle_media_run = null_drawer;
  }
};

Battle& battle() {
  static Battle b;
  return b;
}

void BM_BattleDrawFrame(benchmark::State& state) {
  Battle& b = battle();
  for (auto _ : state) {
    battle_draw_frame(b.screen);
    benchmark::DoNotOptimize(b.screen->rows[0][0]);
  }
}

void BM_AnchorBlitView(benchmark::State& state) {
  Battle& b = battle();
  const BATTLE_VIEW& v = battle_view(battle_camera.view);
  for (auto _ : state) {
    gfx16_blit_scaled(0, 0, 800, 450, b.screen, battle_camera.origin_x, battle_camera.origin_y, v.width, v.height,
                      battle_graphics.background);
    benchmark::DoNotOptimize(b.screen->rows[0][0]);
  }
}

void BM_BattleCommandWork(benchmark::State& state) {
  battle();
  battle_turn.countdown.running = 1;
  battle_commands.side[0].current = {0, 1000, 1010, 0xFFFF};
  for (auto _ : state) {
    battle_draw_command_text();
    battle_update_command_countdown();
    battle_commands.side[0].sent = 1;  // no sends: the work alone
    benchmark::DoNotOptimize(battle_commands.side[0].ready);
  }
}

// The effects sorted with the units, each on the look's media.
void with_effects(int32_t look) {
  for (int32_t e = 0; e < BATTLE_EFFECT_SLOTS; ++e)
    battle_effect_set(e, look, 300 + e * 50, 500 + e * 10, 1, 0, 0, BATTLE_LAYER_SORTED, "MainCommand0");
}

void BM_BattleDrawFrameEffects(benchmark::State& state) {
  Battle& b = battle();
  with_effects(fight_units[0].look_handle);
  battle_script_objects.clear();
  for (auto _ : state) {
    battle_draw_frame(b.screen);
    benchmark::DoNotOptimize(b.screen->rows[0][0]);
  }
  battle_effects_clear();
}

void BM_BattleDrawFrameScript(benchmark::State& state) {
  Battle& b = battle();
  with_effects(fight_units[0].look_handle);
  battle_script_objects.clear();
  for (int32_t i = 0; i < 64; ++i)
    battle_script_objects.push_back({fight_units[0].look_handle, i % 2, 0, 0, 200 + i * 20, 450 + (i * 37) % 400});
  for (auto _ : state) {
    battle_draw_frame(b.screen);
    benchmark::DoNotOptimize(b.screen->rows[0][0]);
  }
  battle_script_objects.clear();
  battle_effects_clear();
}

void BM_SceneZoomDeepest(benchmark::State& state) {
  bench_headless::install_once();
  if (!screen_back) screen_back = bitmap16_create(800, 600);
  if (!screen_work) screen_work = bitmap16_create(800, 600);
  for (uint32_t y = 0; y < 600; ++y)
    for (uint32_t x = 0; x < 800; ++x) screen_back->rows[y][x] = static_cast<uint16_t>(x * 3 + y * 5);
  scene_zoom_level = 14;
  for (auto _ : state) {
    scene_update_zoom();
    benchmark::DoNotOptimize(screen_back->rows[0][0]);
  }
  scene_zoom_level = 0;
}

}  // namespace

BENCHMARK(BM_BattleDrawFrameEffects)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BattleDrawFrameScript)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SceneZoomDeepest)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(bench_ratio::memcpyScreen)->Name("BM_AnchorMemcpyScreen")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BattleDrawFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AnchorBlitView)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BattleCommandWork)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
  return bench_ratio::run(argc, argv,
                          {{"BM_BattleDrawFrameScript/real_time", "BM_BattleDrawFrameEffects/real_time",
                            "area-skill step over the same frame without script objects, target at most 1.5", false},
                           bench_ratio::overMemcpy("BM_SceneZoomDeepest", "target at most 4")});
}
