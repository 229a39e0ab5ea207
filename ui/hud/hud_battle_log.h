// The battle log line in the battle panel: where it breaks and how much of it shows. It starts at
// the panel's (478, 6) in the first font, 13 px a line. A line above the button row (HP, MP and
// the five command buttons, from x 601 and y 33) may run to the screen's right edge, a line beside
// the row stops short of it, and no line reaches the HP figures below (y 45). Lines break at the
// last space that fits (a word longer than the room between two characters); text that does not
// fit ends the last line with "...".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct BITMAP16;

constexpr int32_t HUD_BATTLE_LOG_X = 478;
constexpr int32_t HUD_BATTLE_LOG_Y = 6;
constexpr int32_t HUD_BATTLE_LOG_LINE_STEP = 13;
// The room the log keeps to, relative to the panel: the button row's left edge and top, and the
// top of the HP figures.
constexpr int32_t HUD_BATTLE_LOG_ROW_LEFT = 601;
constexpr int32_t HUD_BATTLE_LOG_ROW_TOP = 33;
constexpr int32_t HUD_BATTLE_LOG_BOTTOM = 45;

// The lines of the text from the panel at (ox, oy) on a screen width pixels wide, in the current
// font, each as it is drawn (the cut one with "..."); the font's colour and size are left as found.
std::vector<std::string> hud_battle_log_lines(int32_t ox, int32_t oy, int32_t width, const char* text);
// Draws the lines in the first font.
void hud_draw_battle_log(int32_t ox, int32_t oy, const char* text, BITMAP16* target);
