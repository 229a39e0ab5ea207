// The pet picture of the pet tooltips: "NPC\NPC%da.MDA" of the pet's look (no zero padding),
// running "MainCommand3"; and the look of the pet whose tooltip is shown.
#pragma once
#include <cstdint>

// The look of the shown pet tooltip's pet, -1 none (set with the tooltip's request or text).
extern int32_t tip_pet_look;

// Draws the picture of the look at (x, y); the file is loaded on first use and kept until another
// look is drawn. Nothing for a look whose file cannot be had.
void pet_portrait_draw(int32_t look, int32_t x, int32_t y);
