// The timed-bonus icons along the top of the game screen: right to left from x 611, each with
// its remaining time under it and its name in a tooltip under the pointer. An entry whose
// remaining seconds are 1 or fewer leaves the list.
#pragma once
#include <cstdint>

struct BITMAP16;

constexpr int32_t HUD_BONUS_KINDS = 7;
struct HUD_BONUS_ROW {
  int32_t icon;      // "MainCommand<icon>" of the bonus file
  const char* name;  // the tooltip
};
extern const HUD_BONUS_ROW HUD_BONUS_TABLE[HUD_BONUS_KINDS];

constexpr int32_t HUD_BONUS_RIGHT_X = 611;
constexpr int32_t HUD_BONUS_STEP = 30;
constexpr int32_t HUD_BONUS_Y = 3;
constexpr int32_t HUD_BONUS_BOTTOM = 31;

// The remaining whole seconds of an entry at now (negative once it is past).
int32_t hud_bonus_seconds(uint32_t start, uint32_t duration, uint32_t now);
// The text under an icon: "%dm" from a minute on, else "%ds" in the second half of each second,
// else empty.
void hud_bonus_time_text(int32_t seconds, uint32_t now, char* out, int32_t size);

// Ages and draws the list; kinds outside the table are kept until they end but not drawn.
void hud_draw_bonuses(BITMAP16* target, uint32_t now, int32_t mouse_x, int32_t mouse_y);
