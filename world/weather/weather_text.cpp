// What the weather says of itself: the wind report for the chat log, the HUD's text and icon.
#include <cstdio>
#include <string>

#include "base/state/map_record.h"
#include "world/weather/weather.h"

namespace {

const char* size_word(int32_t size) {
  switch (size) {
    case 0: return "Small";
    case 1: return "Middle";
    case 2: return "Large";
    default: return "";
  }
}

const char* direction_word(int32_t direction) {
  return direction == 1 ? "Northwest" : direction == 3 ? "Northeast" : "No";
}

// The kinds joined without separators; "Fine" when none counts. With only_active, a kind counts
// while its bit is set and it is not stopping; else its bit alone counts.
std::string kinds_text(bool only_active) {
  const WEATHER_STATE& w = weather_state;
  auto counts = [&](int32_t bit, int32_t state) {
    return (w.flags & bit) && (!only_active || state == WEATHER_ACTIVE);
  };
  std::string t;
  if (counts(WEATHER_RAIN, w.rain_state)) t += std::string(size_word(w.rain_size)) + "Rainy";
  if (counts(WEATHER_SNOW, w.snow_state)) t += std::string(size_word(w.snow_size)) + "Snowy";
  if (counts(WEATHER_CLOUDS, w.cloud_state)) t += "Cloudy";
  if (counts(WEATHER_THUNDER, w.thunder_state)) t += "Thundering";
  return t.empty() ? "Fine" : t;
}

}  // namespace

void weather_format_report(char* text, size_t size) {
  if (!text || size == 0) return;
  std::snprintf(text, size, "#Y%s#N, weather #Y%s#N, windy, to #Y%s#N", map_state.display_name,
                kinds_text(true).c_str(), direction_word(weather_state.wind_direction));
}

void weather_format_hud_text(char* text, size_t size) {
  if (!text || size == 0) return;
  std::snprintf(text, size, "%s wind direction %s", kinds_text(false).c_str(),
                direction_word(weather_state.wind_direction));
}

int32_t weather_get_icon_index() {
  switch (const int32_t f = weather_state.flags) {
    case 0: return 0;
    case WEATHER_THUNDER: return 1;
    case WEATHER_CLOUDS: return 2;
    case WEATHER_RAIN: return 3;
    case WEATHER_SNOW: return 4;
    default: return (f & WEATHER_SNOW) ? 5 : (f & WEATHER_RAIN) ? 6 : 7;
  }
}
