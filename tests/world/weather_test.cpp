// The weather: the server's word, stopping gracefully, the HUD icon and texts, the wind and its
// chat line, thunder's clap and flashes, the rings of drops and flakes filled in the seeded
// order, the update and tick clocks, a cloud's life, drawing bounds, the module's load, and a
// golden sheet of every kind at every size.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/chat/chat_log.h"
#include "base/game/game_main_state.h"
#include "base/state/map_record.h"
#include "client/game/task_system_init.h"
#include "core/settings/settings.h"
#include "graphics/img256/scene_view_origin.h"
#include "graphics/mda/mda.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "plat/crt.h"
#include "tests/graphics/owned_bitmap.h"
#include "tests/support/call_log.h"
#include "tests/support/frame_hash.h"
#include "tests/support/ppm_dump.h"
#include "tests/support/recording_sound_module.h"
#include "tests/world/scene_fixture.h"
#include "tools/mdawriter/mda_writer.h"
#include "tools/mkgame/weather_art.h"
#include "world/weather/weather.h"
#include "world/weather/weather_module.h"

namespace scene_test {
namespace {

constexpr int32_t kViewX = 1000, kViewY = 1000;

// The C runtime's generator written out on its own, to tell the order of the weather's draws.
struct Lcg {
  uint32_t state;
  int next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};

class Weather : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    colour_control_init();
    settings.effects = 1;
    settings.volume = 100;
    weather_display_flag = 1;
    scene_view_origin = {kViewX, kViewY};
    hp().fakeClock().set(100000);
    plat::crt_srand(1);
    std::strcpy(map_state.display_name, "Demo Town");
  }

  void later(uint32_t ms) { hp().fakeClock().advance(ms); }
  // One update 80 ms on.
  void update() {
    later(WEATHER_UPDATE_MS);
    weather_update();
  }
  // One drawn frame 20 ms on (a tick).
  void frame(BITMAP16* b) {
    later(WEATHER_TICK_MS);
    weather_draw(b);
  }
  static int inUse(const WEATHER_DROP (&d)[WEATHER_DROPS]) {
    int n = 0;
    for (const WEATHER_DROP& x : d) n += x.state != 0;
    return n;
  }
  static int lit(const BITMAP16* b) {
    int n = 0;
    for (uint32_t y = 0; y < b->height; ++y)
      for (uint32_t x = 0; x < b->width; ++x) n += b->rows[y][x] != 0;
    return n;
  }
  int thunderClaps() {
    int n = 0;
    for (const LOGGED_CALL& c : call_log_named("sound_play_voice_file")) n += c.text == "EFC\\thunder.wav";
    return n;
  }
  // The clap's debugger lines (the end-to-end run's sign of the thunder).
  std::vector<std::string> clapLines() {
    std::vector<std::string> out;
    for (const std::string& l : hp().debugLines())
      if (l.rfind("weather thunder ", 0) == 0) out.push_back(l);
    return out;
  }
  void writeClouds() {
    const std::vector<uint8_t> f = mkgame::weatherCloudFile();
    dir.write("system/Cloud.ani", std::string(f.begin(), f.end()));
  }
};

TEST_F(Weather, SetWord) {
  struct Case {
    int32_t word;
    int32_t flags;
    int32_t rain, snow, clouds, thunder;  // states
    int32_t size;
  } cases[] = {
      {0x00000001, 1, 1, 0, 0, 0, 0},
      {0x01000005, 5, 1, 0, 1, 0, 1},
      {0x02000003, 3, 1, 1, 0, 0, 2},
      {0x03000002, 2, 0, 1, 0, 0, 2},  // bit 25 outranks bit 24
      {0x0200000A, 10, 0, 1, 0, 1, 2},
      {0x0000000F, 15, 1, 1, 1, 1, 0},
      {0x01000000, 0, 0, 0, 0, 0, 1},  // no kind: the flag word cleared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.word);
    weather_reset();
    weather_set(c.word);
    const WEATHER_STATE& w = weather_state;
    EXPECT_EQ(w.flags, c.flags);
    EXPECT_EQ(w.rain_state, c.rain);
    EXPECT_EQ(w.snow_state, c.snow);
    EXPECT_EQ(w.cloud_state, c.clouds);
    EXPECT_EQ(w.thunder_state, c.thunder);
    if (c.rain) {
      EXPECT_EQ(w.rain_size, c.size);
    }
    if (c.snow) {
      EXPECT_EQ(w.snow_size, c.size);
    }
    if (c.thunder) {
      EXPECT_GE(w.thunder_countdown, 600);
      EXPECT_LT(w.thunder_countdown, 650);
    }
  }
}

// Word 0 lets every drop land and splash before rain ends; thunder ends at the next update.
TEST_F(Weather, StopsGracefully) {
  gfxt::Bitmap b = gfxt::make_bitmap(800, 600);
  weather_set(0x02000009);  // large rain and thunder
  update();
  const int falling = inUse(weather_state.drops);
  ASSERT_EQ(falling, 100);
  weather_set(0);
  EXPECT_EQ(weather_state.rain_state, WEATHER_STOPPING);
  EXPECT_EQ(weather_state.flags, 15) << "every kind stopping";
  update();
  EXPECT_EQ(weather_state.flags, WEATHER_RAIN) << "thunder stops at once, kinds without particles too";
  EXPECT_EQ(inUse(weather_state.drops), falling) << "no new drops";

  bool splashed = false;
  for (int i = 0; i < 400 && weather_state.flags != 0; ++i) {
    frame(b.get());
    for (const WEATHER_DROP& d : weather_state.drops) splashed |= d.state >= 2;
    if (i % 4 == 3) {
      const int before = inUse(weather_state.drops);
      weather_update();
      EXPECT_LE(inUse(weather_state.drops), before);
      if (weather_state.flags & WEATHER_RAIN) {
        EXPECT_GT(inUse(weather_state.drops), 0);
      }
    }
  }
  EXPECT_TRUE(splashed);
  EXPECT_EQ(weather_state.flags, 0);
  EXPECT_EQ(weather_state.rain_state, WEATHER_OFF);
  EXPECT_EQ(inUse(weather_state.drops), 0);
}

TEST_F(Weather, IconIndex) {
  const struct {
    int32_t flags, icon;
  } cases[] = {{0, 0}, {8, 1}, {4, 2}, {1, 3}, {2, 4}, {3, 5}, {2 | 8, 5}, {1 | 4, 6}, {1 | 8, 6}, {4 | 8, 7}};
  for (const auto& c : cases) {
    weather_state.flags = c.flags;
    EXPECT_EQ(weather_get_icon_index(), c.icon) << c.flags;
  }
}

// Stopping kinds count in the HUD's text but not in the report; sizes and direction words.
TEST_F(Weather, Texts) {
  struct Case {
    int32_t flags, rain, snow, clouds, thunder, rain_size, snow_size, direction;
    const char* report_kinds;
    const char* hud;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0, 2, "Fine", "Fine wind direction No"},
      {1, 1, 0, 0, 0, 0, 0, 1, "SmallRainy", "SmallRainy wind direction Northwest"},
      {3, 1, 1, 0, 0, 1, 2, 3, "MiddleRainyLargeSnowy", "MiddleRainyLargeSnowy wind direction Northeast"},
      {15, 1, 1, 1, 1, 2, 0, 2, "LargeRainySmallSnowyCloudyThundering",
       "LargeRainySmallSnowyCloudyThundering wind direction No"},
      {5, 2, 0, 1, 0, 2, 0, 0, "Cloudy", "LargeRainyCloudy wind direction No"},
      {9, 2, 0, 0, 2, 0, 0, 3, "Fine", "SmallRainyThundering wind direction Northeast"},
      {4, 1, 0, 1, 0, 0, 0, 7, "Cloudy", "Cloudy wind direction No"},  // a state without its bit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hud);
    WEATHER_STATE& w = weather_state;
    w.flags = c.flags;
    w.rain_state = c.rain, w.snow_state = c.snow, w.cloud_state = c.clouds, w.thunder_state = c.thunder;
    w.rain_size = c.rain_size, w.snow_size = c.snow_size;
    w.wind_direction = c.direction;
    char text[WEATHER_TEXT_SIZE];
    weather_format_report(text, sizeof text);
    const char* dir = c.direction == 1 ? "Northwest" : c.direction == 3 ? "Northeast" : "No";
    EXPECT_EQ(std::string(text),
              std::string("#YDemo Town#N, weather #Y") + c.report_kinds + "#N, windy, to #Y" + dir + "#N");
    weather_format_hud_text(text, sizeof text);
    EXPECT_STREQ(text, c.hud);
  }
  char small[8];
  weather_format_hud_text(small, sizeof small);
  EXPECT_EQ(std::strlen(small), 7u) << "cut to the buffer";
}

// The wind changes at the first update and then every 300 s; only large maps hear of it.
TEST_F(Weather, WindAndItsLine) {
  const struct {
    int32_t w, h;
    int lines;
  } maps[] = {{1600, 1200, 0}, {1601, 1201, 1}, {1601, 1200, 0}, {1600, 1201, 0}};
  for (const auto& m : maps) {
    SCOPED_TRACE(testing::Message() << m.w << " x " << m.h);
    weather_reset();
    chat_log_reset();
    map_record.display.map_width = m.w;
    map_record.map_height = m.h;
    plat::crt_srand(7);
    Lcg lcg{7};
    static constexpr int32_t kDirections[3] = {2, 3, 1};
    const int32_t direction = kDirections[lcg.next() % 3];
    const int32_t strength = lcg.next() % 3 + 1;
    weather_set(4);
    update();
    EXPECT_EQ(weather_state.wind_direction, direction);
    EXPECT_EQ(weather_state.strength[2], strength);
    ASSERT_EQ(chat_log_count(), m.lines);
    if (m.lines) {
      char report[WEATHER_TEXT_SIZE];
      weather_format_report(report, sizeof report);
      EXPECT_EQ(chat_log.lines[0].channel, 7);
      EXPECT_EQ(chat_log.lines[0].sender, 0u);
      EXPECT_STREQ(chat_log.lines[0].name, "");
      EXPECT_STREQ(chat_log.lines[0].text, report);
    }
  }
  // The next change 300 s on, not before.
  const uint32_t next = weather_state.next_wind;
  weather_state.wind_direction = 6;
  later(WEATHER_WIND_MS - 2 * WEATHER_UPDATE_MS);
  weather_update();
  EXPECT_EQ(weather_state.wind_direction, 6);
  later(2 * WEATHER_UPDATE_MS);
  weather_update();
  EXPECT_NE(weather_state.next_wind, next);
  EXPECT_NE(weather_state.wind_direction, 6);
}

TEST_F(Weather, WindSteps) {
  const struct {
    int32_t direction, strength, x, y;
  } cases[] = {{0, 1, 1, 0},  {1, 2, 2, 2},  {2, 3, 0, 4},   {3, 1, -1, 1}, {4, 2, -2, 0},
               {5, 3, -4, -4}, {6, 1, 0, -1}, {7, 2, 2, -2}, {2, 0, 0, 0},  {1, 4, 0, 0}};
  for (const auto& c : cases) {
    weather_set_wind(c.direction, c.strength);
    EXPECT_EQ(weather_state.step_x, c.x) << c.direction << " " << c.strength;
    EXPECT_EQ(weather_state.step_y, c.y) << c.direction << " " << c.strength;
    EXPECT_EQ(weather_state.strength[0], c.strength);
    EXPECT_EQ(weather_state.strength[1], c.strength);
  }
}

// The clap plays once while the countdown stands at 1 (it holds for several frames); the flash
// frames fill the screen.
TEST_F(Weather, ThunderClapsOnce) {
  veldra_test::RecordingSoundModule sound;
  const std::vector<uint8_t> wav = mdaw::wave_tone(60, 200);
  dir.write("EFC/thunder.wav", std::string(wav.begin(), wav.end()));
  gfxt::Bitmap b = gfxt::make_bitmap(800, 600);
  weather_set(8);
  update();
  for (int clap = 1; clap <= 2; ++clap) {
    weather_state.thunder_countdown = 3;
    update();  // 2: a flash
    bitmap16_clear(b.get());
    frame(b.get());
    EXPECT_EQ(lit(b.get()), 800 * 600);
    update();  // 1: the clap
    for (int f = 0; f < 4; ++f) {
      bitmap16_clear(b.get());
      frame(b.get());
      EXPECT_EQ(lit(b.get()), 0);
    }
    EXPECT_EQ(thunderClaps(), clap);
    const std::vector<std::string> lines = clapLines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(clap)) << "one debugger line a clap";
    EXPECT_NE(lines.back().find(", 0 falling drawn"), std::string::npos) << lines.back();
  }
  // Flash countdowns, and the quiet ones between them.
  for (int32_t n : {2, 3, 4, 8, 10, 12, 18, 20, 5, 9, 19, 21, 0}) {
    weather_state.thunder_countdown = n;
    bitmap16_clear(b.get());
    frame(b.get());
    const bool flash = n == 2 || n == 3 || n == 4 || n == 8 || n == 10 || n == 12 || n == 18 || n == 20;
    EXPECT_EQ(lit(b.get()), flash ? 800 * 600 : 0) << n;
  }
  EXPECT_EQ(thunderClaps(), 2);
  EXPECT_EQ(clapLines().size(), 2u);
}

// The clap's line counts the drops and flakes that frame put on the screen: none with thunder
// alone (above), some under large snow.
TEST_F(Weather, ThunderLineCountsTheFalling) {
  gfxt::Bitmap b = gfxt::make_bitmap(800, 600);
  weather_set(0x0200000A);  // large snow and thunder
  for (int i = 0; i < 6; ++i) {
    update();
    frame(b.get());
  }
  weather_state.thunder_countdown = 2;
  update();  // 1: the clap
  bitmap16_clear(b.get());
  frame(b.get());
  const std::vector<std::string> lines = clapLines();
  ASSERT_EQ(lines.size(), 1u);
  int falling = -1;
  ASSERT_EQ(std::sscanf(lines[0].c_str(), "weather thunder %*[a-z], %d falling drawn", &falling), 1) << lines[0];
  EXPECT_GT(falling, 0) << lines[0];
  EXPECT_GT(lit(b.get()), 0);
}

// New particles take the ring's slots in order, drawn in the seeded order: drops x, y, height;
// flakes x, y, height, shape; a cloud on every 20th update x, y, variant.
TEST_F(Weather, RingsFillInTheSeededOrder) {
  map_record.display.map_width = 800;  // no wind line
  plat::crt_srand(99);
  Lcg lcg{99};
  weather_set(0x00000007);  // small rain, small snow, clouds
  update();
  lcg.next(), lcg.next();  // the wind
  for (int i = 0; i < 10; ++i) {
    const WEATHER_DROP& d = weather_state.drops[i];
    EXPECT_EQ(d.state, 1);
    EXPECT_EQ(d.x, kViewX - 400 + lcg.next() % 1600) << i;
    EXPECT_EQ(d.y, kViewY - 300 + lcg.next() % 1200) << i;
    EXPECT_EQ(d.height, lcg.next() % 50 + 200) << i;
  }
  EXPECT_EQ(weather_state.drops[10].state, 0);
  EXPECT_EQ(weather_state.strength[0], 5);
  for (int i = 0; i < 2; ++i) {
    const WEATHER_FLAKE& f = weather_state.flakes[i];
    EXPECT_EQ(f.x, kViewX - 400 + lcg.next() % 1600) << i;
    EXPECT_EQ(f.y, kViewY - 300 + lcg.next() % 1200) << i;
    EXPECT_EQ(f.height, lcg.next() % 50 + 200) << i;
    EXPECT_EQ(f.shape, lcg.next() % 3) << i;
  }
  EXPECT_EQ(weather_state.strength[1], 1);
  for (int u = 2; u <= 20; ++u) {
    update();
    for (int k = 0; k < 10 * 3 + 2 * 4; ++k) lcg.next();
    EXPECT_EQ(weather_state.clouds[0].opacity, u == 20 ? 1 : 0) << u;
  }
  const WEATHER_CLOUD& c = weather_state.clouds[0];
  EXPECT_EQ(c.x, kViewX - 400 + lcg.next() % 1600);
  EXPECT_EQ(c.y, kViewY - 300 + lcg.next() % 1200);
  EXPECT_EQ(c.variant, lcg.next() % 4);
  EXPECT_EQ(weather_state.cloud_next, 1);

  // Large rain fills the ring in 40 updates and starts over it, in use or not.
  weather_reset();
  weather_set(0x02000001);
  for (int u = 0; u < 40; ++u) update();
  EXPECT_EQ(weather_state.drop_next, 0);
  EXPECT_EQ(inUse(weather_state.drops), WEATHER_DROPS);
  weather_state.drops[0].height = -5;
  update();
  EXPECT_EQ(weather_state.drop_next, 100);
  EXPECT_GE(weather_state.drops[0].height, 200) << "slot 0 taken again";
}

// Updates work every 80 ms and particles move on 20 ms ticks only.
TEST_F(Weather, Clocks) {
  gfxt::Bitmap b = gfxt::make_bitmap(800, 600);
  weather_set(1);
  weather_update();  // the first is due at once
  EXPECT_EQ(inUse(weather_state.drops), 10);
  later(WEATHER_UPDATE_MS - 1);
  weather_update();
  EXPECT_EQ(inUse(weather_state.drops), 10);
  later(1);
  weather_update();
  EXPECT_EQ(inUse(weather_state.drops), 20);

  weather_set_wind(0, 3);  // 4 pixels right a tick
  const int32_t x = weather_state.drops[0].x, h = weather_state.drops[0].height;
  weather_draw(b.get());
  weather_draw(b.get());  // the same moment: no second tick
  EXPECT_EQ(weather_state.drops[0].x, x + 4);
  EXPECT_EQ(weather_state.drops[0].height, h - 2 * 3);
  later(WEATHER_TICK_MS - 1);
  weather_draw(b.get());
  EXPECT_EQ(weather_state.drops[0].x, x + 4);
  later(1);
  weather_draw(b.get());
  EXPECT_EQ(weather_state.drops[0].x, x + 8);

  weather_display_flag = 0;
  later(WEATHER_TICK_MS);
  weather_draw(b.get());
  EXPECT_EQ(weather_state.drops[0].x, x + 8) << "not drawn, not moved";
}

// A cloud fades in by 5 a frame, stays 100 frames and fades out to free its record.
TEST_F(Weather, CloudLife) {
  writeClouds();
  ASSERT_EQ(weather_init(), 0);
  gfxt::Bitmap b = gfxt::make_bitmap(800, 600);
  weather_set(4);
  WEATHER_CLOUD& c = weather_state.clouds[3];
  c = WEATHER_CLOUD{1, kViewX + 100, kViewY + 100, 0, 2};
  const struct {
    int frames;  // drawn so far
    int32_t opacity, age;
  } marks[] = {{50, 251, 0}, {51, 255, 1}, {151, 255, 101}, {152, 250, 101}, {201, 5, 101}, {202, 0, 101}};
  int drawn = 0;
  for (const auto& m : marks) {
    while (drawn < m.frames) {
      frame(b.get());
      ++drawn;
    }
    EXPECT_EQ(c.opacity, m.opacity) << m.frames;
    EXPECT_EQ(c.age, m.age) << m.frames;
  }
  EXPECT_GT(lit(b.get()), 0);
  weather_exit();
}

// Everything drawn stays on the 800 x 600 screen, whatever the kinds, sizes and wind.
TEST_F(Weather, Bounds) {
  writeClouds();
  ASSERT_EQ(weather_init(), 0);
  constexpr uint16_t kGuard = 0x1234;
  constexpr int32_t kBand = 16;
  gfxt::Bitmap whole = gfxt::make_bitmap(800 + 2 * kBand, 600 + 2 * kBand, kGuard);
  gfxt::Bitmap screen(bitmap16_view_rect(whole.get(), kBand, kBand, 800, 600));
  ASSERT_TRUE(screen);
  bitmap16_fill(screen.get(), 0);
  weather_set(0x0200000F);
  for (int32_t direction = 0; direction < 8; ++direction)
    for (int32_t strength = 1; strength <= 3; ++strength) {
      for (int f = 0; f < 24; ++f) {
        if (f % 4 == 0) {
          weather_update();
          weather_set_wind(direction, strength);
          weather_state.thunder_countdown = 3;
        }
        frame(screen.get());
      }
    }
  // A view origin at the ends of the range: positions hold instead of wrapping.
  for (const SCENE_VIEW_ORIGIN far : {SCENE_VIEW_ORIGIN{INT32_MAX - 10, INT32_MIN + 10},
                                      SCENE_VIEW_ORIGIN{INT32_MIN + 10, INT32_MAX - 10}}) {
    scene_view_origin = far;
    for (int f = 0; f < 24; ++f) {
      if (f % 4 == 0) weather_update();
      frame(screen.get());
    }
  }
  int writtenOutside = 0;
  for (uint32_t y = 0; y < whole->height; ++y)
    for (uint32_t x = 0; x < whole->width; ++x) {
      const bool inside = x >= kBand && x < 800 + kBand && y >= kBand && y < 600 + kBand;
      if (!inside) writtenOutside += whole->rows[y][x] != kGuard;
    }
  EXPECT_EQ(writtenOutside, 0);
  weather_exit();
}

// Streaks and falling flakes are drawn only inside their borders, which are inclusive.
TEST_F(Weather, Edges) {
  gfxt::Bitmap b = gfxt::make_bitmap(800, 600);
  weather_display_flag = 1;
  const uint16_t white = system_colours[0];
  const struct {
    int32_t x, top;
    bool drawn;
  } drops[] = {{1, 300, true}, {0, 300, false}, {798, 300, true}, {799, 300, false},
               {400, 1, true}, {400, 0, false}};
  for (const auto& c : drops) {
    weather_reset();
    weather_state.flags = WEATHER_RAIN;
    weather_set_wind(2, 0);  // no drift
    weather_state.strength[0] = 0;  // a one-pixel streak, no fall
    weather_state.drops[0] = WEATHER_DROP{1, kViewX + c.x, kViewY + c.top + 250, 250};
    bitmap16_clear(b.get());
    frame(b.get());
    EXPECT_EQ(lit(b.get()), c.drawn ? 1 : 0) << "drop at " << c.x << "," << c.top;
    if (c.drawn) {
      EXPECT_EQ(b->rows[c.top][c.x], white);
    }
  }
  // A flake at screen y 303 sways by 303 % 5 - 3 = 0; shape 0 is one pixel.
  const struct {
    int32_t x, y;
    bool drawn;
  } flakes[] = {{5, 303, true}, {4, 303, false}, {793, 303, true}, {794, 303, false},
                {400, 593, true}, {400, 598, false}, {400, 8, true}, {400, 3, false}};
  for (const auto& c : flakes) {
    weather_reset();
    weather_state.flags = WEATHER_SNOW;
    weather_set_wind(2, 0);
    weather_state.strength[1] = 0;
    const int32_t sway = c.y % 5 - 3;
    weather_state.flakes[0] = WEATHER_FLAKE{1, kViewX + c.x - sway, kViewY + c.y + 100, 100, 0};
    bitmap16_clear(b.get());
    frame(b.get());
    EXPECT_EQ(lit(b.get()), c.drawn ? 1 : 0) << "flake at " << c.x << "," << c.y;
  }
  // A shape other than 0..2 is looked at only on the screen, where it drops the flake at once.
  weather_reset();
  weather_state.flags = WEATHER_SNOW;
  weather_set_wind(2, 0);
  weather_state.strength[1] = 0;
  weather_state.flakes[0] = WEATHER_FLAKE{1, kViewX + 400, kViewY - 7 + 300, 300, 7};  // a bad shape
  frame(b.get());
  EXPECT_EQ(weather_state.flakes[0].height, 300) << "off the screen";
  weather_state.flakes[0] = WEATHER_FLAKE{1, kViewX + 400, kViewY + 300 + 300, 300, 7};
  frame(b.get());
  EXPECT_EQ(weather_state.flakes[0].state, 0) << "fallen, and nothing lies";
}

TEST_F(Weather, ModuleLoadsTheClouds) {
  EXPECT_NE(weather_init(), 0) << "no system/Cloud.ani";
  EXPECT_EQ(weather_state.cloud_object, -1);
  writeClouds();
  ASSERT_EQ(weather_init(), 0);
  const int32_t handle = weather_state.cloud_object;
  EXPECT_GE(mda_find_by_id(handle), 0);
  EXPECT_EQ(weather_state.wind_direction, 2);
  EXPECT_EQ(weather_state.step_y, 1);
  EXPECT_EQ(weather_state.strength[0], 1);
  weather_exit();
  EXPECT_EQ(weather_state.cloud_object, -1);
  EXPECT_LT(mda_find_by_id(handle), 0);
}

// Each kind at each size after a fixed run from a fixed seed, as a golden hash in 565.
TEST_F(Weather, Sheet) {
  writeClouds();
  ASSERT_EQ(weather_init(), 0);
  struct Page {
    const char* name;
    int32_t word;
    uint64_t hash;
  } pages[] = {
      {"rain-small", 0x00000001, 6282920571295368977ull},   {"rain-middle", 0x01000001, 16804229404116685893ull},
      {"rain-large", 0x02000001, 5551202355868685749ull},   {"snow-small", 0x00000002, 10058611225509169049ull},
      {"snow-middle", 0x01000002, 6262534779799877501ull},  {"snow-large", 0x02000002, 8675802334179652921ull},
      {"clouds", 0x00000004, 18153146287861810981ull},      {"storm", 0x0200000D, 10335808521482639354ull},
  };
  gfxt::Bitmap b = gfxt::make_bitmap(800, 600);
  for (Page& p : pages) {
    SCOPED_TRACE(p.name);
    const int32_t cloud = weather_state.cloud_object;
    weather_reset();
    weather_state.cloud_object = cloud;
    plat::crt_srand(2024);
    bitmap16_fill(b.get(), pixel_ops.pack_rgb(0x203040));
    weather_set(p.word);
    for (int f = 0; f < 120; ++f) {
      if (f % 4 == 0) weather_update();
      if (f == 60) weather_state.thunder_countdown = 999;  // no flash in the picture
      if (f >= 100) bitmap16_fill(b.get(), pixel_ops.pack_rgb(0x203040));
      frame(b.get());
    }
    const uint64_t h = veldra_test::frame_hash(b.get());
    veldra_test::dumpPpm(std::string("weather-") + p.name + ".ppm", b.get());
    EXPECT_EQ(h, p.hash);
  }
  weather_exit();
}

}  // namespace
}  // namespace scene_test
