// The scene weather: rain, snow, clouds and thunder drawn over the map and drifted by a wind that
// changes by itself every five minutes. The server picks the weather (the map change and the
// weather message hand a flag word to weather_set); the game main task updates and draws it each
// frame; the HUD shows its icon and text.
#pragma once
#include <cstddef>
#include <cstdint>

struct BITMAP16;

// Kind bits of the flag word (0 = fine).
constexpr int32_t WEATHER_RAIN = 1;
constexpr int32_t WEATHER_SNOW = 2;
constexpr int32_t WEATHER_CLOUDS = 4;
constexpr int32_t WEATHER_THUNDER = 8;

// Per-kind states.
constexpr int32_t WEATHER_OFF = 0;
constexpr int32_t WEATHER_ACTIVE = 1;
constexpr int32_t WEATHER_STOPPING = 2;  // no new particles; ends when the last one is gone

constexpr int WEATHER_DROPS = 4000;
constexpr int WEATHER_FLAKES = 4000;
constexpr int WEATHER_CLOUD_COUNT = 10;
constexpr uint32_t WEATHER_UPDATE_MS = 80;
constexpr uint32_t WEATHER_TICK_MS = 20;
constexpr uint32_t WEATHER_WIND_MS = 300000;

// Room for the report line and the HUD text (the map's display name is the longest part).
constexpr size_t WEATHER_TEXT_SIZE = 256;

struct WEATHER_DROP {
  int32_t state;   // 0 free, 1 falling, 2..4 splash frames
  int32_t x, y;    // map pixels of the ground point
  int32_t height;  // above the ground
};

struct WEATHER_FLAKE {
  int32_t state;  // 0 free, 1 falling, 2..13 lying, 14 end
  int32_t x, y;
  int32_t height;
  int32_t shape;  // 0..2
};

struct WEATHER_CLOUD {
  int32_t opacity;  // 0 = free
  int32_t x, y;
  int32_t age;
  int32_t variant;  // 0..3 (the signed remainder may give -3..-1)
};

struct WEATHER_STATE {
  int32_t flags;  // WEATHER_* kind bits
  int32_t rain_state, rain_size;
  int32_t snow_state, snow_size;
  int32_t cloud_state, cloud_size;
  int32_t thunder_state, thunder_size;
  int32_t wind_direction;  // 0..7
  int32_t strength[3];     // [0] is the rain speed and [1] the snow speed once they fall
  int32_t step_x, step_y;  // wind pixels per tick
  WEATHER_DROP drops[WEATHER_DROPS];
  int32_t drop_next;
  WEATHER_FLAKE flakes[WEATHER_FLAKES];
  int32_t flake_next;
  WEATHER_CLOUD clouds[WEATHER_CLOUD_COUNT];
  int32_t cloud_next;
  int32_t cloud_counter;
  int32_t thunder_countdown;                   // in updates
  int32_t thunder_played;                      // the clap of the current countdown 1 has started
  uint32_t next_update, next_tick, next_wind;  // clock times (ms)
  int32_t cloud_object;                        // media handle of "system/Cloud.ani", -1 none
};

extern WEATHER_STATE weather_state;

// The state at start: no kind, wind 2 at strength 1, every particle free, no cloud object.
void weather_reset();
// The server's flag word: 0 stops every kind gracefully; else kinds w & 15, size 2 with bit 25,
// 1 with bit 24, else 0.
void weather_set(int32_t flags);
// Starts (1), stops (2) or clears (0) the kinds of the mask; mask 0 clears the flag word.
void weather_set_kind(int32_t mask, int32_t state, int32_t size);
// Direction 0..7, strength 1..3 (others give no wind).
void weather_set_wind(int32_t direction, int32_t strength);
// Per frame; works every 80 ms.
void weather_update();
// Per frame; particles move every 20 ms. Nothing while the weather display flag is 0.
void weather_draw(BITMAP16* target);
// "#Y<map>#N, weather #Y<kinds>#N, windy, to #Y<direction>#N" into text (size bytes, terminated).
void weather_format_report(char* text, size_t size);
// "<kinds> wind direction <direction>", counting stopping kinds too.
void weather_format_hud_text(char* text, size_t size);
// The HUD icon 0..7.
int32_t weather_get_icon_index();
