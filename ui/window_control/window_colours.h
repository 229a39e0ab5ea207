// The list and map windows' colours: indexes into the system colour table.
#pragma once
#include <cstdint>

#include "base/windows/system_colours.h"

enum WindowColour : int32_t {
  WINDOW_COLOUR_LABEL = 0,        // the area map's mouse label; the player's dashed square (with 1)
  WINDOW_COLOUR_DASH_B = 1,       // the second colour of both dashed squares
  WINDOW_COLOUR_HINT = 5,         // hover hints
  WINDOW_COLOUR_MOUSE_DASH = 7,   // the mouse's dashed square
  WINDOW_COLOUR_ROW = 8,          // plain rows, offline friends
  WINDOW_COLOUR_HOVER = 9,        // the row under the mouse
  WINDOW_COLOUR_BACKGROUND = 18,  // list backgrounds
  WINDOW_COLOUR_ONLINE = 21,      // online friends
  WINDOW_COLOUR_SELECTION = 22,   // the selected row
};

inline uint16_t window_colour(WindowColour c) { return system_colours[c]; }
