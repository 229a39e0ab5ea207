// The map ground under the mouse: walking by clicking or holding the left button.
#pragma once
#include <cstdint>

// The HUD's handler for the ground at (x, y), the mouse position in scene coordinates (after the
// zoom), by the frame's mouse event.
void hud_click_ground(int32_t x, int32_t y);
