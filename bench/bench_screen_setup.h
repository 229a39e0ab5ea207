// The game screen a benchmark draws into: the headless platform over a fresh folder with the
// start-up files, the fonts, a 565 screen, the interface colours and images and the hit map. The
// game folder's host path comes back, for the benchmark's own files.
#pragma once
#include <benchmark/benchmark.h>

#include <string>

#include "base/game/frame_input.h"
#include "base/windows/hit_map.h"
#include "base/windows/window_manager.h"
#include "bench/bench_headless.h"
#include "client/game/task_system_init.h"
#include "core/reset/module_resets.h"
#include "engine/draw/draw.h"
#include "engine/system/system.h"
#include "engine/winfont/winfont.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/mda/mda_services.h"
#include "graphics/primitives/gfx16.h"
#include "plat/glyphs.h"
#include "plat/headless.h"
#include "tools/mkgame/mkgame.h"
#include "ui/hud/hud.h"

namespace bench_screen {

inline std::string start(const std::string& name) {
  const plat::HeadlessOptions o = bench_headless::options(name);
  plat::install(plat::makeHeadlessPlatform(o));
  module_resets_run_all();
  mkgame::writeFiles(o.gameDir, mkgame::startupFiles(mkgame::defaultStartupDir()));
  mda_set_message_box([](const char*) {});
  plat::setGlyphs(plat::makeFreeTypeRasteriser());
  system_module_init();
  winfont_reset();
  font_set_face_kind(4);
  winfont_module_init();
  draw_install_pixel_ops(0xF800, 0x07E0, 0x001F);  // 565, as the screen of the tests
  gfx16_init_colours();
  screen_buffers_create();
  colour_control_init();
  system_images_load();
  hit_map_create();
  return o.gameDir;
}

// The windows' part of one game-main frame on the map: the HUD, both window lists and the input
// between them, 31 ms after the last frame with the left button pressed.
inline void game_frame() {
  frame_input.frame_time += 31;
  frame_input.event_code = 241;
  window_drag_update();
  hud_draw(screen_back);
  window_lists_run(0);
  hud_input();
  window_drag_update();
  window_lists_run(1);
  benchmark::ClobberMemory();
}

}  // namespace bench_screen
