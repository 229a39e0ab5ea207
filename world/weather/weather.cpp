// The weather's state and its per-frame update: the server's word, the kinds starting and
// stopping, the wind, and new drops, flakes and clouds every 80 ms.
#include "world/weather/weather.h"

#include "base/chat/chat_log.h"
#include "base/state/map_record.h"
#include "core/reset/module_resets.h"
#include "graphics/img256/scene_view_origin.h"
#include "graphics/primitives/gfx16_lines.h"
#include "plat/crt.h"
#include "plat/tier0.h"
#include "world/map/map_data.h"
#include "world/weather/weather_timing.h"
#include "world/world_probes.h"

WEATHER_STATE weather_state{};

namespace {

// Maps at most this large hear nothing of the wind.
constexpr int32_t kWindReportWidth = 1600, kWindReportHeight = 1200;
constexpr int32_t kCloudEvery = 20;  // updates between two clouds

// The spawn area around the view: 400 pixels to the left and 300 above, 1600 x 1200.
// Sums in 64 bits, held in range, so that no view origin can overflow them.
int32_t spawn_x() { return gfx16_clamp32(int64_t{scene_view_origin.x} - 400 + plat::crt_rand() % 1600); }
int32_t spawn_y() { return gfx16_clamp32(int64_t{scene_view_origin.y} - 300 + plat::crt_rand() % 1200); }

// New particles and the fall speed per size: small, middle, large; any other size.
struct FALL {
  int32_t count;
  int32_t speed;  // 0: unchanged
};
FALL rain_fall(int32_t size) {
  switch (size) {
    case 0: return {10, 5};
    case 1: return {20, 10};
    case 2: return {100, 30};
    default: return {5, 0};
  }
}
FALL snow_fall(int32_t size) {
  switch (size) {
    case 0: return {2, 1};
    case 1: return {15, 3};
    case 2: return {50, 10};
    default: return {5, 0};
  }
}

// Starts count particles in the ring's next slots, in use or not: falling from 200 to 249
// pixels above a ground point around the view; extra adds what the kind has more.
template <typename P, int N, typename Extra>
void spawn(P (&ring)[N], int32_t& next, int32_t count, Extra extra) {
  for (int32_t n = 0; n < count; ++n) {
    P& p = ring[next];
    next = (next + 1) % N;
    p.state = 1;
    p.x = spawn_x();
    p.y = spawn_y();
    p.height = plat::crt_rand() % 50 + 200;
    extra(p);
  }
}

// A stopping kind ends, its bit and state cleared, once none of its particles is left.
template <typename P, int N>
void end_when_landed(const P (&ring)[N], int32_t bit, int32_t& state) {
  for (const P& p : ring)
    if (p.state != 0) return;
  weather_state.flags &= ~bit;
  state = WEATHER_OFF;
}

// Every particle of the ring free, its next index back at the start.
template <typename P, int N>
void clear_ring(P (&ring)[N], int32_t& next) {
  for (P& p : ring) p.state = 0;
  next = 0;
}

bool any_cloud() {
  for (const WEATHER_CLOUD& c : weather_state.clouds)
    if (c.opacity != 0) return true;
  return false;
}

void change_wind(uint32_t now) {
  WEATHER_STATE& w = weather_state;
  w.next_wind = now + WEATHER_WIND_MS;
  static constexpr int32_t kDirections[3] = {2, 3, 1};
  const int32_t direction = kDirections[plat::crt_rand() % 3];
  const int32_t strength = plat::crt_rand() % 3 + 1;
  weather_set_wind(direction, strength);
  char line[WEATHER_TEXT_SIZE];
  weather_format_report(line, sizeof line);
  if (map_record.display.map_width > kWindReportWidth && map_record.map_height > kWindReportHeight)
    chat_log_add(7, 0, "", line, 0);
}

void update_rain() {
  WEATHER_STATE& w = weather_state;
  if (w.rain_state == WEATHER_ACTIVE) {
    const FALL f = rain_fall(w.rain_size);
    if (f.speed) w.strength[0] = f.speed;
    spawn(w.drops, w.drop_next, f.count, [](WEATHER_DROP&) {});
  } else if (w.rain_state == WEATHER_STOPPING) {
    end_when_landed(w.drops, WEATHER_RAIN, w.rain_state);
  }
}

void update_snow() {
  WEATHER_STATE& w = weather_state;
  if (w.snow_state == WEATHER_ACTIVE) {
    const FALL f = snow_fall(w.snow_size);
    if (f.speed) w.strength[1] = f.speed;
    spawn(w.flakes, w.flake_next, f.count, [](WEATHER_FLAKE& p) { p.shape = plat::crt_rand() % 3; });
  } else if (w.snow_state == WEATHER_STOPPING) {
    end_when_landed(w.flakes, WEATHER_SNOW, w.snow_state);
  }
}

void update_thunder() {
  WEATHER_STATE& w = weather_state;
  if (w.thunder_state == WEATHER_ACTIVE) {
    if (--w.thunder_countdown < 0) w.thunder_countdown = plat::crt_rand() % 50 + 600;
    w.thunder_played = 0;
  } else if (w.thunder_state == WEATHER_STOPPING) {
    w.flags &= ~WEATHER_THUNDER;
    w.thunder_state = WEATHER_OFF;
  }
}

void update_clouds() {
  WEATHER_STATE& w = weather_state;
  if (w.cloud_state == WEATHER_ACTIVE) {
    if (++w.cloud_counter % kCloudEvery != 0) return;
    WEATHER_CLOUD& c = w.clouds[w.cloud_next];
    w.cloud_next = (w.cloud_next + 1) % WEATHER_CLOUD_COUNT;
    if (c.opacity != 0) return;
    c.opacity = 1;
    c.x = spawn_x();
    c.y = spawn_y();
    c.age = 0;
    c.variant = plat::crt_rand() % 4;
  } else if (w.cloud_state == WEATHER_STOPPING && !any_cloud()) {
    w.flags &= ~WEATHER_CLOUDS;
    w.cloud_state = WEATHER_OFF;
  }
}

}  // namespace

void weather_reset() {
  WEATHER_STATE& w = weather_state;
  w = WEATHER_STATE{};
  w.strength[0] = w.strength[1] = w.strength[2] = 1;
  w.step_x = 0;
  w.step_y = 1;
  w.wind_direction = 2;
  w.cloud_object = -1;
}

void weather_set(int32_t flags) {
  if (world_probes.weather_set) world_probes.weather_set(flags);
  if (flags == 0) {
    weather_set_kind(WEATHER_RAIN | WEATHER_SNOW | WEATHER_CLOUDS | WEATHER_THUNDER, WEATHER_STOPPING, 0);
    return;
  }
  const int32_t size = (flags & (1 << 25)) ? 2 : (flags & (1 << 24)) ? 1 : 0;
  weather_set_kind(flags & 15, WEATHER_ACTIVE, size);
}

void weather_set_kind(int32_t mask, int32_t state, int32_t size) {
  WEATHER_STATE& w = weather_state;
  if (mask == 0) {
    w.flags = 0;
    return;
  }
  if (mask & WEATHER_RAIN) {
    if (state == WEATHER_OFF) clear_ring(w.drops, w.drop_next);
    w.rain_state = state;
    w.rain_size = size;
  }
  if (mask & WEATHER_SNOW) {
    if (state == WEATHER_OFF) clear_ring(w.flakes, w.flake_next);
    w.snow_state = state;
    w.snow_size = size;
  }
  if (mask & WEATHER_THUNDER) {
    w.thunder_countdown = state == WEATHER_ACTIVE ? plat::crt_rand() % 50 + 600 : 0;
    w.thunder_played = 0;
    w.thunder_state = state;
    w.thunder_size = size;
  }
  if (mask & WEATHER_CLOUDS) {
    if (state == WEATHER_OFF) {
      for (WEATHER_CLOUD& c : w.clouds) c.opacity = 0;
      w.cloud_counter = 0;
    }
    w.cloud_state = state;
    w.cloud_size = size;
  }
  w.flags |= mask;
}

void weather_set_wind(int32_t direction, int32_t strength) {
  static constexpr int32_t kUnit[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  const int32_t factor = strength == 1 ? 1 : strength == 2 ? 2 : strength == 3 ? 4 : 0;
  WEATHER_STATE& w = weather_state;
  w.wind_direction = direction;
  if (direction >= 0 && direction < 8) {
    w.step_x = factor * kUnit[direction][0];
    w.step_y = factor * kUnit[direction][1];
  } else {
    w.step_x = w.step_y = 0;  // no such direction: no drift
  }
  w.strength[0] = w.strength[1] = w.strength[2] = strength;
}

void weather_update() {
  if (world_probes.weather_update) world_probes.weather_update();
  WEATHER_STATE& w = weather_state;
  if (w.flags == 0) return;
  const uint32_t now = plat::tier0::msTime();
  if (!weather_time_due(now, w.next_update)) return;
  w.next_update = now + WEATHER_UPDATE_MS;
  if (weather_time_due(now, w.next_wind)) change_wind(now);
  update_rain();
  update_snow();
  update_thunder();
  update_clouds();
  if (w.rain_state == 0 && w.snow_state == 0 && w.thunder_state == 0 && w.cloud_state == 0) w.flags = 0;
}

MODULE_RESET("weather", weather_reset);
