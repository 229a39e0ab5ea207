// The world map: one full-screen picture, decoded into the window's own bitmap when it opens.
#include "base/game/frame_input.h"
#include "base/sound/hud_sound.h"
#include "base/windows/item_window_art.h"
#include "base/windows/window_contract.h"
#include "core/reset/module_resets.h"
#include "graphics/bitmap/bitmap16.h"
#include "graphics/bitmap/screen_buffers.h"
#include "graphics/jpg/jpg_load.h"
#include "graphics/primitives/gfx16.h"
#include "ui/window_control/window_toggles.h"
#include "ui/windows/area_map_window.h"
#include "ui/windows/char/char_window_art.h"
#include "world/hud/hud_state.h"

namespace {

constexpr WINDOW_RECT kRect = {0, 0, 800, 600};
constexpr WINDOW_HIT_RECT k_close[] = {{499, 0, 527, 28, 0}};

// A bitmap of its own: nothing else draws into it while the window is open.
BITMAP16* g_picture = nullptr;

MODULE_RESET("world map window", [] { bitmap16_free(&g_picture); });

}  // namespace

void world_map_window_toggle() {
  if (window_slots[WindowKind::WorldMap] >= 0) {
    window_toggle(WindowKind::WorldMap, kRect, nullptr, nullptr, 0, 0);
    return;
  }
  if (!g_picture) g_picture = bitmap16_create(kRect.x1, kRect.y1);
  if (!g_picture) return;
  // The loader logs a failure; the map stays closed.
  if (jpg_load_region("system\\world.JPG", g_picture, 0, 0, kRect.x1, kRect.y1) != 0) return;
  window_toggle(WindowKind::WorldMap, kRect, world_map_window_draw, world_map_window_input, 0, 0);
  HUD_HOVER_ID = -1;
  item_window_say(true, "world map");
}

void world_map_window_draw() {
  if (g_picture && screen_back) gfx16_blit(0, 0, g_picture, screen_back);
}

void world_map_window_input() {
  WINDOW_RECT r;
  if (!window_input_begin(&r)) return;
  const WINDOW_HIT_TABLE table{k_close};
  const bool on_close = window_hit(table, frame_input.raw_mouse_x - r.x0, frame_input.raw_mouse_y - r.y0) == 0;
  const uint8_t event = frame_input.event_code;
  if (on_close) char_window_button(event == EVENT_LEFT_HELD ? 2 : 1, r.x0 + 499, r.y0);
  if (on_close && event == EVENT_LEFT_RELEASE) {
    hud_play_sound("EFC\\button01.wav");
    window_close_self(WindowKind::WorldMap);
  } else if (event == EVENT_RIGHT_RELEASE || frame_input.scan_code == KEY_ESCAPE) {
    window_close_self(WindowKind::WorldMap);
  }
  window_input_end();
}
