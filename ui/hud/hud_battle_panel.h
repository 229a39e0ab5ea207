// The battle panel at the bottom of the battle screen: its 24 buttons (id 100 + row, rectangles
// relative to the panel's origin, a short name shown above on hover) and what each performs.
#pragma once
#include <cstdint>

struct BITMAP16;

constexpr int32_t HUD_BATTLE_BUTTON_COUNT = 24;
constexpr int32_t HUD_BATTLE_FIRST_ID = 100;
struct HUD_BATTLE_BUTTON {
  int32_t x0, y0, x1, y1;  // relative to the panel's origin, right and bottom outside
  const char* name;
};
extern const HUD_BATTLE_BUTTON HUD_BATTLE_BUTTONS[HUD_BATTLE_BUTTON_COUNT];

// The panel's file and origin are world/hud/battle_panel_origin.h's.
// Draws the panel, the portrait, the turn icon, the log line and the battle's status panels.
void hud_draw_battle_panel(BITMAP16* target);

// The button id under the screen position (first match in row order, so 106 before 109), or -1.
int32_t hud_battle_panel_id_at(int32_t x, int32_t y);
// Draws the hovered button's name 24 px above it; 109 and 119 have no hover.
void hud_draw_battle_panel_hover(int32_t id, BITMAP16* target);
// Performs the button: a command through battle_select_command or a window toggle.
void battle_panel_press(int32_t id);
