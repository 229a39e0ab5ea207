/*
 * Sizes, places and draws HUD tooltips, and keeps one rest timer per tooltip area. The box width
 * comes from the text cut to whole characters. hud_tooltip_rested restarts an area's clock
 * whenever the pointer's position differs from the one seen on the previous call for that area.
 */
#include "ui/hud/hud_tooltip.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/windows/system_colours.h"
#include "core/reset/module_resets.h"
#include "engine/winfont/winfont.h"
#include "graphics/primitives/gfx16_boxes.h"
#include "plat/cp936.h"

namespace {

struct AreaRest {
  int32_t x = -1, y = -1;
  uint32_t since = 0;
};
AreaRest g_rest[HUD_TIP_AREAS];

std::string cut(const char* text) {
  const std::string_view all = text ? std::string_view(text) : std::string_view();
  return std::string(all.substr(0, plat::cp936::wholeLength(all, HUD_TIP_MAX_BYTES)));
}

}  // namespace

HUD_TIP_BOX hud_tooltip_box(int32_t x, int32_t y, const char* text) {
  // For example, a 10-byte text gives 10 * 8 + 8 = 88 px, so x is clamped to 0..712.
  const int32_t w = static_cast<int32_t>(cut(text).size()) * 8 + 8;
  return HUD_TIP_BOX{std::clamp(x, 0, 800 - w), std::clamp(y, 0, 600 - HUD_TIP_HEIGHT), w, HUD_TIP_HEIGHT};
}

void hud_tooltip_draw(int32_t x, int32_t y, const char* text, BITMAP16* target) {
  if (!target) return;
  const HUD_TIP_BOX b = hud_tooltip_box(x, y, text);
  gfx16_fill_rect(b.x, b.y, b.w, b.h, system_colours[18], target);
  font_set_color(system_colours[0]);
  font_draw_text(0, 0, "~Z1", 1, target);
  font_draw_text(b.x + 4, b.y + 6, cut(text).c_str(), 1, target);
}

bool hud_tooltip_rested(int32_t area, int32_t x, int32_t y, uint32_t now) {
  if (area < 0 || area >= HUD_TIP_AREAS) return false;
  AreaRest& r = g_rest[area];
  if (r.x != x || r.y != y) {
    r.x = x;
    r.y = y;
    r.since = now;
  }
  // The unsigned subtraction keeps the wait correct across a wrap of the millisecond clock.
  return now - r.since >= HUD_TIP_REST_MS;
}

void hud_tooltip_reset() {
  for (AreaRest& r : g_rest) r = AreaRest{};
}

MODULE_RESET("hud tooltips", hud_tooltip_reset);
