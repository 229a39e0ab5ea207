// The player's attribute window: the character's values, the spending of free attribute points
// (POINT_ALLOCATION, the player state's pending block) and the way to the title window and the
// character stat grid. Its toggle is attribute_window_toggle (ui/window_control/window_toggles.h).
#pragma once
#include <cstdint>

#include "base/windows/window_kinds.h"

// The close control's action: with the character stat grid open only the grid closes; else the
// pending points are dropped and the window closes.
void attribute_window_escape();
// Every close: its own close and window_close_all drop the pending points (not while a send is on
// its way); the toggle and a top-most close keep them.
void attribute_window_closed(WindowCloseBy by);
void attribute_window_draw();
void attribute_window_input();
// The control ids of the input table.
enum AttributeControl : int32_t {
  ATTR_CLOSE = 0,
  ATTR_STAMINA_PLUS = 1,  // plus of attribute k is 2k - 1, minus 2k (k = 1..4)
  ATTR_TITLE = 9,
  ATTR_CONFIRM = 10,
  ATTR_DETAILS = 11,
};
// The hint of attribute k (1..4), code page 936.
const char* attribute_hint(int32_t k);
