// The pet window's two small companions: the skill panel (the shown pet's skills, the selected
// one's description) and the stars window (growth and the four star rows).
#pragma once
#include <cstddef>
#include <cstdint>

// Rows of the skill panel, -1 none.
extern int32_t PET_SKILL_HOVER;
extern int32_t PET_SKILL_SELECTED;

constexpr int32_t PET_PANEL_SKILL_ROWS = 8;  // listed
constexpr int32_t PET_PANEL_PICK_ROWS = 5;   // highlighted and picked
constexpr int32_t PET_STAR_MAX = 14;
constexpr size_t PET_SKILL_TEXT_MAX = 255;

void pet_skill_panel_toggle();
void pet_stars_window_toggle();

// The selected row's skill id, -1 when the row is outside 0..4 or holds none.
int32_t pet_skill_selected_id();
// The growth as the stars window shows it: the growth x 1000 truncated toward zero.
int32_t pet_growth_shown(float growth);
// The star row: "★" repeated min(count, 14) times.
void pet_star_row(uint8_t count, char* out, size_t size);
// The skill's description cut to 255 bytes on a character boundary, in out (256 bytes).
void pet_skill_text(int32_t skill, char* out);

void pet_skill_panel_draw();
void pet_skill_panel_input();
void pet_stars_window_draw();
void pet_stars_window_input();
