// The weather's drawing at its heaviest: large rain and large snow with their rings full (4,000
// drops and 4,000 flakes in the air), ten clouds and thunder without a flash, over an 800 x 600
// frame. Target: under 0.7 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "base/game/game_main_state.h"
#include "bench/bench_headless.h"
#include "client/game/task_system_init.h"
#include "core/reset/module_resets.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/img256/scene_view_origin.h"
#include "plat/crt.h"
#include "plat/headless.h"
#include "plat/platform.h"
#include "tools/mkgame/weather_art.h"
#include "world/weather/weather.h"
#include "world/weather/weather_module.h"

namespace {

// The headless platform over a temporary folder holding the clouds' file.
void install() {
  static const bool ready = [] {
    const plat::HeadlessOptions o = bench_headless::options("weather");
    std::filesystem::create_directories(o.gameDir + "/system");
    const std::vector<uint8_t> clouds = mkgame::weatherCloudFile();
    std::ofstream(o.gameDir + "/system/Cloud.ani", std::ios::binary)
        .write(reinterpret_cast<const char*>(clouds.data()), static_cast<std::streamsize>(clouds.size()));
    plat::installHeadless(o);
    return true;
  }();
  (void)ready;
}

void BM_WeatherDraw(benchmark::State& state) {
  install();
  module_resets_run_all();
  colour_control_init();
  if (weather_init() != 0) {
    state.SkipWithError("no clouds");
    return;
  }
  weather_display_flag = 1;
  scene_view_origin = {1000, 1000};
  plat::crt_srand(1);
  weather_set(0x0200000F);
  plat::FakeClock& clock = plat::headless()->fakeClock();
  for (int u = 0; u < 60; ++u) {  // the rings fill and 10 clouds come
    clock.advance(WEATHER_UPDATE_MS);
    weather_update();
  }
  for (WEATHER_CLOUD& c : weather_state.clouds) c = WEATHER_CLOUD{255, c.x, c.y, 50, c.variant};
  BITMAP16* frame = bitmap16_create(800, 600);
  // The clock stands: no tick, so the drops and flakes keep falling from where they are and every
  // frame draws all 8,000 (a tick frame only adds their moves).
  weather_draw(frame);
  for (auto _ : state) {
    weather_state.thunder_countdown = 500;  // no flash
    for (WEATHER_CLOUD& c : weather_state.clouds) c.age = 50;  // every cloud stays
    weather_draw(frame);
    benchmark::DoNotOptimize(frame->rows[0]);
  }
  bitmap16_free(&frame);
  weather_exit();
  module_resets_run_all();
}
BENCHMARK(BM_WeatherDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
