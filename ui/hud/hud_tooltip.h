// The HUD's tooltips: a box 8 px a byte plus 8 wide and 24 high, kept on the screen, and the rest
// timers of the button areas (a tooltip shows once the pointer has rested 1000 ms).
#pragma once
#include <cstdint>

struct BITMAP16;

constexpr int32_t HUD_TIP_HEIGHT = 24;
constexpr uint32_t HUD_TIP_REST_MS = 1000;
// The longest tooltip text that fits the screen's width.
constexpr int32_t HUD_TIP_MAX_BYTES = (800 - 8) / 8;

struct HUD_TIP_BOX {
  int32_t x, y, w, h;
};
// Where the box of the text asked at (x, y) lies: x within 0..800 - width, y within 0..576. A
// text longer than HUD_TIP_MAX_BYTES is measured cut on a character boundary.
HUD_TIP_BOX hud_tooltip_box(int32_t x, int32_t y, const char* text);
// Draws the box in colour 18 with the (cut) text in colour 0.
void hud_tooltip_draw(int32_t x, int32_t y, const char* text, BITMAP16* target);

enum HudTipArea : int32_t { HUD_TIP_PARTY, HUD_TIP_TOP_RIGHT, HUD_TIP_BOTTOM_BAR, HUD_TIP_AREAS };
// Notes the pointer over the area this frame; true once it has stayed at one position for
// HUD_TIP_REST_MS (a move restarts the wait).
bool hud_tooltip_rested(int32_t area, int32_t x, int32_t y, uint32_t now);

void hud_tooltip_reset();
