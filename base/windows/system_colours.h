// The system colours every window draws its text and frames with; start-up fills the table in the
// screen's pixel format.
#pragma once
#include <cstdint>

constexpr int SYSTEM_COLOURS = 24;
// The system colour table in the screen's pixel format.
extern uint16_t system_colours[SYSTEM_COLOURS];
// The table's colours as 0xRRGGBB.
extern const uint32_t system_colour_rgb[SYSTEM_COLOURS];
