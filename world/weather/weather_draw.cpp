// Drawing the weather over the scene: streaks and splashes of rain, falling and lying flakes,
// thunder flashes and its clap, and the clouds fading in and out. Particles move on 20 ms ticks.
#include <cstdio>

#include "audio/sound.h"
#include "base/game/game_main_state.h"
#include "base/sound/sound_front.h"
#include "base/windows/system_colours.h"
#include "graphics/frame_cmd/frame_cmd.h"
#include "graphics/img256/scene_view_origin.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "graphics/primitives/gfx16_lines.h"
#include "graphics/primitives/gfx16_shapes.h"
#include "plat/platform.h"
#include "plat/tier0.h"
#include "world/weather/weather.h"
#include "world/weather/weather_timing.h"
#include "world/world_probes.h"

namespace {

constexpr int kWeatherColour = 0;  // entries of the interface colour table
constexpr int kFlashColour = 0;
constexpr int32_t kScreenW = 800, kScreenH = 600;
constexpr uint32_t kCloudFlags = MDA_FIRST_STEP | MDA_FADED;  // 36

bool inside(int32_t x, int32_t y, int32_t lo_x, int32_t lo_y, int32_t hi_x, int32_t hi_y) {
  return x >= lo_x && x <= hi_x && y >= lo_y && y <= hi_y;
}
// Rain keeps one pixel off the screen's edges, falling snow five (its shapes reach 2 further).
bool inside_rain(int32_t x, int32_t y) { return inside(x, y, 1, 1, kScreenW - 2, kScreenH - 2); }
bool inside_snow(int32_t x, int32_t y) { return inside(x, y, 5, 5, kScreenW - 7, kScreenH - 7); }

// A map position on the screen, and a particle's drift, in 64 bits held in range: a far-off view
// origin or a long-lived particle clips instead of wrapping.
int32_t screen_x(int32_t map_x) { return gfx16_clamp32(int64_t{map_x} - scene_view_origin.x); }
int32_t screen_y(int32_t map_y) { return gfx16_clamp32(int64_t{map_y} - scene_view_origin.y); }
void drift(int32_t& x, int32_t& y) {
  x = gfx16_clamp32(int64_t{x} + weather_state.step_x);
  y = gfx16_clamp32(int64_t{y} + weather_state.step_y);
}

struct DRAW {
  BITMAP16* target;
  uint16_t colour;
  bool tick;
};

// The falling particles' draws return 1 when they put the particle on the target.
int draw_drop(WEATHER_DROP& d, const DRAW& g) {
  const WEATHER_STATE& w = weather_state;
  if (d.state == 1) {
    if (g.tick) drift(d.x, d.y);
    const int32_t sx = screen_x(d.x), top = gfx16_clamp32(int64_t{screen_y(d.y)} - d.height);
    const int32_t x2 = gfx16_clamp32(int64_t{sx} + w.step_x);
    const int32_t y2 = gfx16_clamp32(int64_t{top} + w.strength[0] + w.step_y);
    const bool drawn = inside_rain(sx, top) && inside_rain(x2, y2);
    if (drawn) gfx16_draw_line(sx, top, x2, y2, g.colour, g.target);
    if (g.tick) {
      d.height = gfx16_clamp32(int64_t{d.height} - 2 * int64_t{w.strength[0]});
      if (d.height < 1) d.state = 2;
    }
    return drawn;
  }
  if (d.state >= 2 && d.state <= 4) {
    const int32_t r = d.state - 1;  // radii (2, 1), (4, 2), (6, 3)
    const int32_t sx = screen_x(d.x), sy = screen_y(d.y);
    if (inside_rain(sx, sy)) gfx16_draw_ellipse(sx, sy, 2 * r, r, g.colour, g.target);
    d.state = d.state == 4 ? 0 : d.state + 1;
  }
  return 0;
}

int draw_falling_flake(WEATHER_FLAKE& f, const DRAW& g) {
  const WEATHER_STATE& w = weather_state;
  if (g.tick) drift(f.x, f.y);
  const int32_t y = gfx16_clamp32(int64_t{screen_y(f.y)} - f.height);
  // The sway takes C's remainder: negative above the screen.
  const int32_t x = gfx16_clamp32(int64_t{screen_x(f.x)} + y % 5 - 3);
  int drawn = 0;
  if (inside_snow(x, y)) {
    drawn = f.shape >= 0 && f.shape <= 2;
    switch (f.shape) {
      case 0: gfx16_put_pixel_clipped(x, y, g.colour, g.target); break;
      case 1: gfx16_fill_rect(x, y, 2, 2, g.colour, g.target); break;
      case 2:
        gfx16_put_pixel_clipped(x + 1, y - 1, g.colour, g.target);
        gfx16_put_pixel_clipped(x + 1, y + 3, g.colour, g.target);
        gfx16_put_pixel_clipped(x - 1, y + 1, g.colour, g.target);
        gfx16_put_pixel_clipped(x + 3, y + 1, g.colour, g.target);
        gfx16_fill_rect(x, y, 3, 3, g.colour, g.target);
        break;
      default: f.height = 0; break;
    }
  }
  if (g.tick) {
    f.height = gfx16_clamp32(int64_t{f.height} - w.strength[1]);
    if (f.height < 1) f.state = (f.shape == 1 || f.shape == 2) ? 2 : 0;
  }
  return drawn;
}

int draw_flake(WEATHER_FLAKE& f, const DRAW& g) {
  if (f.state == 1) return draw_falling_flake(f, g);
  const int32_t sx = screen_x(f.x), sy = screen_y(f.y);
  if (f.state >= 2 && f.state <= 9) {
    gfx16_fill_rect(sx, sy, 2, 2, g.colour, g.target);
    ++f.state;
  } else if (f.state >= 10 && f.state <= 13) {
    gfx16_put_pixel_clipped(sx, sy, g.colour, g.target);
    ++f.state;
  } else if (f.state >= 14) {
    f.state = 0;
  }
  return 0;
}

// falling: the drops and flakes this frame put on the target, named in the clap's debugger line
// (the end-to-end run reads it, having no other sign of what was heard and drawn).
void draw_thunder(BITMAP16* target, int falling) {
  WEATHER_STATE& w = weather_state;
  switch (w.thunder_countdown) {
    case 1:
      // The countdown holds for a whole update; one clap per countdown.
      if (!w.thunder_played) {
        w.thunder_played = 1;
        int32_t channel = -1;
        const bool playing = play_sound_effect(0, "EFC\\thunder.wav", nullptr, 0, 0, 0, 0, &channel) == 0 &&
                             sound_voice_is_playing(channel) != 0;
        char line[80];
        std::snprintf(line, sizeof line, "weather thunder %s, %d falling drawn", playing ? "playing" : "silent",
                      falling);
        plat::get().debugOut(line);
      }
      break;
    case 2:
    case 3:
    case 4:
    case 8:
    case 10:
    case 12:
    case 18:
    case 20: gfx16_fill_rect(0, 0, kScreenW, kScreenH, system_colours[kFlashColour], target); break;
    default: break;
  }
}

// Fades in by 5 a frame, stays opaque while it ages to 100, then fades out and is freed.
void draw_cloud(WEATHER_CLOUD& c, const DRAW& g) {
  const WEATHER_STATE& w = weather_state;
  if (g.tick) drift(c.x, c.y);
  int32_t transparency;
  if (c.age <= 100) {
    c.opacity += 5;
    if (c.opacity > 255) {
      c.opacity = 255;
      ++c.age;
      transparency = 0;
    } else {
      transparency = 255 - c.opacity;
    }
  } else {
    transparency = 260 - c.opacity;
    c.opacity -= 5;
  }
  char command[24];
  std::snprintf(command, sizeof command, "MainCommand%d", c.variant);
  mda_run_command(w.cloud_object, command, screen_x(c.x), screen_y(c.y), g.target, kCloudFlags, 0, transparency, 0);
  if (c.opacity < 0) c.opacity = 0;
}

}  // namespace

void weather_draw(BITMAP16* target) {
  if (!weather_display_flag) return;
  if (world_probes.weather_draw) world_probes.weather_draw();
  WEATHER_STATE& w = weather_state;
  if (w.flags == 0 || !target) return;
  const uint32_t now = plat::tier0::msTime();
  const bool tick = weather_time_due(now, w.next_tick);
  if (tick) w.next_tick = now + WEATHER_TICK_MS;
  const DRAW g{target, system_colours[kWeatherColour], tick};
  int falling = 0;
  for (WEATHER_DROP& d : w.drops)
    if (d.state != 0) falling += draw_drop(d, g);
  for (WEATHER_FLAKE& f : w.flakes)
    if (f.state != 0) falling += draw_flake(f, g);
  if (w.flags & WEATHER_THUNDER) draw_thunder(target, falling);
  for (WEATHER_CLOUD& c : w.clouds)
    if (c.opacity != 0) draw_cloud(c, g);
}
