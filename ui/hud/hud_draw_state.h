// What hud_draw leaves for hud_input within one frame: the button under the pointer in each
// button group (-1 none).
#pragma once
#include <cstdint>

struct MDA_BUTTON;
struct BITMAP16;

struct HUD_FRAME_HOVER {
  int32_t bottom_bar = -1;  // index into the bottom-bar (0..18) or channel (100 + i) buttons
  int32_t top_right = -1;   // index into the top-right buttons
};
extern HUD_FRAME_HOVER hud_frame_hover;

// The button of a group under (x, y): index, or -1 (right and bottom edges outside).
int32_t hud_button_at(const MDA_BUTTON* buttons, int32_t count, int32_t x, int32_t y);
// The bottom-bar button with the id, or null.
const MDA_BUTTON* hud_bar_button(int32_t id);
// Draws "MainCommand<command + add>" of the button file at the button's top-left, with the
// interpreter's step flags.
void hud_draw_button(const MDA_BUTTON& button, int32_t add, BITMAP16* target, uint32_t flags = 0);
