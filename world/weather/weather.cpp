// Until the weather module is built the calls are recorded.
#include "world/weather/weather.h"

#include <cstdio>

#include "client/common/seam_calls.h"
#include "client/game/game_main_state.h"

WEATHER_STATE weather_state{};

void weather_set(int32_t kind) { seam_call("weather_set", kind); }
void weather_set_kind(int32_t, int32_t, int32_t) {}
void weather_set_wind(int32_t, int32_t) {}
void weather_update() { seam_call("weather_update"); }
void weather_draw(BITMAP16* /*target*/) {
  if (!weather_display_flag) return;
  seam_call("weather_draw");
}
void weather_format_report(char* text, size_t size) {
  if (size) std::snprintf(text, size, "#YFine#N");
}
void weather_format_hud_text(char* text, size_t size) {
  if (size) std::snprintf(text, size, "Fine wind direction No");
}
int32_t weather_get_icon_index() { return 0; }
